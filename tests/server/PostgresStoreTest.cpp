// Two embervale-server instances on one PostgreSQL database, as two machines behind a load
// balancer would run: they serve the same players, a present claimed on both at once is paid
// once, and a claim repeated on the other server with its claim id answers the first grant.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "server/ApiStore.h"
#include "support/ApiTestClient.h"
#include "support/LocalApiServer.h"
#include "support/PostgresCluster.h"

namespace {

using test::ApiAnswer;
using test::ApiTestClient;
using test::LocalApiServer;
using test::Player;

const std::string kPresent = "/users/get/treasure_present";
const std::string kPushGet = "/users/present/get";
const std::string kInvite = "/users/invitation/input/user_id";

class PostgresStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::PostgresCluster& cluster = test::PostgresCluster::shared();
        ASSERT_TRUE(cluster.ok()) << "no PostgreSQL to test with: " << cluster.error();
        const std::string db = cluster.newDatabase();
        ASSERT_FALSE(db.empty()) << cluster.error();
        for (auto& s : servers_) {
            s = std::make_unique<LocalApiServer>(db);
            ASSERT_TRUE(s->start()) << s->log();
        }
    }
    ApiTestClient client(int server) {
        return ApiTestClient(servers_[server]->port(), LocalApiServer::kDevelopmentKey);
    }

    std::unique_ptr<LocalApiServer> servers_[2];
};

TEST_F(PostgresStoreTest, ClaimsSplitAcrossTwoServersArePaidOnce) {
    const Player p = client(0).newPlayer();
    const std::int64_t gift = servers_[0]->store().addPresent({0, "Gift", "Gift", 50, 0}, "");
    servers_[1]->store().addPushPresent("", 100);  // added on the other server: one database

    struct Case {
        const char* what;
        bool sameClaimId;  // copies of one claim (all answered 200) or separate claims (one 200)
    };
    for (const Case& c : {Case{"separate claims", false}, Case{"one claim id", true}}) {
        const std::int64_t presentId =
            c.sameClaimId ? servers_[1]->store().addPresent({0, "Second", "Second", 7, 0}, "")
                          : gift;
        constexpr int kClaims = 64;
        std::atomic<int> paid{0}, refused{0}, pushPaid{0};
        std::mutex refusedMutex;
        std::vector<std::string> refusedIds;
        std::vector<std::thread> threads;
        for (int i = 0; i < kClaims; ++i) {
            threads.emplace_back([&, i] {
                ApiTestClient api = client(i % 2);
                const std::string claimId = c.sameClaimId ? "shared" : "claim" + std::to_string(i);
                const ApiAnswer a =
                    api.call(kPresent,
                             {{"present_id", std::to_string(presentId)}, {"claim_id", claimId}}, p);
                (a.status == 200 ? paid : refused)++;
                if (a.status == 409) {
                    std::lock_guard lock(refusedMutex);
                    refusedIds.push_back(claimId);
                }
                EXPECT_TRUE(a.status == 200 || a.status == 409) << a.status << a.body.dump();
                if (!c.sameClaimId &&
                    api.call(kPushGet, {{"claim_id", "push" + std::to_string(i)}}, p)
                            .body["content"]["present"]["is_gettable"] == true)
                    ++pushPaid;
            });
        }
        for (auto& t : threads) t.join();
        EXPECT_EQ(paid, c.sameClaimId ? kClaims : 1) << c.what;
        EXPECT_EQ(refused, c.sameClaimId ? 0 : kClaims - 1) << c.what;
        if (!c.sameClaimId) {
            EXPECT_EQ(pushPaid, 1);
        }
        // A refused claim's id was not kept as a grant: pressing again with it is still refused.
        for (const std::string& id : refusedIds)
            EXPECT_EQ(client(0)
                          .call(kPresent,
                                {{"present_id", std::to_string(presentId)}, {"claim_id", id}}, p)
                          .status,
                      409)
                << id;
    }
    // Two presents and one push present paid, as both servers see it.
    for (auto& s : servers_) EXPECT_EQ(s->store().users().at(0).claims, 3);
}

