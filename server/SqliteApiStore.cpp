#include "server/SqliteApiStore.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

namespace server {

namespace {

const char* const kSchema = R"sql(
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

std::int64_t now() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace

// One use of a prepared statement: binds, steps, reads, and resets it when it goes.
class SqliteApiStore::Query {
  public:
    Query(SqliteApiStore& store, const char* sql) : store_(store), stmt_(store.prepared(sql)) {}
    ~Query() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(int i, const std::string& v) {
        return check(
            sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    }
    /// Binds NULL for an empty text.
    Query& bindOrNull(int i, const std::string& v) {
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
        store_.fail("step");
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
        if (rc != SQLITE_OK) store_.fail("bind");
        return *this;
    }

    SqliteApiStore& store_;
    sqlite3_stmt* stmt_;
};

SqliteApiStore::SqliteApiStore(const std::string& path) : path_(path) {
    const int rc =
        sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open the server database " + path + ": " + why);
    }
    sqlite3_busy_timeout(db_, 5000);
    // Two programs opening a fresh file at once (the server and an admin command started
    // right after it) race to switch it to WAL and to create the tables. The switch does not
    // wait on the busy handler: the loser gets "database is locked" at once. Each attempt is
    // harmless to repeat, so the first open is tried again for a few seconds before giving up.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (int attempt = 1;; ++attempt) {
        try {
            exec("PRAGMA journal_mode=WAL");
            exec("PRAGMA foreign_keys=ON");
            createSchema();
            break;
        } catch (const StoreError&) {
            const int code = sqlite3_errcode(db_) & 0xff;
            if ((code == SQLITE_BUSY || code == SQLITE_LOCKED) &&
                std::chrono::steady_clock::now() < giveUp) {
                std::this_thread::sleep_for(std::chrono::milliseconds(std::min(20 * attempt, 200)));
                continue;
            }
            sqlite3_close(db_);
            db_ = nullptr;
            throw;
        } catch (...) {
            sqlite3_close(db_);
            db_ = nullptr;
            throw;
        }
    }
}

SqliteApiStore::~SqliteApiStore() {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

void SqliteApiStore::fail(const char* what) {
    throw StoreError(std::string("server database ") + path_ + ": " + what +
                     " failed: " + sqlite3_errmsg(db_));
}

void SqliteApiStore::exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
}

void SqliteApiStore::createSchema() { exec(kSchema); }

sqlite3_stmt* SqliteApiStore::prepared(const char* sql) {
    // Keyed by the literal's address: every statement text is a string literal of this file.
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
        fail("prepare");
    statements_.emplace(sql, stmt);
    return stmt;
}

void SqliteApiStore::runPrepared(const char* sql) {
    sqlite3_stmt* stmt = prepared(sql);
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) fail(sql);
}

