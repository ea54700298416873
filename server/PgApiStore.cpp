#include "server/PgApiStore.h"

#include <ctime>
#include <optional>

namespace server {

namespace {

const char* const kSchema = R"sql(
CREATE TABLE embervale_schema(version INTEGER NOT NULL);
CREATE TABLE users(
  id TEXT PRIMARY KEY,
  secret_hash TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  invited_by TEXT REFERENCES users(id));
CREATE TABLE apps(
  id BIGSERIAL PRIMARY KEY,
  name TEXT NOT NULL UNIQUE,
  name_ja TEXT NOT NULL,
  package TEXT NOT NULL,
  app_id TEXT NOT NULL,
  jewels BIGINT NOT NULL,
  icon BYTEA);
CREATE TABLE presents(
  id BIGSERIAL PRIMARY KEY,
  owner TEXT REFERENCES users(id),
  name TEXT NOT NULL,
  name_ja TEXT NOT NULL,
  jewels BIGINT NOT NULL,
  type BIGINT NOT NULL DEFAULT 0,
  created_at BIGINT NOT NULL,
  invited_user TEXT);
CREATE INDEX presents_owner ON presents(owner);
CREATE TABLE present_claims(
  present_id BIGINT NOT NULL REFERENCES presents(id),
  user_id TEXT NOT NULL REFERENCES users(id),
  claimed_at BIGINT NOT NULL,
  PRIMARY KEY(present_id, user_id));
CREATE INDEX present_claims_user ON present_claims(user_id);
CREATE TABLE push_presents(
  id BIGSERIAL PRIMARY KEY,
  user_id TEXT REFERENCES users(id),
  jewels BIGINT NOT NULL,
  created_at BIGINT NOT NULL);
CREATE TABLE push_grants(
  push_id BIGINT NOT NULL REFERENCES push_presents(id),
  user_id TEXT NOT NULL REFERENCES users(id),
  granted_at BIGINT NOT NULL,
  PRIMARY KEY(push_id, user_id));
CREATE INDEX push_grants_user ON push_grants(user_id);
CREATE TABLE claim_ids(
  user_id TEXT NOT NULL REFERENCES users(id),
  claim_id TEXT NOT NULL,
  kind INTEGER NOT NULL,
  target BIGINT NOT NULL,
  jewels BIGINT NOT NULL,
  claimed_at BIGINT NOT NULL,
  PRIMARY KEY(user_id, claim_id));
)sql";

// A present claim in one call, so a claim costs the server one round trip to the database
// (the call runs as one transaction). Steps, each a fresh look in READ COMMITTED:
//  1. a claim id seen before answers from its grant (or refuses: it was another claim's);
//  2. the present must be on offer to this player;
//  3. the claim id is kept first: a concurrent call with the same id waits here for the first
//     and then answers from its grant, so the same claim is never paid twice;
//  4. the present is paid; if another call (another device, another id) paid it first, the kept
//     claim id goes again, so a later retry with it is refused rather than credited.
// Created or replaced at every start, so a database set up by an older server gets it too.
const char* const kClaimPresentFunction = R"sql(
CREATE OR REPLACE FUNCTION embervale_claim_present(
    p_user TEXT, p_present BIGINT, p_claim TEXT, p_now BIGINT,
    OUT o_outcome TEXT, OUT o_jewels BIGINT)
LANGUAGE plpgsql AS $fn$
DECLARE
  n INTEGER;
BEGIN
  o_jewels := 0;
  IF p_claim <> '' THEN
    SELECT CASE WHEN ci.kind = 1 AND ci.target = p_present THEN 'repeated' ELSE 'already' END,
           ci.jewels
      INTO o_outcome, o_jewels
      FROM claim_ids ci WHERE ci.user_id = p_user AND ci.claim_id = p_claim;
    IF FOUND THEN
      IF o_outcome = 'already' THEN o_jewels := 0; END IF;
      RETURN;
    END IF;
  END IF;
  SELECT pr.jewels INTO o_jewels FROM presents pr
   WHERE pr.id = p_present AND (pr.owner IS NULL OR pr.owner = p_user);
  IF NOT FOUND THEN
    o_outcome := 'notfound';
    o_jewels := 0;
    RETURN;
  END IF;
  IF p_claim <> '' THEN
    INSERT INTO claim_ids(user_id, claim_id, kind, target, jewels, claimed_at)
      VALUES(p_user, p_claim, 1, p_present, o_jewels, p_now) ON CONFLICT DO NOTHING;
    GET DIAGNOSTICS n = ROW_COUNT;
    IF n = 0 THEN
      SELECT CASE WHEN ci.kind = 1 AND ci.target = p_present THEN 'repeated' ELSE 'already' END,
             ci.jewels
        INTO o_outcome, o_jewels
        FROM claim_ids ci WHERE ci.user_id = p_user AND ci.claim_id = p_claim;
      IF NOT FOUND OR o_outcome = 'already' THEN
        o_outcome := 'already';
        o_jewels := 0;
      END IF;
      RETURN;
    END IF;
  END IF;
  INSERT INTO present_claims(present_id, user_id, claimed_at)
    VALUES(p_present, p_user, p_now) ON CONFLICT DO NOTHING;
  GET DIAGNOSTICS n = ROW_COUNT;
  IF n = 0 THEN
    IF p_claim <> '' THEN
      DELETE FROM claim_ids WHERE user_id = p_user AND claim_id = p_claim;
    END IF;
    o_outcome := 'already';
    o_jewels := 0;
    RETURN;
  END IF;
  o_outcome := 'granted';
END
$fn$;
)sql";