// The other two claims, each split across both servers at once: separate claims (another
// device, each with its own id) are paid once between them; copies of one claim (one claim id)
// are all answered with its one grant.
TEST_F(PostgresStoreTest, PushAndInvitationClaimsSplitAcrossTwoServersArePaidOnce) {
    enum class Kind { Push, Invitation };
    struct Case {
        const char* what;
        Kind kind;
        bool sameClaimId;
    };
    const Case cases[] = {
        {"push present, separate claims", Kind::Push, false},
        {"push present, one claim id", Kind::Push, true},
        {"invitation, separate claims", Kind::Invitation, false},
        {"invitation, one claim id", Kind::Invitation, true},
    };
    constexpr int kClaims = 64;
    for (const Case& c : cases) {
        const Player p = client(0).newPlayer();
        const Player inviter = client(1).newPlayer();
        // Two push presents waiting: separate claims take both, one each, and no more.
        servers_[1]->store().addPushPresent(p.id, 30);
        servers_[0]->store().addPushPresent(p.id, 40);
        std::atomic<int> granted{0}, refused{0};
        std::mutex seenMutex;
        std::set<std::int64_t> jewelsSeen;
        std::vector<std::thread> threads;
        for (int i = 0; i < kClaims; ++i) {
            threads.emplace_back([&, i] {
                ApiTestClient api = client(i % 2);
                const std::string claimId = c.sameClaimId ? "shared" : "claim" + std::to_string(i);
                if (c.kind == Kind::Push) {
                    const ApiAnswer a = api.call(kPushGet, {{"claim_id", claimId}}, p);
                    EXPECT_EQ(a.status, 200) << c.what << a.body.dump();
                    if (a.body["content"]["present"]["is_gettable"] == true) {
                        ++granted;
                        std::lock_guard lock(seenMutex);
                        jewelsSeen.insert(a.body["content"]["present"]["num"].get<std::int64_t>());
                    } else {
                        ++refused;
                    }
                } else {
                    const ApiAnswer a = api.call(
                        kInvite, {{"to_user_id", inviter.id}, {"claim_id", claimId}}, p);
                    EXPECT_TRUE(a.status == 200 || a.status == 409) << c.what << a.body.dump();
                    (a.status == 200 ? granted : refused)++;
                }
            });
        }
        for (auto& t : threads) t.join();
        const int expectGranted = c.sameClaimId ? kClaims : c.kind == Kind::Push ? 2 : 1;
        EXPECT_EQ(granted, expectGranted) << c.what;
        EXPECT_EQ(refused, kClaims - expectGranted) << c.what;
        std::int64_t claims = -1;
        std::string invitedBy;
        for (const server::UserSummary& u : servers_[0]->store().users()) {
            if (u.id == p.id) {
                claims = u.claims;
                invitedBy = u.invitedBy;
            }
        }
        if (c.kind == Kind::Push) {
            // One claim id is one grant, the oldest (30); separate claims got each one once.
            EXPECT_EQ(claims, c.sameClaimId ? 1 : 2) << c.what;
            const std::set<std::int64_t> expectJewels =
                c.sameClaimId ? std::set<std::int64_t>{30} : std::set<std::int64_t>{30, 40};
            EXPECT_EQ(jewelsSeen, expectJewels) << c.what;
        } else {
            EXPECT_EQ(invitedBy, inviter.id) << c.what;
            // The inviter got exactly one present for it.
            EXPECT_EQ(servers_[1]->store().presentsFor(inviter.id).size(), 1u) << c.what;
        }
    }
}

