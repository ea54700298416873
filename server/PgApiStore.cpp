#include "server/PgApiStore.h"

#include <ctime>
#include <optional>

namespace server {

namespace {

// Ids (players', claims') compare byte by byte (collation "C"): they are ASCII letters and digits,
// and a database's own locale would make every index step a locale-aware comparison.
// The claim tables carry no foreign keys: their rows are written only by the claim functions,
// which look up the present (or push present) first, for a player the server has authenticated,
// and nothing is ever deleted from users, presents or push_presents; a foreign key would add a
// lookup and a row lock on the player and on the present (one of a few rows every claim shares)
// to each claim. Their primary keys start with the player: one index serves both the claim's
// uniqueness and a player's list of what is left to claim.
const char* const kSchema = R"sql(
CREATE TABLE embervale_schema(version INTEGER NOT NULL);
CREATE TABLE users(
  id TEXT COLLATE "C" PRIMARY KEY,
  secret_hash TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  invited_by TEXT COLLATE "C" REFERENCES users(id));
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
  owner TEXT COLLATE "C" REFERENCES users(id),
  name TEXT NOT NULL,
  name_ja TEXT NOT NULL,
  jewels BIGINT NOT NULL,
  type BIGINT NOT NULL DEFAULT 0,
  created_at BIGINT NOT NULL,
  invited_user TEXT COLLATE "C");
CREATE INDEX presents_owner ON presents(owner);
CREATE TABLE present_claims(
  user_id TEXT COLLATE "C" NOT NULL,
  present_id BIGINT NOT NULL,
  claimed_at BIGINT NOT NULL,
  PRIMARY KEY(user_id, present_id));
CREATE TABLE push_presents(
  id BIGSERIAL PRIMARY KEY,
  user_id TEXT COLLATE "C" REFERENCES users(id),
  jewels BIGINT NOT NULL,
  created_at BIGINT NOT NULL);
CREATE TABLE push_grants(
  user_id TEXT COLLATE "C" NOT NULL,
  push_id BIGINT NOT NULL,
  granted_at BIGINT NOT NULL,
  PRIMARY KEY(user_id, push_id));
CREATE TABLE claim_ids(
  user_id TEXT COLLATE "C" NOT NULL,
  claim_id TEXT COLLATE "C" NOT NULL,
  kind INTEGER NOT NULL,
  target BIGINT NOT NULL,
  jewels BIGINT NOT NULL,
  claimed_at BIGINT NOT NULL,
  PRIMARY KEY(user_id, claim_id));
)sql";

// Brings a database of the schema before (version 2) to this one: the same rows, the claim
// tables without their foreign keys and keyed by player first, the ids compared byte by byte.
// Rewrites the tables once, at the first start of this server on it.
const char* const kUpgradeFrom2 = R"sql(
ALTER TABLE present_claims DROP CONSTRAINT IF EXISTS present_claims_present_id_fkey,
  DROP CONSTRAINT IF EXISTS present_claims_user_id_fkey;
ALTER TABLE push_grants DROP CONSTRAINT IF EXISTS push_grants_push_id_fkey,
  DROP CONSTRAINT IF EXISTS push_grants_user_id_fkey;
ALTER TABLE claim_ids DROP CONSTRAINT IF EXISTS claim_ids_user_id_fkey;
ALTER TABLE users ALTER COLUMN id TYPE TEXT COLLATE "C",
  ALTER COLUMN invited_by TYPE TEXT COLLATE "C";
ALTER TABLE presents ALTER COLUMN owner TYPE TEXT COLLATE "C",
  ALTER COLUMN invited_user TYPE TEXT COLLATE "C";
ALTER TABLE push_presents ALTER COLUMN user_id TYPE TEXT COLLATE "C";
ALTER TABLE present_claims ALTER COLUMN user_id TYPE TEXT COLLATE "C",
  DROP CONSTRAINT present_claims_pkey, ADD PRIMARY KEY(user_id, present_id);
DROP INDEX IF EXISTS present_claims_user;
ALTER TABLE push_grants ALTER COLUMN user_id TYPE TEXT COLLATE "C",
  DROP CONSTRAINT push_grants_pkey, ADD PRIMARY KEY(user_id, push_id);