// Any number: the key of the advisory lock that servers starting together take for the schema.
constexpr const char* kSchemaLockKey = "4567225301";

enum ClaimKind : std::int64_t { kPresentClaim = 1, kPushClaim = 2, kInvitationClaim = 3 };

std::int64_t now() { return static_cast<std::int64_t>(std::time(nullptr)); }

// A failure PostgreSQL says is worth running the transaction again for.
struct RetryTransaction {
    std::string why;
};

// One statement parameter: a text, NULL, or bytes.
struct Param {
    std::optional<std::string> value;
    bool binary = false;
};
Param text(const std::string& v) { return {v, false}; }
Param textOrNull(const std::string& v) { return v.empty() ? Param{} : Param{v, false}; }
Param number(std::int64_t v) { return {std::to_string(v), false}; }
Param bytesOrNull(const std::string& v) { return v.empty() ? Param{} : Param{v, true}; }

// A statement's rows; freed when it goes.
class Result {
  public:
    explicit Result(PGresult* r) : r_(r) {}
    ~Result() { PQclear(r_); }
    Result(Result&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    int rows() const { return PQntuples(r_); }
    bool isNull(int row, int col) const { return PQgetisnull(r_, row, col) == 1; }
    std::string text(int row, int col) const {
        return std::string(PQgetvalue(r_, row, col),
                           static_cast<std::size_t>(PQgetlength(r_, row, col)));
    }
    std::int64_t integer(int row, int col) const {
        return isNull(row, col) ? 0 : std::stoll(PQgetvalue(r_, row, col));
    }
    std::int64_t affected() const {
        const char* n = PQcmdTuples(r_);
        return n && *n ? std::stoll(n) : 0;
    }

  private:
    PGresult* r_;
};

}  // namespace