TEST_F(PostgresStoreTest, ARepeatOnTheOtherServerAnswersTheFirstGrant) {
    const Player p = client(0).newPlayer();
    const std::int64_t gift = servers_[0]->store().addPresent({0, "Gift", "Gift", 50, 0}, "");
    const test::ApiTestClient::Form form = {{"present_id", std::to_string(gift)},
                                            {"claim_id", "lost-answer"}};
    ASSERT_EQ(client(0).call(kPresent, form, p).status, 200);
    // The first server is gone (its answer with it); the game presses again, the balancer
    // sends the claim to the second one.
    servers_[0]->stop();
    const ApiAnswer again = client(1).call(kPresent, form, p);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body["content"]["present"]["present_num"], 50);
    EXPECT_EQ(client(1).call(kPresent, {{"present_id", std::to_string(gift)}}, p).status, 409);
    EXPECT_EQ(servers_[1]->store().users().at(0).claims, 1);
}

// A database of the server before (schema 2: claim tables with foreign keys, keyed by present
// first) with claims in it: opened by this server, it is brought up to date and every claim
// in it still counts, with its claim id.
TEST(PostgresStoreStartTest, ADatabaseOfTheSchemaBeforeKeepsItsClaims) {
    test::PostgresCluster& cluster = test::PostgresCluster::shared();
    ASSERT_TRUE(cluster.ok()) << cluster.error();
    const std::string uri = cluster.newDatabase();
    ASSERT_FALSE(uri.empty()) << cluster.error();
    PGconn* conn = PQconnectdb(uri.c_str());
    PGresult* made = PQexec(conn, R"sql(
CREATE TABLE embervale_schema(version INTEGER NOT NULL);
CREATE TABLE users(id TEXT PRIMARY KEY, secret_hash TEXT NOT NULL, created_at BIGINT NOT NULL,
  invited_by TEXT REFERENCES users(id));
CREATE TABLE apps(id BIGSERIAL PRIMARY KEY, name TEXT NOT NULL UNIQUE, name_ja TEXT NOT NULL,
  package TEXT NOT NULL, app_id TEXT NOT NULL, jewels BIGINT NOT NULL, icon BYTEA);
CREATE TABLE presents(id BIGSERIAL PRIMARY KEY, owner TEXT REFERENCES users(id),
  name TEXT NOT NULL, name_ja TEXT NOT NULL, jewels BIGINT NOT NULL,
  type BIGINT NOT NULL DEFAULT 0, created_at BIGINT NOT NULL, invited_user TEXT);
CREATE INDEX presents_owner ON presents(owner);
CREATE TABLE present_claims(present_id BIGINT NOT NULL REFERENCES presents(id),
  user_id TEXT NOT NULL REFERENCES users(id), claimed_at BIGINT NOT NULL,
  PRIMARY KEY(present_id, user_id));
CREATE INDEX present_claims_user ON present_claims(user_id);
CREATE TABLE push_presents(id BIGSERIAL PRIMARY KEY, user_id TEXT REFERENCES users(id),
  jewels BIGINT NOT NULL, created_at BIGINT NOT NULL);
CREATE TABLE push_grants(push_id BIGINT NOT NULL REFERENCES push_presents(id),
  user_id TEXT NOT NULL REFERENCES users(id), granted_at BIGINT NOT NULL,
  PRIMARY KEY(push_id, user_id));
CREATE INDEX push_grants_user ON push_grants(user_id);
CREATE TABLE claim_ids(user_id TEXT NOT NULL REFERENCES users(id), claim_id TEXT NOT NULL,
  kind INTEGER NOT NULL, target BIGINT NOT NULL, jewels BIGINT NOT NULL,
  claimed_at BIGINT NOT NULL, PRIMARY KEY(user_id, claim_id));
INSERT INTO embervale_schema VALUES(2);
INSERT INTO users VALUES('inviter1', 'h1', 1, NULL), ('player02', 'h2', 2, 'inviter1');
INSERT INTO presents(owner, name, name_ja, jewels, created_at, invited_user) VALUES
  (NULL, 'Gift', 'Gift', 50, 1, NULL), (NULL, 'Other', 'Other', 5, 1, NULL),
  ('inviter1', 'Friend joined', 'Friend joined', 20, 2, 'player02');
INSERT INTO present_claims VALUES(1, 'player02', 3);
INSERT INTO push_presents(user_id, jewels, created_at) VALUES('player02', 30, 1);
INSERT INTO push_grants VALUES(1, 'player02', 3);
INSERT INTO claim_ids VALUES('player02', 'gift-claim', 1, 1, 50, 3),
  ('player02', 'push-claim', 2, 1, 30, 3), ('player02', 'invite-claim', 3, 0, 20, 2);
)sql");
    ASSERT_EQ(PQresultStatus(made), PGRES_COMMAND_OK) << PQerrorMessage(conn);
    PQclear(made);

    auto store = server::openApiStore(uri);
    PGresult* version = PQexec(conn, "SELECT MAX(version) FROM embervale_schema");
    EXPECT_EQ(std::string(PQgetvalue(version, 0, 0)), "3");
    PQclear(version);
    PQfinish(conn);

    using server::ClaimOutcome;
    EXPECT_EQ(store->secretHash("player02").value_or(""), "h2");
    // What was claimed stays claimed; each claim id still answers its own grant.
    EXPECT_EQ(store->claimPresent("player02", 1, "another").outcome, ClaimOutcome::AlreadyClaimed);
    const server::Claim again = store->claimPresent("player02", 1, "gift-claim");
    EXPECT_EQ(again.outcome, ClaimOutcome::Repeated);
    EXPECT_EQ(again.jewels, 50);
    EXPECT_EQ(store->grantPushPresent("player02", "push-claim").outcome, ClaimOutcome::Repeated);
    EXPECT_EQ(store->grantPushPresent("player02", "push-later").outcome, ClaimOutcome::NotFound);
    EXPECT_EQ(store->redeemInvitation("player02", "inviter1", {0, "F", "F", 20, 0}, "invite-claim",
                                      {})
                  .outcome,
              ClaimOutcome::Repeated);
    const std::vector<server::PresentOffer> left = store->presentsFor("player02");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].name, "Other");
    EXPECT_EQ(store->presentsFor("inviter1").size(), 3u);  // the two shared ones and the reward
    // New claims go on as before.
    EXPECT_EQ(store->claimPresent("player02", 2, "other-claim").outcome, ClaimOutcome::Granted);
    const std::vector<server::UserSummary> users = store->users();
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[1].id, "player02");
    EXPECT_EQ(users[1].claims, 3);  // two presents and the push present
    EXPECT_EQ(users[1].invitedBy, "inviter1");
}

// A database that is not this server's is refused at start with a message saying what it is,
// and left as it was.
TEST(PostgresStoreStartTest, ADatabaseItCannotServeFromIsRefused) {
    test::PostgresCluster& cluster = test::PostgresCluster::shared();
    ASSERT_TRUE(cluster.ok()) << cluster.error();
    auto runSql = [](const std::string& uri, const char* sql) {
        PGconn* conn = PQconnectdb(uri.c_str());
        PGresult* r = PQexec(conn, sql);
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(conn);
        PQclear(r);
        PQfinish(conn);
    };
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"another program's tables",
         [&](const std::string& uri) { runSql(uri, "CREATE TABLE notes(id INT, text TEXT)"); },
         "tables of another program"},
        {"a newer server's schema",
         [&](const std::string& uri) {
             server::openApiStore(uri);  // this server's schema, then a later version of it
             runSql(uri, "UPDATE embervale_schema SET version = 99");
         },
         "newer embervale-server"},
    };
    for (const Case& c : cases) {
        const std::string uri = cluster.newDatabase();
        ASSERT_FALSE(uri.empty()) << cluster.error();
        c.make(uri);
        try {
            server::openApiStore(uri);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const server::StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

}  // namespace