DROP INDEX IF EXISTS push_grants_user;
ALTER TABLE claim_ids ALTER COLUMN user_id TYPE TEXT COLLATE "C",
  ALTER COLUMN claim_id TYPE TEXT COLLATE "C";
UPDATE embervale_schema SET version = 3;
)sql";

// The claims, each in one call, so a claim costs the server one round trip to the database
// (the call runs as one transaction). Every statement in them is a fresh look in READ COMMITTED:
// a call that waited on a concurrent one's row (a primary key, a row lock) then sees what that
// one committed. Two copies of one claim (the same claim id) therefore never both pay: the
// second waits on the first's payment (presents) or kept claim id (push presents, invitations)
// and then answers from its grant. A claim refused after its id was kept leaves no id behind,
// so a later retry with it is refused rather than credited. Outcomes: granted, repeated (the
// claim id's own grant), already, notfound, ownid.
// Created or replaced at every start, so a database set up by an older server gets them too.
const char* const kClaimFunctions = R"sql(
CREATE OR REPLACE FUNCTION embervale_claim_present(
    p_user TEXT, p_present BIGINT, p_claim TEXT, p_now BIGINT,
    OUT o_outcome TEXT, OUT o_jewels BIGINT)
LANGUAGE plpgsql AS $fn$
DECLARE
  paid BOOLEAN;
  kept BOOLEAN;
BEGIN
  -- The common claim in one statement: the present looked up, paid, and the claim id kept
  -- with it. A concurrent claim of the same present by this player (a copy with the same claim
  -- id, another device) waits on the payment's primary key and then finds it paid.
  WITH offer AS (
    SELECT pr.jewels FROM presents pr
     WHERE pr.id = p_present AND (pr.owner IS NULL OR pr.owner = p_user)),
  pay AS (
    INSERT INTO present_claims(user_id, present_id, claimed_at)
    SELECT p_user, p_present, p_now FROM offer
    ON CONFLICT DO NOTHING RETURNING 1),
  keep AS (
    INSERT INTO claim_ids(user_id, claim_id, kind, target, jewels, claimed_at)
    SELECT p_user, p_claim, 1, p_present, offer.jewels, p_now FROM offer, pay
     WHERE p_claim <> ''
    ON CONFLICT DO NOTHING RETURNING 1)
  SELECT offer.jewels, EXISTS(SELECT 1 FROM pay), EXISTS(SELECT 1 FROM keep)
    INTO o_jewels, paid, kept FROM offer;
  IF NOT FOUND THEN
    o_outcome := 'notfound';
    o_jewels := 0;
    RETURN;
  END IF;
  IF paid AND (kept OR p_claim = '') THEN
    o_outcome := 'granted';
    RETURN;
  END IF;
  o_outcome := 'already';
  o_jewels := 0;
  IF paid THEN
    -- The claim id is another claim's (kept with it, so not this present's): refused, and the
    -- payment goes again.
    DELETE FROM present_claims WHERE user_id = p_user AND present_id = p_present;
  ELSIF p_claim <> '' THEN
    -- Paid before: to this very claim (its answer lost, or a copy that came second) or not.
    SELECT 'repeated', ci.jewels INTO o_outcome, o_jewels FROM claim_ids ci
     WHERE ci.user_id = p_user AND ci.claim_id = p_claim AND ci.kind = 1
       AND ci.target = p_present;
    IF NOT FOUND THEN
      o_outcome := 'already';
      o_jewels := 0;
    END IF;
  END IF;
END
$fn$;

-- The oldest push present waiting for the player. When another call grants the one found first
-- (a second device, another claim id), the next one waiting is taken.
CREATE OR REPLACE FUNCTION embervale_grant_push(
    p_user TEXT, p_claim TEXT, p_now BIGINT,
    OUT o_outcome TEXT, OUT o_jewels BIGINT)
LANGUAGE plpgsql AS $fn$
DECLARE
  n INTEGER;
  push BIGINT;
  kept BOOLEAN := FALSE;
