// Two embervale-server instances on one PostgreSQL database, as two machines behind a load
// balancer would run: they serve the same players, a present claimed on both at once is paid
// once, and a claim repeated on the other server with its claim id answers the first grant.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <functional>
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
        std::vector<std::thread> threads;
        for (int i = 0; i < kClaims; ++i) {
            threads.emplace_back([&, i] {
                ApiTestClient api = client(i % 2);
                const std::string claimId = c.sameClaimId ? "shared" : "claim" + std::to_string(i);
                const ApiAnswer a =
                    api.call(kPresent,
                             {{"present_id", std::to_string(presentId)}, {"claim_id", claimId}}, p);
                (a.status == 200 ? paid : refused)++;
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
    }
    // Two presents and one push present paid, as both servers see it.
    for (auto& s : servers_) EXPECT_EQ(s->store().users().at(0).claims, 3);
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
