#include "server/SqliteApiStore.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <set>
#include <thread>

namespace server {

namespace {

// The schema of the first files this server wrote (they carry no version: user_version 0).
const char* const kSchemaV1 = R"sql(
CREATE TABLE IF NOT EXISTS users(
  id TEXT PRIMARY KEY,
  secret_hash TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  invited_by TEXT REFERENCES users(id));
CREATE TABLE IF NOT EXISTS apps(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  name_ja TEXT NOT NULL,
  package TEXT NOT NULL,
  app_id TEXT NOT NULL,
  jewels INTEGER NOT NULL,
  icon BLOB);
CREATE TABLE IF NOT EXISTS presents(
  id INTEGER PRIMARY KEY,
  owner TEXT REFERENCES users(id),
  name TEXT NOT NULL,
  name_ja TEXT NOT NULL,
  jewels INTEGER NOT NULL,
  type INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS presents_owner ON presents(owner);
CREATE TABLE IF NOT EXISTS present_claims(
  present_id INTEGER NOT NULL REFERENCES presents(id),
  user_id TEXT NOT NULL REFERENCES users(id),
  claimed_at INTEGER NOT NULL,
  PRIMARY KEY(present_id, user_id));
CREATE TABLE IF NOT EXISTS push_presents(
  id INTEGER PRIMARY KEY,
  user_id TEXT REFERENCES users(id),
  jewels INTEGER NOT NULL,
  created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS push_grants(
  push_id INTEGER NOT NULL REFERENCES push_presents(id),
  user_id TEXT NOT NULL REFERENCES users(id),
  granted_at INTEGER NOT NULL,
  PRIMARY KEY(push_id, user_id));
)sql";

// Version 2: claim ids kept with their grants, the invitation presents marked (for the cap per
// inviting player), and the claims findable by player (the player list counts them).
const char* const kSchemaV2 = R"sql(
ALTER TABLE presents ADD COLUMN invited_user TEXT;
CREATE TABLE claim_ids(
  user_id TEXT NOT NULL REFERENCES users(id),
  claim_id TEXT NOT NULL,
  kind INTEGER NOT NULL,
  target INTEGER NOT NULL,
  jewels INTEGER NOT NULL,
  claimed_at INTEGER NOT NULL,
  PRIMARY KEY(user_id, claim_id)) WITHOUT ROWID;
CREATE INDEX present_claims_user ON present_claims(user_id);
CREATE INDEX push_grants_user ON push_grants(user_id);
)sql";

// The kinds of claim a claim id is kept for.
enum ClaimKind : std::int64_t { kPresentClaim = 1, kPushClaim = 2, kInvitationClaim = 3 };

std::int64_t now() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace

// One SQLite connection with its prepared statements; used by one thread at a time.
class SqliteApiStore::Connection {
  public:
    Connection(const std::string& path, int flags) : path_(path) {
        const int rc = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            sqlite3_close(db_);
            db_ = nullptr;
            throw StoreError("cannot open the server database " + path + ": " + why);
        }
        // Another process (an admin command, a second server) may hold the write lock for a
        // moment; wait for it rather than fail.
        sqlite3_busy_timeout(db_, 30000);
    }
    ~Connection() {
        for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* db() const { return db_; }
    const std::string& path() const { return path_; }

    [[noreturn]] void fail(const std::string& what) const {
        throw StoreError("server database " + path_ + ": " + what +
                         " failed: " + sqlite3_errmsg(db_));
    }
    void exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
    }
    /// Steps a statement that returns no rows (BEGIN, COMMIT) from the prepared cache; the
    /// SQLite result code.
    int tryPrepared(const char* sql) {
        sqlite3_stmt* stmt = prepared(sql);
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc;
    }
    void runPrepared(const char* sql) {
        if (tryPrepared(sql) != SQLITE_DONE) fail(sql);
    }
    sqlite3_stmt* prepared(const char* sql) {
        // Keyed by the literal's address: every statement text is a string literal of this file.
        auto it = statements_.find(sql);
        if (it != statements_.end()) return it->second;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
            SQLITE_OK)
            fail("prepare");
        statements_.emplace(sql, stmt);
        return stmt;
    }
    int changes() const { return sqlite3_changes(db_); }