BEGIN
  o_jewels := 0;
  IF p_claim <> '' THEN
    SELECT CASE WHEN ci.kind = 2 THEN 'repeated' ELSE 'notfound' END, ci.jewels
      INTO o_outcome, o_jewels
      FROM claim_ids ci WHERE ci.user_id = p_user AND ci.claim_id = p_claim;
    IF FOUND THEN
      IF o_outcome = 'notfound' THEN o_jewels := 0; END IF;
      RETURN;
    END IF;
  END IF;
  FOR attempt IN 1..8 LOOP
    SELECT p.id, p.jewels INTO push, o_jewels FROM push_presents p
     WHERE (p.user_id IS NULL OR p.user_id = p_user) AND NOT EXISTS (
       SELECT 1 FROM push_grants g WHERE g.push_id = p.id AND g.user_id = p_user)
     ORDER BY p.id LIMIT 1;
    EXIT WHEN NOT FOUND;
    IF p_claim <> '' AND NOT kept THEN
      INSERT INTO claim_ids(user_id, claim_id, kind, target, jewels, claimed_at)
        VALUES(p_user, p_claim, 2, push, o_jewels, p_now) ON CONFLICT DO NOTHING;
      GET DIAGNOSTICS n = ROW_COUNT;
      IF n = 0 THEN
        SELECT CASE WHEN ci.kind = 2 THEN 'repeated' ELSE 'notfound' END, ci.jewels
          INTO o_outcome, o_jewels
          FROM claim_ids ci WHERE ci.user_id = p_user AND ci.claim_id = p_claim;
        IF NOT FOUND OR o_outcome = 'notfound' THEN
          o_outcome := 'notfound';
          o_jewels := 0;
        END IF;
        RETURN;
      END IF;
      kept := TRUE;
    ELSIF kept THEN
      UPDATE claim_ids SET target = push, jewels = o_jewels
       WHERE user_id = p_user AND claim_id = p_claim;
    END IF;
    INSERT INTO push_grants(push_id, user_id, granted_at)
      VALUES(push, p_user, p_now) ON CONFLICT DO NOTHING;
    GET DIAGNOSTICS n = ROW_COUNT;
    IF n = 1 THEN
      o_outcome := 'granted';
      RETURN;
    END IF;
  END LOOP;
  IF kept THEN
    DELETE FROM claim_ids WHERE user_id = p_user AND claim_id = p_claim;
  END IF;
  o_outcome := 'notfound';
  o_jewels := 0;
END
$fn$;