template <typename Fn>
auto SqliteApiStore::inTransaction(Fn&& fn) -> decltype(fn()) {
    // Prepared once like every other statement rather than parsed again for each claim.
    runPrepared("BEGIN IMMEDIATE");
    try {
        auto result = fn();
        runPrepared("COMMIT");
        return result;
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

bool SqliteApiStore::createUser(const std::string& id, const std::string& secretHash) {
    std::lock_guard lock(mutex_);
    Query q(*this, "INSERT OR IGNORE INTO users(id, secret_hash, created_at) VALUES(?1, ?2, ?3)");
    q.bind(1, id).bind(2, secretHash).bind(3, now()).step();
    return sqlite3_changes(db_) == 1;
}

std::optional<std::string> SqliteApiStore::secretHash(const std::string& userId) {
    std::lock_guard lock(mutex_);
    Query q(*this, "SELECT secret_hash FROM users WHERE id = ?1");
    if (!q.bind(1, userId).step()) return std::nullopt;
    return q.text(0);
}

std::vector<AppOffer> SqliteApiStore::apps() {
    std::lock_guard lock(mutex_);
    Query q(*this,
            "SELECT id, name, name_ja, package, app_id, jewels, icon IS NOT NULL FROM apps "
            "ORDER BY id");
    std::vector<AppOffer> list;
    while (q.step()) {
        list.push_back({q.integer(0), q.text(1), q.text(2), q.text(3), q.text(4), q.integer(5),
                        q.integer(6) != 0});
    }
    return list;
}

std::optional<std::string> SqliteApiStore::appIcon(std::int64_t appId) {
    std::lock_guard lock(mutex_);
    Query q(*this, "SELECT icon FROM apps WHERE id = ?1 AND icon IS NOT NULL");
    if (!q.bind(1, appId).step()) return std::nullopt;
    return q.text(0);
}

std::vector<PresentOffer> SqliteApiStore::presentsFor(const std::string& userId) {
    std::lock_guard lock(mutex_);
    Query q(*this,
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
}

std::int64_t SqliteApiStore::pendingPushId(const std::string& userId, std::int64_t& jewels) {
    Query q(*this,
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

std::int64_t SqliteApiStore::pendingPushPresent(const std::string& userId) {
    std::lock_guard lock(mutex_);
    std::int64_t jewels = 0;
    pendingPushId(userId, jewels);
    return jewels;
}

std::int64_t SqliteApiStore::grantPushPresent(const std::string& userId) {
    std::lock_guard lock(mutex_);
    return inTransaction([&]() -> std::int64_t {
        std::int64_t jewels = 0;
        const std::int64_t pushId = pendingPushId(userId, jewels);
        if (pushId == 0) return 0;
        Query q(*this,
                "INSERT OR IGNORE INTO push_grants(push_id, user_id, granted_at) "
                "VALUES(?1, ?2, ?3)");
        q.bind(1, pushId).bind(2, userId).bind(3, now()).step();
        return sqlite3_changes(db_) == 1 ? jewels : 0;
    });
}

ClaimOutcome SqliteApiStore::claimPresent(const std::string& userId, std::int64_t presentId,
                                          std::int64_t& jewels) {
    std::lock_guard lock(mutex_);
    return inTransaction([&]() {
        {
            Query q(*this,
                    "SELECT jewels FROM presents WHERE id = ?1 AND (owner IS NULL OR owner = ?2)");
            if (!q.bind(1, presentId).bind(2, userId).step()) return ClaimOutcome::NotFound;
            jewels = q.integer(0);
        }
        Query q(*this,
                "INSERT OR IGNORE INTO present_claims(present_id, user_id, claimed_at) "
                "VALUES(?1, ?2, ?3)");
        q.bind(1, presentId).bind(2, userId).bind(3, now()).step();
        return sqlite3_changes(db_) == 1 ? ClaimOutcome::Granted : ClaimOutcome::AlreadyClaimed;
    });
}

ClaimOutcome SqliteApiStore::redeemInvitation(const std::string& userId,
                                              const std::string& inviterId,
                                              const PresentOffer& inviterReward) {
    if (userId == inviterId) return ClaimOutcome::OwnId;
    std::lock_guard lock(mutex_);
    return inTransaction([&]() {
        {
            Query me(*this, "SELECT invited_by FROM users WHERE id = ?1");
            if (!me.bind(1, userId).step()) return ClaimOutcome::NotFound;
            if (!me.isNull(0)) return ClaimOutcome::AlreadyClaimed;
        }
        {
            Query them(*this, "SELECT 1 FROM users WHERE id = ?1");
            if (!them.bind(1, inviterId).step()) return ClaimOutcome::NotFound;
        }
        {
            Query q(*this, "UPDATE users SET invited_by = ?2 WHERE id = ?1 AND invited_by IS NULL");
            q.bind(1, userId).bind(2, inviterId).step();
        }
        insertPresent(inviterReward, inviterId);
        return ClaimOutcome::Granted;
    });
}

std::int64_t SqliteApiStore::insertPresent(const PresentOffer& present, const std::string& owner) {
    Query q(*this,
            "INSERT INTO presents(owner, name, name_ja, jewels, type, created_at) "
            "VALUES(?1, ?2, ?3, ?4, ?5, ?6) RETURNING id");
    q.bindOrNull(1, owner)
        .bind(2, present.name)
        .bind(3, present.nameJa)
        .bind(4, present.jewels)
        .bind(5, present.type)
        .bind(6, now());
    if (!q.step()) fail("add present");
    return q.integer(0);
}

std::int64_t SqliteApiStore::addPresent(const PresentOffer& present, const std::string& owner) {
    std::lock_guard lock(mutex_);
    return insertPresent(present, owner);
}

std::int64_t SqliteApiStore::addPushPresent(const std::string& userId, std::int64_t jewels) {
    std::lock_guard lock(mutex_);
    Query q(*this,
            "INSERT INTO push_presents(user_id, jewels, created_at) VALUES(?1, ?2, ?3) "
            "RETURNING id");
    q.bindOrNull(1, userId).bind(2, jewels).bind(3, now());
    if (!q.step()) fail("add push present");
    return q.integer(0);
}

std::int64_t SqliteApiStore::addApp(const AppOffer& app, const std::string& iconPng) {
    std::lock_guard lock(mutex_);
    Query q(*this,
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
    if (!q.step()) fail("add app");
    return q.integer(0);
}

std::vector<UserSummary> SqliteApiStore::users() {
    std::lock_guard lock(mutex_);
    Query q(*this,
            "SELECT u.id, u.created_at, COALESCE(u.invited_by, ''), "
            "(SELECT COUNT(*) FROM present_claims c WHERE c.user_id = u.id) + "
            "(SELECT COUNT(*) FROM push_grants g WHERE g.user_id = u.id) "
            "FROM users u ORDER BY u.created_at, u.id");
    std::vector<UserSummary> list;
    while (q.step()) list.push_back({q.text(0), q.integer(1), q.text(2), q.integer(3)});
    return list;
}

}  // namespace server