  private:
    std::string path_;
    sqlite3* db_ = nullptr;
    std::map<const char*, sqlite3_stmt*> statements_;
};

// One use of a prepared statement: binds, steps, reads, and resets it when it goes.
class SqliteApiStore::Query {
  public:
    Query(Connection& c, const char* sql) : c_(c), stmt_(c.prepared(sql)) {}
    ~Query() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // Parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may go
    // away before step.
    Query& bind(int i, const std::string& v) {
        return check(
            sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    }
    /// Binds NULL for an empty text.
    Query& bindOrNull(int i, const std::string& v) {
        // NULL is what the queries test for "everyone": an empty owner stored as '' would match no
        // player.
        return v.empty() ? check(sqlite3_bind_null(stmt_, i)) : bind(i, v);
    }
    Query& bind(int i, std::int64_t v) { return check(sqlite3_bind_int64(stmt_, i, v)); }
    Query& bindBlobOrNull(int i, const std::string& v) {
        if (v.empty()) return check(sqlite3_bind_null(stmt_, i));
        return check(
            sqlite3_bind_blob(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    }

    /// True for a row, false when done; a failure throws.
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        c_.fail("step");
    }
    std::string text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_blob(stmt_, col));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col)))
                 : std::string();
    }
    std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
    bool isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

  private:
    Query& check(int rc) {
        if (rc != SQLITE_OK) c_.fail("bind");
        return *this;
    }

    Connection& c_;
    sqlite3_stmt* stmt_;
};

namespace {

using Connection = SqliteApiStore::Connection;
using Query = SqliteApiStore::Query;

}  // namespace

SqliteApiStore::SqliteApiStore(const std::string& path) : path_(path) {
    writer_ = std::make_unique<Connection>(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // Two programs opening a fresh file at once (the server and an admin command started right
    // after it) race to switch it to WAL and to create the tables. The switch does not wait on
    // the busy handler: the loser gets "database is locked" at once. Every step of the check is
    // harmless to repeat, so the first open is tried again for a few seconds before giving up.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (int attempt = 1;; ++attempt) {
        try {
            checkAndPrepare();
            break;
        } catch (const StoreError&) {
            const int code = sqlite3_errcode(writer_->db()) & 0xff;
            if ((code != SQLITE_BUSY && code != SQLITE_LOCKED) ||
                std::chrono::steady_clock::now() >= giveUp)
                throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(20 * attempt, 200)));
        }
    }
    // Left to itself the writer would checkpoint inside the commit that fills the log, and
    // every write of that batch would wait for the copy and the file's sync.
    checkpointer_ = std::make_unique<Connection>(path, SQLITE_OPEN_READWRITE);
    checkpointer_->exec("SELECT COUNT(*) FROM sqlite_schema");  // opens the file and its log
    sqlite3_wal_hook(writer_->db(), &SqliteApiStore::afterCommit, this);
    // Named, so that a look at the server's threads (top -H, perf) tells the writer from the rest.
    checkpointThread_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "db-checkpoint");
        checkpointLoop();
    });
    writerThread_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "db-writer");
        writerLoop();
    });
}

SqliteApiStore::~SqliteApiStore() {
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queueReady_.notify_all();
    if (writerThread_.joinable()) writerThread_.join();
    {
        std::lock_guard lock(checkpointMutex_);
        checkpointStopping_ = true;
    }
    checkpointWanted_.notify_all();
    if (checkpointThread_.joinable()) checkpointThread_.join();
    idleReaders_.clear();
    checkpointer_.reset();
    writer_.reset();  // the last connection: SQLite checkpoints the rest of the log here
}