-- Another player's invitation id, once per player and never one's own. Both players' rows are
-- locked, in id order (no deadlock between two players redeeming each other's ids); the
-- inviter's lock also keeps the count of their invitation presents exact against the limits
-- (0: none). The inviter's present is added unless the limits say no (o_rewarded).
CREATE OR REPLACE FUNCTION embervale_redeem_invitation(
    p_user TEXT, p_inviter TEXT, p_name TEXT, p_name_ja TEXT, p_jewels BIGINT, p_type BIGINT,
    p_claim TEXT, p_now BIGINT, p_per_day BIGINT, p_total BIGINT,
    OUT o_outcome TEXT, OUT o_jewels BIGINT, OUT o_rewarded BOOLEAN)
LANGUAGE plpgsql AS $fn$
DECLARE
  n INTEGER;
  me_found BOOLEAN := FALSE;
  me_free BOOLEAN := FALSE;
  them_found BOOLEAN := FALSE;
  person RECORD;
  total BIGINT;
  today BIGINT;
BEGIN
  o_jewels := 0;
  o_rewarded := FALSE;
  IF p_claim <> '' THEN
    SELECT CASE WHEN ci.kind = 3 THEN 'repeated' ELSE 'already' END, ci.jewels
      INTO o_outcome, o_jewels
      FROM claim_ids ci WHERE ci.user_id = p_user AND ci.claim_id = p_claim;
    IF FOUND THEN
      IF o_outcome = 'already' THEN o_jewels := 0; END IF;
      RETURN;
    END IF;
  END IF;
  IF p_user = p_inviter THEN
    o_outcome := 'ownid';
    RETURN;
  END IF;
  FOR person IN SELECT u.id, u.invited_by IS NULL AS free FROM users u
                 WHERE u.id IN (p_user, p_inviter) ORDER BY u.id FOR UPDATE LOOP
    IF person.id = p_user THEN
      me_found := TRUE;
      me_free := person.free;
    ELSE
      them_found := TRUE;
    END IF;
  END LOOP;
  IF NOT me_found OR (me_free AND NOT them_found) THEN
    o_outcome := 'notfound';
    RETURN;
  END IF;
  IF NOT me_free THEN
    -- A concurrent call with the same claim id may have redeemed it while this one waited for
    -- the lock: then this is that claim again.
    o_outcome := 'already';
    IF p_claim <> '' THEN
      SELECT 'repeated', ci.jewels INTO o_outcome, o_jewels
        FROM claim_ids ci WHERE ci.user_id = p_user AND ci.claim_id = p_claim AND ci.kind = 3;
      IF NOT FOUND THEN
        o_outcome := 'already';
        o_jewels := 0;
      END IF;
    END IF;
    RETURN;
  END IF;
  IF p_claim <> '' THEN
    INSERT INTO claim_ids(user_id, claim_id, kind, target, jewels, claimed_at)
      VALUES(p_user, p_claim, 3, 0, p_jewels, p_now) ON CONFLICT DO NOTHING;
    GET DIAGNOSTICS n = ROW_COUNT;
    IF n = 0 THEN
      -- Kept since the first look: this very claim (answered from its grant) or another one.
      SELECT CASE WHEN ci.kind = 3 THEN 'repeated' ELSE 'already' END, ci.jewels
        INTO o_outcome, o_jewels
        FROM claim_ids ci WHERE ci.user_id = p_user AND ci.claim_id = p_claim;
      IF NOT FOUND OR o_outcome = 'already' THEN
        o_outcome := 'already';
        o_jewels := 0;
      END IF;
      RETURN;
    END IF;
  END IF;
  UPDATE users SET invited_by = p_inviter WHERE id = p_user;
  o_rewarded := TRUE;
  IF p_per_day > 0 OR p_total > 0 THEN
    SELECT COUNT(*), COUNT(*) FILTER (WHERE created_at > p_now - 24 * 60 * 60)
      INTO total, today FROM presents
     WHERE owner = p_inviter AND invited_user IS NOT NULL;
    o_rewarded := (p_total <= 0 OR total < p_total) AND (p_per_day <= 0 OR today < p_per_day);
  END IF;
  IF o_rewarded THEN
    INSERT INTO presents(owner, name, name_ja, jewels, type, created_at, invited_user)
      VALUES(p_inviter, p_name, p_name_ja, p_jewels, p_type, p_now, p_user);
  END IF;
  o_outcome := 'granted';
  o_jewels := p_jewels;
END
$fn$;
)sql";

// Any number: the key of the advisory lock that servers starting together take for the schema.
constexpr const char* kSchemaLockKey = "4567225301";

enum ClaimKind : std::int64_t { kPresentClaim = 1, kPushClaim = 2, kInvitationClaim = 3 };

std::int64_t now() { return static_cast<std::int64_t>(std::time(nullptr)); }

// A statement that broke a unique key (only the claim's fast path expects one).
struct UniqueViolation : StoreError {
    using StoreError::StoreError;
};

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
        line = "server database " + shownUri_ + ": " + std::string(what).substr(0, 60) +
               " failed: " + line;
        if (state && std::string(state) == "23505") throw UniqueViolation(line);
        throw StoreError(line);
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
            if (version < 2)
                throw StoreError("the server database " + shownUri_ + " has schema " +
                                 std::to_string(version) +
                                 ", which no embervale-server on PostgreSQL wrote");
            if (version == 2) c.exec(kUpgradeFrom2);
            // Also proves this login may write (a read-only replica refuses it).
            c.run("UPDATE embervale_schema SET version = version");
            c.exec(kClaimFunctions);
            return 0;
        }
        const Result others =
            c.run("SELECT COUNT(*) FROM pg_tables WHERE schemaname = current_schema()");
        if (others.integer(0, 0) > 0)
            throw StoreError("the server database " + shownUri_ +
                             " holds tables of another program, not of embervale-server");
        c.exec(kSchema);
        c.exec(kClaimFunctions);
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
    {
        std::lock_guard lock(hashesMutex_);
        const auto known = knownHashes_.find(userId);
        if (known != knownHashes_.end()) return known->second;
    }
    std::optional<std::string> hash =
        with(false, [&](Connection& c) -> std::optional<std::string> {
            const Result r = c.run("SELECT secret_hash FROM users WHERE id = $1", {text(userId)});
            if (r.rows() == 0) return std::nullopt;
            return r.text(0, 0);
        });
    // An unknown id is not kept: another server may register it any moment.
    if (hash) {
        std::lock_guard lock(hashesMutex_);
        if (knownHashes_.size() >= kKnownHashesMax) knownHashes_.clear();
        knownHashes_.emplace(userId, *hash);
    }
    return hash;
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