class PgApiStore::Connection {
  public:
    Connection(PGconn* conn, std::string shownUri) : conn_(conn), shownUri_(std::move(shownUri)) {}
    ~Connection() { PQfinish(conn_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool broken() const { return PQstatus(conn_) != CONNECTION_OK; }

    /// Runs one statement (prepared on this connection the first time); throws StoreError, or
    /// RetryTransaction for a deadlock or a serialization failure.
    Result run(const char* sql, std::initializer_list<Param> params = {}, bool binaryRows = false) {
        auto it = names_.find(sql);
        if (it == names_.end()) {
            const std::string name = std::string("s").append(std::to_string(names_.size()));
            check(PQprepare(conn_, name.c_str(), sql, 0, nullptr), "prepare");
            it = names_.emplace(sql, name).first;
        }
        std::vector<const char*> values;
        std::vector<int> lengths, formats;
        for (const Param& p : params) {
            values.push_back(p.value ? p.value->data() : nullptr);
            lengths.push_back(p.value ? static_cast<int>(p.value->size()) : 0);
            formats.push_back(p.binary ? 1 : 0);
        }
        return check(
            PQexecPrepared(conn_, it->second.c_str(), static_cast<int>(values.size()),
                           values.data(), lengths.data(), formats.data(), binaryRows ? 1 : 0),
            sql);
    }
    /// A command without parameters (BEGIN, COMMIT, a schema script).
    void exec(const char* sql) { check(PQexec(conn_, sql), sql); }
    /// Ends a failed transaction; a failure here changes nothing more.
    void rollbackQuietly() { PQclear(PQexec(conn_, "ROLLBACK")); }

  private:
    Result check(PGresult* raw, const char* what) {
        Result r(raw);
        const ExecStatusType status = PQresultStatus(raw);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return r;
        const char* state = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
        const std::string why = raw ? PQresultErrorMessage(raw) : PQerrorMessage(conn_);
        if (state && (std::string(state) == "40001" || std::string(state) == "40P01"))
            throw RetryTransaction{why};
        std::string line = why;
        while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
        throw StoreError("server database " + shownUri_ + ": " + std::string(what).substr(0, 60) +
                         " failed: " + line);
    }

    PGconn* conn_;
    std::string shownUri_;
    std::map<const char*, std::string> names_;
};

namespace {

using Connection = PgApiStore::Connection;

}  // namespace

PgApiStore::PgApiStore(const std::string& uri, int maxConnections)
    : uri_(uri), shownUri_(shownDatabaseName(uri)), maxConnections_(std::max(1, maxConnections)) {
    prepareSchema();
}

PgApiStore::~PgApiStore() = default;

std::unique_ptr<Connection> PgApiStore::connect() {
    PGconn* conn = PQconnectdb(uri_.c_str());
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        std::string why = conn ? PQerrorMessage(conn) : "out of memory";
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
        PQfinish(conn);
        throw StoreError("cannot connect to the server database " + shownUri_ + ": " + why);
    }
    auto c = std::make_unique<Connection>(conn, shownUri_);
    c->exec("SET client_min_messages = warning");
    return c;
}

template <typename Fn>
auto PgApiStore::with(bool transaction, Fn&& fn) -> decltype(fn(std::declval<Connection&>())) {
    std::unique_ptr<Connection> c;
    {
        std::unique_lock lock(poolMutex_);
        if (waiters_.empty() && !idle_.empty()) {
            c = std::move(idle_.back());
            idle_.pop_back();
        } else if (waiters_.empty() && open_ < maxConnections_) {
            ++open_;
        } else {
            Waiter me;
            waiters_.push_back(&me);
            me.handedOver.wait(lock, [&] { return me.ready; });
            c = std::move(me.connection);  // none: this call opens one in a broken one's place
        }
    }
    // Gives the connection back (or, when it broke, its place in the pool) on every way out:
    // to the longest waiter if there is one.
    struct GiveBack {
        PgApiStore& store;
        std::unique_ptr<Connection>& c;
        ~GiveBack() {
            std::lock_guard lock(store.poolMutex_);
            if (c && c->broken()) c.reset();
            if (!store.waiters_.empty()) {
                Waiter* next = store.waiters_.front();
                store.waiters_.pop_front();
                next->connection = std::move(c);
                next->ready = true;
                next->handedOver.notify_one();
            } else if (c) {
                store.idle_.push_back(std::move(c));
            } else {
                --store.open_;
            }
        }
    } giveBack{*this, c};
    if (c && c->broken()) c.reset();  // the database restarted since: connect afresh
    if (!c) c = connect();

    for (int attempt = 1;; ++attempt) {
        try {
            if (!transaction) return fn(*c);
            c->exec("BEGIN");
            auto result = fn(*c);
            c->exec("COMMIT");
            return result;
        } catch (const RetryTransaction& retry) {
            if (transaction) c->rollbackQuietly();
            if (attempt == 5)
                throw StoreError("server database " + shownUri_ + ": gave up after " +
                                 std::to_string(attempt) + " tries: " + retry.why);
        } catch (...) {
            if (transaction && !c->broken()) c->rollbackQuietly();
            throw;
        }
    }
}

void PgApiStore::prepareSchema() {
    with(true, [&](Connection& c) {
        c.run("SELECT pg_advisory_xact_lock($1)", {text(kSchemaLockKey)});
        const Result mine = c.run("SELECT to_regclass('embervale_schema') IS NOT NULL");
        if (mine.text(0, 0) == "t") {
            const Result v = c.run("SELECT MAX(version) FROM embervale_schema");
            const std::int64_t version = v.integer(0, 0);
            if (version > kSchemaVersion)
                throw StoreError("the server database " + shownUri_ +
                                 " was written by a newer embervale-server (schema " +
                                 std::to_string(version) + ", this one knows up to " +
                                 std::to_string(kSchemaVersion) + ")");
            // Also proves this login may write (a read-only replica refuses it).
            c.run("UPDATE embervale_schema SET version = version");
            c.exec(kClaimPresentFunction);
            return 0;
        }
        const Result others =
            c.run("SELECT COUNT(*) FROM pg_tables WHERE schemaname = current_schema()");
        if (others.integer(0, 0) > 0)
            throw StoreError("the server database " + shownUri_ +
                             " holds tables of another program, not of embervale-server");
        c.exec(kSchema);
        c.exec(kClaimPresentFunction);
        c.run("INSERT INTO embervale_schema(version) VALUES($1)", {number(kSchemaVersion)});
        return 0;
    });
}

bool PgApiStore::createUser(const std::string& id, const std::string& secretHash) {
    return with(false, [&](Connection& c) {
        return c.run(
                    "INSERT INTO users(id, secret_hash, created_at) VALUES($1, $2, $3) "
                    "ON CONFLICT DO NOTHING",
                    {text(id), text(secretHash), number(now())})
                   .affected() == 1;
    });
}

std::optional<std::string> PgApiStore::secretHash(const std::string& userId) {
    return with(false, [&](Connection& c) -> std::optional<std::string> {
        const Result r = c.run("SELECT secret_hash FROM users WHERE id = $1", {text(userId)});
        if (r.rows() == 0) return std::nullopt;
        return r.text(0, 0);
    });
}

std::vector<AppOffer> PgApiStore::apps() {
    return with(false, [&](Connection& c) {
        const Result r = c.run(
            "SELECT id, name, name_ja, package, app_id, jewels, icon IS NOT NULL FROM apps "
            "ORDER BY id");
        std::vector<AppOffer> list;
        for (int i = 0; i < r.rows(); ++i) {
            list.push_back({r.integer(i, 0), r.text(i, 1), r.text(i, 2), r.text(i, 3), r.text(i, 4),
                            r.integer(i, 5), r.text(i, 6) == "t"});
        }
        return list;
    });
}

std::optional<std::string> PgApiStore::appIcon(std::int64_t appId) {
    return with(false, [&](Connection& c) -> std::optional<std::string> {
        const Result r = c.run("SELECT icon FROM apps WHERE id = $1 AND icon IS NOT NULL",
                               {number(appId)}, true);
        if (r.rows() == 0) return std::nullopt;
        return r.text(0, 0);
    });
}

std::vector<PresentOffer> PgApiStore::presentsFor(const std::string& userId) {
    return with(false, [&](Connection& c) {
        const Result r = c.run(
            "SELECT p.id, p.name, p.name_ja, p.jewels, p.type FROM presents p "
            "WHERE (p.owner IS NULL OR p.owner = $1) AND NOT EXISTS ("
            "  SELECT 1 FROM present_claims c WHERE c.present_id = p.id AND c.user_id = $1) "
            "ORDER BY p.id",
            {text(userId)});
        std::vector<PresentOffer> list;
        for (int i = 0; i < r.rows(); ++i)
            list.push_back(
                {r.integer(i, 0), r.text(i, 1), r.text(i, 2), r.integer(i, 3), r.integer(i, 4)});
        return list;
    });
}

namespace {

const char* const kPendingPush =
    "SELECT p.id, p.jewels FROM push_presents p "
    "WHERE (p.user_id IS NULL OR p.user_id = $1) AND NOT EXISTS ("
    "  SELECT 1 FROM push_grants g WHERE g.push_id = p.id AND g.user_id = $1) "
    "ORDER BY p.id LIMIT 1";

struct PriorClaim {
    std::int64_t kind = 0;
    std::int64_t target = 0;
    std::int64_t jewels = 0;
};

std::optional<PriorClaim> priorClaim(Connection& c, const std::string& userId,
                                     const std::string& claimId) {
    if (claimId.empty()) return std::nullopt;
    const Result r =
        c.run("SELECT kind, target, jewels FROM claim_ids WHERE user_id = $1 AND claim_id = $2",
              {text(userId), text(claimId)});
    if (r.rows() == 0) return std::nullopt;
    return PriorClaim{r.integer(0, 0), r.integer(0, 1), r.integer(0, 2)};
}

/// Keeps the claim id with the grant; false when a concurrent call with the same id took it
/// first (the caller then answers from that one).
bool keepClaimId(Connection& c, const std::string& userId, const std::string& claimId,
                 std::int64_t kind, std::int64_t target, std::int64_t jewels) {
    if (claimId.empty()) return true;
    return c.run(
                "INSERT INTO claim_ids(user_id, claim_id, kind, target, jewels, claimed_at) "
                "VALUES($1, $2, $3, $4, $5, $6) ON CONFLICT DO NOTHING",
                {text(userId), text(claimId), number(kind), number(target), number(jewels),
                 number(now())})
               .affected() == 1;
}

std::int64_t insertPresent(Connection& c, const PresentOffer& present, const std::string& owner,
                           const std::string& invitedUser) {
    const Result r = c.run(
        "INSERT INTO presents(owner, name, name_ja, jewels, type, created_at, invited_user) "
        "VALUES($1, $2, $3, $4, $5, $6, $7) RETURNING id",
        {textOrNull(owner), text(present.name), text(present.nameJa), number(present.jewels),
         number(present.type), number(now()), textOrNull(invitedUser)});
    return r.integer(0, 0);
}

// A claim lost to a concurrent call with the same claim id: the transaction is undone (the
// caller throws this) and the claim answered from the winner's grant.
struct LostToSameClaimId {};

}  // namespace

std::int64_t PgApiStore::pendingPushPresent(const std::string& userId) {
    return with(false, [&](Connection& c) {
        const Result r = c.run(kPendingPush, {text(userId)});
        return r.rows() == 0 ? std::int64_t{0} : r.integer(0, 1);
    });
}

// Each claim below runs in one transaction. A claim that comes second to a concurrent one waits
// on the first one's row (primary key or row lock) and then sees it committed.

Claim PgApiStore::grantPushPresent(const std::string& userId, const std::string& claimId) {
    auto repeat = [&](Connection& c) -> std::optional<Claim> {
        auto prior = priorClaim(c, userId, claimId);
        if (!prior) return std::nullopt;
        if (prior->kind != kPushClaim) return Claim{ClaimOutcome::NotFound};
        return Claim{ClaimOutcome::Repeated, prior->jewels};
    };
    try {
        return with(true, [&](Connection& c) -> Claim {
            if (auto r = repeat(c)) return *r;
            // Another call may grant the same one first: then the next one waiting is taken.
            for (int tries = 0; tries < 8; ++tries) {
                const Result pending = c.run(kPendingPush, {text(userId)});
                if (pending.rows() == 0) return {ClaimOutcome::NotFound};
                const std::int64_t pushId = pending.integer(0, 0);
                const std::int64_t jewels = pending.integer(0, 1);
                if (c.run("INSERT INTO push_grants(push_id, user_id, granted_at) "
                          "VALUES($1, $2, $3) ON CONFLICT DO NOTHING",
                          {number(pushId), text(userId), number(now())})
                        .affected() != 1)
                    continue;
                if (!keepClaimId(c, userId, claimId, kPushClaim, pushId, jewels))
                    throw LostToSameClaimId{};
                return {ClaimOutcome::Granted, jewels};
            }
            return {ClaimOutcome::NotFound};
        });
    } catch (const LostToSameClaimId&) {
        return with(false, [&](Connection& c) { return repeat(c).value_or(Claim{}); });
    }
}

Claim PgApiStore::claimPresent(const std::string& userId, std::int64_t presentId,
                               const std::string& claimId) {
    return with(false, [&](Connection& c) -> Claim {
        const Result r =
            c.run("SELECT o_outcome, o_jewels FROM embervale_claim_present($1, $2, $3, $4)",
                  {text(userId), number(presentId), text(claimId), number(now())});
        const std::string outcome = r.text(0, 0);
        if (outcome == "granted") return {ClaimOutcome::Granted, r.integer(0, 1)};
        if (outcome == "repeated") return {ClaimOutcome::Repeated, r.integer(0, 1)};
        if (outcome == "already") return {ClaimOutcome::AlreadyClaimed};
        if (outcome == "notfound") return {ClaimOutcome::NotFound};
        throw StoreError("server database " + shownUri_ + ": unknown claim outcome " + outcome);
    });
}

Claim PgApiStore::redeemInvitation(const std::string& userId, const std::string& inviterId,
                                   const PresentOffer& inviterReward, const std::string& claimId,
                                   const InvitationLimits& limits) {
    auto repeat = [&](Connection& c) -> std::optional<Claim> {
        auto prior = priorClaim(c, userId, claimId);
        if (!prior) return std::nullopt;
        if (prior->kind != kInvitationClaim) return Claim{ClaimOutcome::AlreadyClaimed};
        return Claim{ClaimOutcome::Repeated, prior->jewels};
    };
    Claim claim;
    try {
        claim = with(true, [&](Connection& c) -> Claim {
            if (auto r = repeat(c)) return *r;
            if (userId == inviterId) return {ClaimOutcome::OwnId};
            // Both players' rows locked, in id order (no deadlock between two players redeeming
            // each other's ids); the inviter's lock also keeps their present count exact.
            const Result locked = c.run(
                "SELECT id, invited_by IS NULL FROM users WHERE id IN ($1, $2) ORDER BY id "
                "FOR UPDATE",
                {text(userId), text(inviterId)});
            bool meFound = false, meFree = false, themFound = false;
            for (int i = 0; i < locked.rows(); ++i) {
                if (locked.text(i, 0) == userId) {
                    meFound = true;
                    meFree = locked.text(i, 1) == "t";
                } else {
                    themFound = true;
                }
            }
            if (!meFound) return {ClaimOutcome::NotFound};
            if (!meFree) return {ClaimOutcome::AlreadyClaimed};
            if (!themFound) return {ClaimOutcome::NotFound};
            c.run("UPDATE users SET invited_by = $2 WHERE id = $1",
                  {text(userId), text(inviterId)});
            bool rewarded = true;
            if (limits.perDay > 0 || limits.total > 0) {
                const Result n = c.run(
                    "SELECT COUNT(*), COUNT(*) FILTER (WHERE created_at > $2) FROM presents "
                    "WHERE owner = $1 AND invited_user IS NOT NULL",
                    {text(inviterId), number(now() - 24 * 60 * 60)});
                rewarded = (limits.total <= 0 || n.integer(0, 0) < limits.total) &&
                           (limits.perDay <= 0 || n.integer(0, 1) < limits.perDay);
            }
            if (rewarded) insertPresent(c, inviterReward, inviterId, userId);
            if (!keepClaimId(c, userId, claimId, kInvitationClaim, 0, inviterReward.jewels))
                throw LostToSameClaimId{};
            return {ClaimOutcome::Granted, inviterReward.jewels, rewarded};
        });
    } catch (const LostToSameClaimId&) {
        claim = Claim{ClaimOutcome::AlreadyClaimed};
    }
    if (claim.outcome == ClaimOutcome::AlreadyClaimed && !claimId.empty())
        claim = with(false, [&](Connection& c) { return repeat(c).value_or(claim); });
    return claim;
}

std::int64_t PgApiStore::addPresent(const PresentOffer& present, const std::string& owner) {
    return with(false, [&](Connection& c) { return insertPresent(c, present, owner, ""); });
}

std::int64_t PgApiStore::addPushPresent(const std::string& userId, std::int64_t jewels) {
    return with(false, [&](Connection& c) {
        return c
            .run(
                "INSERT INTO push_presents(user_id, jewels, created_at) VALUES($1, $2, $3) "
                "RETURNING id",
                {textOrNull(userId), number(jewels), number(now())})
            .integer(0, 0);
    });
}

std::int64_t PgApiStore::addApp(const AppOffer& app, const std::string& iconPng) {
    return with(false, [&](Connection& c) {
        return c
            .run(
                "INSERT INTO apps(name, name_ja, package, app_id, jewels, icon) "
                "VALUES($1, $2, $3, $4, $5, $6) "
                "ON CONFLICT(name) DO UPDATE SET name_ja = excluded.name_ja, "
                "package = excluded.package, app_id = excluded.app_id, "
                "jewels = excluded.jewels, icon = excluded.icon RETURNING id",
                {text(app.name), text(app.nameJa), text(app.packageName), text(app.appId),
                 number(app.jewels), bytesOrNull(iconPng)})
            .integer(0, 0);
    });
}

std::vector<UserSummary> PgApiStore::users() {
    return with(false, [&](Connection& c) {
        const Result r = c.run(
            "SELECT u.id, u.created_at, COALESCE(u.invited_by, ''), "
            "COALESCE(pc.n, 0) + COALESCE(pg.n, 0) FROM users u "
            "LEFT JOIN (SELECT user_id, COUNT(*) AS n FROM present_claims GROUP BY user_id) "
            "  pc ON pc.user_id = u.id "
            "LEFT JOIN (SELECT user_id, COUNT(*) AS n FROM push_grants GROUP BY user_id) "
            "  pg ON pg.user_id = u.id "
            "ORDER BY u.created_at, u.id");
        std::vector<UserSummary> list;
        for (int i = 0; i < r.rows(); ++i)
            list.push_back({r.text(i, 0), r.integer(i, 1), r.text(i, 2), r.integer(i, 3)});
        return list;
    });
}

}  // namespace server