int SqliteApiStore::afterCommit(void* store, sqlite3*, const char*, int pages) {
    if (pages >= kCheckpointPages) {
        auto* self = static_cast<SqliteApiStore*>(store);
        {
            std::lock_guard lock(self->checkpointMutex_);
            self->checkpointDue_ = true;
        }
        self->checkpointWanted_.notify_one();
    }
    return SQLITE_OK;
}

void SqliteApiStore::checkpointLoop() {
    for (;;) {
        {
            std::unique_lock lock(checkpointMutex_);
            checkpointWanted_.wait(lock, [this] { return checkpointStopping_ || checkpointDue_; });
            if (checkpointStopping_) return;
            checkpointDue_ = false;
        }
        // PASSIVE: copies what no reader still needs, beside the writer, without waiting for
        // either. A log that cannot be copied yet is tried again after the next commits.
        sqlite3_wal_checkpoint_v2(checkpointer_->db(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                  nullptr);
    }
}

std::int64_t SqliteApiStore::commits() const { return commits_.load(); }

void SqliteApiStore::checkAndPrepare() {
    Connection& c = *writer_;
    auto refuse = [&](const std::string& why) {
        throw StoreError("the server database " + path_ + " " + why);
    };
    auto integer = [&](const char* sql) {
        Query q(c, sql);
        return q.step() ? q.integer(0) : 0;
    };
    if (sqlite3_db_readonly(c.db(), "main") == 1)
        refuse("cannot be written (read-only file or folder)");

    // Read before anything is written: a file of another program is left exactly as it is.
    // Returns the schema version the file holds.
    auto schemaOfFile = [&]() -> int {
        const std::int64_t appId = integer("PRAGMA application_id");
        const std::int64_t version = integer("PRAGMA user_version");
        std::set<std::string> tables;
        {
            Query q(c, "SELECT name FROM sqlite_schema WHERE type = 'table'");
            while (q.step()) tables.insert(q.text(0));
        }
        const std::set<std::string> firstTables = {
            "users", "apps", "presents", "present_claims", "push_presents", "push_grants"};
        const bool firstVersion =
            appId == 0 && version == 0 && tables == firstTables &&
            integer("SELECT COUNT(*) FROM pragma_table_info('users') WHERE name = 'secret_hash'") ==
                1;
        if (tables.empty() && appId == 0 && version == 0) return 0;
        if (firstVersion) return 1;
        if (appId == kApplicationId) {
            if (version > kSchemaVersion)
                refuse("was written by a newer embervale-server (schema " +
                       std::to_string(version) + ", this one knows up to " +
                       std::to_string(kSchemaVersion) + ")");
            return static_cast<int>(version);
        }
        refuse("is a SQLite file of another program, not an embervale-server database");
        return -1;  // not reached: refuse throws
    };
    {
        // One read transaction, so that the header and the table list are read from the same
        // state even while another program creates the tables.
        c.exec("BEGIN");
        try {
            schemaOfFile();
        } catch (...) {
            sqlite3_exec(c.db(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        c.exec("COMMIT");
    }

    {
        Query q(c, "PRAGMA quick_check");
        const std::string verdict = q.step() ? q.text(0) : "no answer";
        if (verdict != "ok") refuse("is damaged (quick_check: " + verdict + ")");
    }

    {
        Query q(c, "PRAGMA journal_mode=WAL");
        if (!q.step() || q.text(0) != "wal")
            refuse("cannot use a write-ahead log (is its folder writable?)");
    }
    // With WAL, FULL syncs the log at every commit: an answered claim survives a power loss.
    c.exec("PRAGMA synchronous=FULL");
    c.exec("PRAGMA foreign_keys=ON");
    // Every write runs on this one connection, so its time per claim caps the claims a second
    // however many cores serve the calls. SQLite's default cache of 2 MB holds little of the
    // claims' indexes, and each page it misses is read again from the file; up to 128 MB kept
    // here (only what is touched is held) claimed 20,500/s on two cores against 17,100-18,700.
    c.exec("PRAGMA cache_size=-131072");

    // Brings the schema up to date in one transaction; also proves the file can be written.
    if (c.tryPrepared("BEGIN IMMEDIATE") != SQLITE_DONE) c.fail("starting the first write");
    try {
        // Another program (an admin command started beside the server) may have brought a
        // fresh file up to date while this one waited for the write lock: read it again.
        const int from = schemaOfFile();
        if (from < 1) c.exec(kSchemaV1);
        if (from < 2) c.exec(kSchemaV2);
        c.exec(("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
        c.exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
        c.runPrepared("COMMIT");
    } catch (const StoreError& e) {
        sqlite3_exec(c.db(), "ROLLBACK", nullptr, nullptr, nullptr);
        refuse(std::string("cannot be written: ") + e.what());
    }
}

template <typename Fn>
auto SqliteApiStore::write(Fn&& fn) -> decltype(fn(std::declval<Connection&>())) {
    using Result = decltype(fn(std::declval<Connection&>()));
    std::optional<Result> result;
    Job job;
    job.run = [&](Connection& c) { result.emplace(fn(c)); };
    std::future<void> done = job.done.get_future();
    {
        std::lock_guard lock(queueMutex_);
        if (stopping_) throw StoreError("server database " + path_ + ": the store is closing");
        queue_.push_back(&job);
    }
    queueReady_.notify_one();
    done.get();  // rethrows the job's failure, or the commit's
    return std::move(*result);
}

void SqliteApiStore::writerLoop() {
    std::vector<Job*> batch;
    for (;;) {
        {
            std::unique_lock lock(queueMutex_);
            queueReady_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and every write answered
            batch.assign(queue_.begin(), queue_.end());
            queue_.clear();
        }
        runBatch(batch);
        batch.clear();
    }
}

void SqliteApiStore::runBatch(std::vector<Job*>& batch) {
    Connection& c = *writer_;
    auto failAll = [&](const std::exception_ptr& error) {
        for (Job* job : batch) job->done.set_exception(error);
    };
    // The busy time-out waits 30 s for another process's write; a few more tries ride out a
    // long admin command rather than failing the claims.
    int rc = SQLITE_BUSY;
    for (int attempt = 0; attempt < 4 && (rc == SQLITE_BUSY || rc == SQLITE_LOCKED); ++attempt)
        rc = c.tryPrepared("BEGIN IMMEDIATE");
    if (rc != SQLITE_DONE) {
        try {
            c.fail("BEGIN IMMEDIATE");
        } catch (...) {
            failAll(std::current_exception());
        }
        return;
    }
    // Each write in a savepoint of its own: one that fails is undone alone.
    std::vector<std::exception_ptr> errors(batch.size());
    for (std::size_t i = 0; i < batch.size(); ++i) {
        try {
            c.runPrepared("SAVEPOINT job");
            batch[i]->run(c);
            c.runPrepared("RELEASE job");
        } catch (...) {
            errors[i] = std::current_exception();
            sqlite3_exec(c.db(), "ROLLBACK TO job; RELEASE job", nullptr, nullptr, nullptr);
        }
    }
    if (c.tryPrepared("COMMIT") != SQLITE_DONE) {
        try {
            c.fail("COMMIT");
        } catch (...) {
            sqlite3_exec(c.db(), "ROLLBACK", nullptr, nullptr, nullptr);
            failAll(std::current_exception());
        }
        return;
    }
    ++commits_;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (errors[i]) {
            batch[i]->done.set_exception(errors[i]);
        } else {
            batch[i]->done.set_value();
        }
    }
}

template <typename Fn>
auto SqliteApiStore::read(Fn&& fn) -> decltype(fn(std::declval<Connection&>())) {
    std::unique_ptr<Connection> c;
    {
        std::lock_guard lock(readersMutex_);
        if (!idleReaders_.empty()) {
            c = std::move(idleReaders_.back());
            idleReaders_.pop_back();
        }
    }
    if (!c) {
        c = std::make_unique<Connection>(path_, SQLITE_OPEN_READWRITE);
        c->exec("PRAGMA query_only=ON");
    }
    struct GiveBack {
        SqliteApiStore& store;
        std::unique_ptr<Connection>& c;
        ~GiveBack() {
            std::lock_guard lock(store.readersMutex_);
            store.idleReaders_.push_back(std::move(c));
        }
    } giveBack{*this, c};
    return fn(*c);
}

bool SqliteApiStore::createUser(const std::string& id, const std::string& secretHash) {
    return write([&](Connection& c) {
        Query q(c, "INSERT OR IGNORE INTO users(id, secret_hash, created_at) VALUES(?1, ?2, ?3)");
        q.bind(1, id).bind(2, secretHash).bind(3, now()).step();
        return c.changes() == 1;
    });
}

std::optional<std::string> SqliteApiStore::secretHash(const std::string& userId) {
    return read([&](Connection& c) -> std::optional<std::string> {
        Query q(c, "SELECT secret_hash FROM users WHERE id = ?1");
        if (!q.bind(1, userId).step()) return std::nullopt;
        return q.text(0);
    });
}

std::vector<AppOffer> SqliteApiStore::apps() {
    return read([&](Connection& c) {
        Query q(c,
                "SELECT id, name, name_ja, package, app_id, jewels, icon IS NOT NULL FROM apps "
                "ORDER BY id");
        std::vector<AppOffer> list;
        while (q.step()) {
            list.push_back({q.integer(0), q.text(1), q.text(2), q.text(3), q.text(4), q.integer(5),
                            q.integer(6) != 0});
        }
        return list;
    });
}

std::optional<std::string> SqliteApiStore::appIcon(std::int64_t appId) {
    return read([&](Connection& c) -> std::optional<std::string> {
        Query q(c, "SELECT icon FROM apps WHERE id = ?1 AND icon IS NOT NULL");
        if (!q.bind(1, appId).step()) return std::nullopt;
        return q.text(0);
    });
}

std::vector<PresentOffer> SqliteApiStore::presentsFor(const std::string& userId) {
    return read([&](Connection& c) {
        Query q(c,
                "SELECT p.id, p.name, p.name_ja, p.jewels, p.type FROM presents p "
                "WHERE (p.owner IS NULL OR p.owner = ?1) AND NOT EXISTS ("
                "  SELECT 1 FROM present_claims c WHERE c.present_id = p.id AND c.user_id = ?1) "
                "ORDER BY p.id");
        q.bind(1, userId);
        std::vector<PresentOffer> list;
        while (q.step()) {
            list.push_back({q.integer(0), q.text(1), q.text(2), q.integer(3), q.integer(4)});
        }
        return list;
    });
}

namespace {

std::int64_t pendingPushId(Connection& c, const std::string& userId, std::int64_t& jewels) {
    Query q(c,
            "SELECT p.id, p.jewels FROM push_presents p "
            "WHERE (p.user_id IS NULL OR p.user_id = ?1) AND NOT EXISTS ("
            "  SELECT 1 FROM push_grants g WHERE g.push_id = p.id AND g.user_id = ?1) "
            "ORDER BY p.id LIMIT 1");
    if (!q.bind(1, userId).step()) {
        jewels = 0;
        return 0;
    }
    jewels = q.integer(1);
    return q.integer(0);
}

struct PriorClaim {
    std::int64_t kind = 0;
    std::int64_t target = 0;
    std::int64_t jewels = 0;
};

std::optional<PriorClaim> priorClaim(Connection& c, const std::string& userId,
                                     const std::string& claimId) {
    if (claimId.empty()) return std::nullopt;
    Query q(c, "SELECT kind, target, jewels FROM claim_ids WHERE user_id = ?1 AND claim_id = ?2");
    if (!q.bind(1, userId).bind(2, claimId).step()) return std::nullopt;
    return PriorClaim{q.integer(0), q.integer(1), q.integer(2)};
}

void keepClaimId(Connection& c, const std::string& userId, const std::string& claimId,
                 std::int64_t kind, std::int64_t target, std::int64_t jewels) {
    if (claimId.empty()) return;
    Query q(c,
            "INSERT INTO claim_ids(user_id, claim_id, kind, target, jewels, claimed_at) "
            "VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    q.bind(1, userId).bind(2, claimId).bind(3, kind).bind(4, target).bind(5, jewels);
    q.bind(6, now()).step();
}

std::int64_t insertPresent(Connection& c, const PresentOffer& present, const std::string& owner,
                           const std::string& invitedUser) {
    Query q(c,
            "INSERT INTO presents(owner, name, name_ja, jewels, type, created_at, invited_user) "
            "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7) RETURNING id");
    q.bindOrNull(1, owner)
        .bind(2, present.name)
        .bind(3, present.nameJa)
        .bind(4, present.jewels)
        .bind(5, present.type)
        .bind(6, now())
        .bindOrNull(7, invitedUser);
    if (!q.step()) c.fail("add present");
    return q.integer(0);
}

}  // namespace

std::int64_t SqliteApiStore::pendingPushPresent(const std::string& userId) {
    return read([&](Connection& c) {
        std::int64_t jewels = 0;
        pendingPushId(c, userId, jewels);
        return jewels;
    });
}

Claim SqliteApiStore::grantPushPresent(const std::string& userId, const std::string& claimId) {
    return write([&](Connection& c) -> Claim {
        if (auto prior = priorClaim(c, userId, claimId)) {
            if (prior->kind != kPushClaim) return {ClaimOutcome::NotFound};
            return {ClaimOutcome::Repeated, prior->jewels};
        }
        std::int64_t jewels = 0;
        const std::int64_t pushId = pendingPushId(c, userId, jewels);
        if (pushId == 0) return {ClaimOutcome::NotFound};
        Query q(c,
                "INSERT OR IGNORE INTO push_grants(push_id, user_id, granted_at) "
                "VALUES(?1, ?2, ?3)");
        q.bind(1, pushId).bind(2, userId).bind(3, now()).step();
        if (c.changes() != 1) return {ClaimOutcome::NotFound};
        keepClaimId(c, userId, claimId, kPushClaim, pushId, jewels);
        return {ClaimOutcome::Granted, jewels};
    });
}

Claim SqliteApiStore::claimPresent(const std::string& userId, std::int64_t presentId,
                                   const std::string& claimId) {
    return write([&](Connection& c) -> Claim {
        if (auto prior = priorClaim(c, userId, claimId)) {
            if (prior->kind != kPresentClaim || prior->target != presentId)
                return {ClaimOutcome::AlreadyClaimed};
            return {ClaimOutcome::Repeated, prior->jewels};
        }
        std::int64_t jewels = 0;
        {
            Query q(c,
                    "SELECT jewels FROM presents WHERE id = ?1 AND (owner IS NULL OR owner = ?2)");
            if (!q.bind(1, presentId).bind(2, userId).step()) return {ClaimOutcome::NotFound};
            jewels = q.integer(0);
        }
        Query q(c,
                "INSERT OR IGNORE INTO present_claims(present_id, user_id, claimed_at) "
                "VALUES(?1, ?2, ?3)");
        q.bind(1, presentId).bind(2, userId).bind(3, now()).step();
        if (c.changes() != 1) return {ClaimOutcome::AlreadyClaimed};
        keepClaimId(c, userId, claimId, kPresentClaim, presentId, jewels);
        return {ClaimOutcome::Granted, jewels};
    });
}

Claim SqliteApiStore::redeemInvitation(const std::string& userId, const std::string& inviterId,
                                       const PresentOffer& inviterReward,
                                       const std::string& claimId, const InvitationLimits& limits) {
    return write([&](Connection& c) -> Claim {
        if (auto prior = priorClaim(c, userId, claimId)) {
            if (prior->kind != kInvitationClaim) return {ClaimOutcome::AlreadyClaimed};
            return {ClaimOutcome::Repeated, prior->jewels};
        }
        if (userId == inviterId) return {ClaimOutcome::OwnId};
        {
            Query me(c, "SELECT invited_by FROM users WHERE id = ?1");
            if (!me.bind(1, userId).step()) return {ClaimOutcome::NotFound};
            if (!me.isNull(0)) return {ClaimOutcome::AlreadyClaimed};
        }
        {
            Query them(c, "SELECT 1 FROM users WHERE id = ?1");
            if (!them.bind(1, inviterId).step()) return {ClaimOutcome::NotFound};
        }
        {
            Query q(c, "UPDATE users SET invited_by = ?2 WHERE id = ?1 AND invited_by IS NULL");
            q.bind(1, userId).bind(2, inviterId).step();
        }
        bool rewarded = true;
        if (limits.perDay > 0 || limits.total > 0) {
            Query q(c,
                    "SELECT COUNT(*), COALESCE(SUM(created_at > ?2), 0) FROM presents "
                    "WHERE owner = ?1 AND invited_user IS NOT NULL");
            q.bind(1, inviterId).bind(2, now() - 24 * 60 * 60).step();
            rewarded = (limits.total <= 0 || q.integer(0) < limits.total) &&
                       (limits.perDay <= 0 || q.integer(1) < limits.perDay);
        }
        if (rewarded) insertPresent(c, inviterReward, inviterId, userId);
        keepClaimId(c, userId, claimId, kInvitationClaim, 0, inviterReward.jewels);
        return {ClaimOutcome::Granted, inviterReward.jewels, rewarded};
    });
}

std::int64_t SqliteApiStore::addPresent(const PresentOffer& present, const std::string& owner) {
    return write([&](Connection& c) { return insertPresent(c, present, owner, ""); });
}

std::int64_t SqliteApiStore::addPushPresent(const std::string& userId, std::int64_t jewels) {
    return write([&](Connection& c) {
        Query q(c,
                "INSERT INTO push_presents(user_id, jewels, created_at) VALUES(?1, ?2, ?3) "
                "RETURNING id");
        q.bindOrNull(1, userId).bind(2, jewels).bind(3, now());
        if (!q.step()) c.fail("add push present");
        return q.integer(0);
    });
}

std::int64_t SqliteApiStore::addApp(const AppOffer& app, const std::string& iconPng) {
    return write([&](Connection& c) {
        Query q(c,
                "INSERT INTO apps(name, name_ja, package, app_id, jewels, icon) "
                "VALUES(?1, ?2, ?3, ?4, ?5, ?6) "
                "ON CONFLICT(name) DO UPDATE SET name_ja = excluded.name_ja, "
                "package = excluded.package, app_id = excluded.app_id, jewels = excluded.jewels, "
                "icon = excluded.icon RETURNING id");
        q.bind(1, app.name)
            .bind(2, app.nameJa)
            .bind(3, app.packageName)
            .bind(4, app.appId)
            .bind(5, app.jewels)
            .bindBlobOrNull(6, iconPng);
        if (!q.step()) c.fail("add app");
        return q.integer(0);
    });
}

std::vector<UserSummary> SqliteApiStore::users() {
    return read([&](Connection& c) {
        Query q(c, kUserSummariesQuery);
        std::vector<UserSummary> list;
        while (q.step()) list.push_back({q.text(0), q.integer(1), q.text(2), q.integer(3)});
        return list;
    });
}

}  // namespace server