namespace {

const char* const kPresentsFor =
    "SELECT p.id, p.name, p.name_ja, p.jewels, p.type FROM presents p "
    "WHERE (p.owner IS NULL OR p.owner = $1) AND NOT EXISTS ("
    "  SELECT 1 FROM present_claims c WHERE c.user_id = $1 AND c.present_id = p.id) "
    "ORDER BY p.id";

}  // namespace

std::vector<PresentOffer> PgApiStore::presentsFor(const std::string& userId) {
    return with(false, [&](Connection& c) {
        const Result r = c.run(kPresentsFor, {text(userId)});
        std::vector<PresentOffer> list;
        for (int i = 0; i < r.rows(); ++i)
            list.push_back(
                {r.integer(i, 0), r.text(i, 1), r.text(i, 2), r.integer(i, 3), r.integer(i, 4)});
        return list;
    });
}

ApiStore::Offers PgApiStore::offersFor(const std::string& userId) {
    // Both lists in one statement, one round trip: the apps (kind 0) and then the presents.
    return with(false, [&](Connection& c) {
        const Result r = c.run(
            "SELECT 0 AS kind, id, name, name_ja, package, app_id, jewels, icon IS NOT NULL, 0 "
            "FROM apps "
            "UNION ALL "
            "SELECT 1, p.id, p.name, p.name_ja, '', '', p.jewels, FALSE, p.type FROM presents p "
            "WHERE (p.owner IS NULL OR p.owner = $1) AND NOT EXISTS ("
            "  SELECT 1 FROM present_claims c WHERE c.user_id = $1 AND c.present_id = p.id) "
            "ORDER BY 1, 2",
            {text(userId)});
        Offers offers;
        for (int i = 0; i < r.rows(); ++i) {
            if (r.integer(i, 0) == 0)
                offers.apps.push_back({r.integer(i, 1), r.text(i, 2), r.text(i, 3), r.text(i, 4),
                                       r.text(i, 5), r.integer(i, 6), r.text(i, 7) == "t"});
            else
                offers.presents.push_back({r.integer(i, 1), r.text(i, 2), r.text(i, 3),
                                           r.integer(i, 6), r.integer(i, 8)});
        }
        return offers;
    });
}

namespace {

const char* const kPendingPush =
    "SELECT p.id, p.jewels FROM push_presents p "
    "WHERE (p.user_id IS NULL OR p.user_id = $1) AND NOT EXISTS ("
    "  SELECT 1 FROM push_grants g WHERE g.push_id = p.id AND g.user_id = $1) "
    "ORDER BY p.id LIMIT 1";

std::int64_t insertPresent(Connection& c, const PresentOffer& present, const std::string& owner,
                           const std::string& invitedUser) {
    const Result r = c.run(
        "INSERT INTO presents(owner, name, name_ja, jewels, type, created_at, invited_user) "
        "VALUES($1, $2, $3, $4, $5, $6, $7) RETURNING id",
        {textOrNull(owner), text(present.name), text(present.nameJa), number(present.jewels),
         number(present.type), number(now()), textOrNull(invitedUser)});
    return r.integer(0, 0);
}

}  // namespace

std::int64_t PgApiStore::pendingPushPresent(const std::string& userId) {
    return with(false, [&](Connection& c) {
        const Result r = c.run(kPendingPush, {text(userId)});
        return r.rows() == 0 ? std::int64_t{0} : r.integer(0, 1);
    });
}

// Each claim is one call of its function (see the schema above): one round trip, one
// transaction.

namespace {

// A claim function's answer: its outcome and jewels.
Claim claimOutcome(const Result& r, const std::string& shownUri) {
    const std::string outcome = r.text(0, 0);
    const std::int64_t jewels = r.integer(0, 1);
    if (outcome == "granted") return {ClaimOutcome::Granted, jewels};
    if (outcome == "repeated") return {ClaimOutcome::Repeated, jewels};
    if (outcome == "already") return {ClaimOutcome::AlreadyClaimed};
    if (outcome == "notfound") return {ClaimOutcome::NotFound};
    if (outcome == "ownid") return {ClaimOutcome::OwnId};
    throw StoreError("server database " + shownUri + ": unknown claim outcome " + outcome);
}

}  // namespace

Claim PgApiStore::grantPushPresent(const std::string& userId, const std::string& claimId) {
    return with(false, [&](Connection& c) {
        return claimOutcome(
            c.run("SELECT o_outcome, o_jewels FROM embervale_grant_push($1, $2, $3)",
                  {text(userId), text(claimId), number(now())}),
            shownUri_);
    });
}

namespace {

// A present claim that is granted, in one statement: the present looked up, paid, and the claim
// id kept with it. It pays only when it keeps the id: if the id is another claim's, keeping it
// breaks its primary key and the whole statement is undone. A claim it does not grant (paid
// before, refused, not on offer) goes to the claim function for the answer. The function alone
// would do the same in one call; this skips the function's own cost for the common claim.
const char* const kClaimPresentAtOnce =
    "WITH offer AS ("
    "  SELECT pr.jewels FROM presents pr "
    "  WHERE pr.id = $2 AND (pr.owner IS NULL OR pr.owner = $1)), "
    "pay AS ("
    "  INSERT INTO present_claims(user_id, present_id, claimed_at) "
    "  SELECT $1, $2, $4 FROM offer ON CONFLICT DO NOTHING RETURNING 1), "
    "keep AS ("
    "  INSERT INTO claim_ids(user_id, claim_id, kind, target, jewels, claimed_at) "
    "  SELECT $1, $3, 1, $2, offer.jewels, $4 FROM offer, pay WHERE $3 <> '' RETURNING 1) "
    "SELECT offer.jewels, EXISTS(SELECT 1 FROM pay), EXISTS(SELECT 1 FROM keep) FROM offer";

}  // namespace

Claim PgApiStore::claimPresent(const std::string& userId, std::int64_t presentId,
                               const std::string& claimId) {
    return with(false, [&](Connection& c) {
        try {
            const Result r = c.run(kClaimPresentAtOnce, {text(userId), number(presentId),
                                                         text(claimId), number(now())});
            if (r.rows() == 1 && r.text(0, 1) == "t") return Claim{ClaimOutcome::Granted, r.integer(0, 0)};
        } catch (const UniqueViolation&) {
            // The claim id is another claim's: nothing was paid; the function says so.
        }
        return claimOutcome(
            c.run("SELECT o_outcome, o_jewels FROM embervale_claim_present($1, $2, $3, $4)",
                  {text(userId), number(presentId), text(claimId), number(now())}),
            shownUri_);
    });
}

Claim PgApiStore::redeemInvitation(const std::string& userId, const std::string& inviterId,
                                   const PresentOffer& inviterReward, const std::string& claimId,
                                   const InvitationLimits& limits) {
    return with(false, [&](Connection& c) {
        const Result r = c.run(
            "SELECT o_outcome, o_jewels, o_rewarded FROM embervale_redeem_invitation("
            "$1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
            {text(userId), text(inviterId), text(inviterReward.name), text(inviterReward.nameJa),
             number(inviterReward.jewels), number(inviterReward.type), text(claimId),
             number(now()), number(limits.perDay), number(limits.total)});
        Claim claim = claimOutcome(r, shownUri_);
        claim.inviterRewarded = claim.outcome == ClaimOutcome::Granted && r.text(0, 2) == "t";
        return claim;
    });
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
        const Result r = c.run(kUserSummariesQuery);
        std::vector<UserSummary> list;
        for (int i = 0; i < r.rows(); ++i)
            list.push_back({r.text(i, 0), r.integer(i, 1), r.text(i, 2), r.integer(i, 3)});
        return list;
    });
}

}  // namespace server
