// embervale-server's rules, over real HTTP on loopback against each of its real stores (a SQLite
// file, and a database on a throwaway PostgreSQL cluster): the API key, player ids and secrets,
// presents and push presents paid once (also under concurrent claims), claim ids that make a
// repeated claim answer its original grant, invitations and their cap per inviter, and clear
// refusals for bad requests.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "server/SecureToken.h"
#include "support/ApiTestClient.h"
#include "support/LocalApiServer.h"
#include "support/PostgresCluster.h"

using test::ApiAnswer;
using test::ApiTestClient;
using test::LocalApiServer;
using test::Player;

namespace {

// The five paths a player's game calls, looped over wherever a rule holds for more than one of
// them. They differ when no player is named: the check starts a new player, the list answers
// without creating one, and the other three refuse with 403.
const std::string kAppList = "/masterdata/app2app/Android";
const std::string kCheck = "/users/present/check";
const std::string kPushGet = "/users/present/get";
const std::string kPresent = "/users/get/treasure_present";
const std::string kInvite = "/users/invitation/input/user_id";

// The leading 0 stands where the id goes; the store picks the real one and addPresent returns it,
// so tests use that return value. The trailing 0 is the field the offer list sends as
// present_type.
server::PresentOffer present(const std::string& name, std::int64_t jewels) {
    return {0, name, name + " (ja)", jewels, 0};
}

// A refusal carries the status, a message in both languages and no content. The ASSERT ends only
// this helper, so the calling test goes on with its next case; it also keeps value() away from a
// body that is not a JSON object, where it would throw.
void expectRefusal(const ApiAnswer& a, int status, const std::string& what) {
    EXPECT_EQ(a.status, status) << what;
    ASSERT_TRUE(a.body.is_object()) << what;
    EXPECT_FALSE(a.body.contains("content")) << what;
    EXPECT_FALSE(a.body.value("error_message", "").empty()) << what;
    EXPECT_FALSE(a.body.value("error_message_ja", "").empty()) << what;
}

// A database of the store the test runs on: empty for a SQLite file of the server's own.
std::string databaseFor(const std::string& store) {
    if (store != "postgresql") return "";
    test::PostgresCluster& cluster = test::PostgresCluster::shared();
    // Failure returns the same empty string as SQLite does, so the recorded failure is what tells
    // them apart: startServer looks for it before it builds a server. ADD_FAILURE is used because
    // a function that returns a value cannot use the ASSERT macros.
    if (!cluster.ok()) {
        ADD_FAILURE() << "no PostgreSQL to test with: " << cluster.error();
        return "";
    }
    // Each call asks the shared cluster for another database, so a restart within one test does
    // not see the rows of the server before it.
    const std::string uri = cluster.newDatabase();
    if (uri.empty()) ADD_FAILURE() << cluster.error();
    return uri;
}

// The parameter names the store, and each test runs once per store on a server started for it
// alone. Tests act over HTTP through api(), while store() reaches the same server's data directly,
// to set up offers and to check what a call really left behind.
class ApiServerTest : public ::testing::TestWithParam<std::string> {
  protected:
    // The empty braces make an empty std::function, which startServer skips. A fatal failure in
    // here keeps googletest from running the test body, so tests may use api() and store() without
    // checking them.
    void SetUp() override { startServer({}); }
    /// (Re)starts the server on a fresh database with the config `tweak` leaves.
    void startServer(const std::function<void(server::ApiServerConfig&)>& tweak) {
        // The client goes first because it was made for the old server's port. Both are gone
        // before anything can fail below, so a failed restart leaves null pointers and not a
        // server with old data.
        client_.reset();
        server_.reset();
        const std::string db = databaseFor(GetParam());
        // HasFailure and not HasFatalFailure, since databaseFor reports with the non-fatal
        // ADD_FAILURE. It also sees failures from earlier in the test, so a test that restarts its
        // server stops at the restart once an expectation has failed.
        ASSERT_FALSE(HasFailure());
        server_ = std::make_unique<LocalApiServer>(db);
        // The config has to be changed before start(), which brings the server up with it.
        if (tweak) tweak(server_->config());
        ASSERT_TRUE(server_->start()) << server_->log();
        client_ = std::make_unique<ApiTestClient>(server_->port(), LocalApiServer::kDevelopmentKey);
    }

    ApiTestClient& api() { return *client_; }
    server::ApiStore& store() { return server_->store(); }

    // Ids of the presents the player can still claim, in the order the server lists them: shared
    // ones not yet claimed and those meant for this player alone. A default Player gives the
    // shared list.
    std::vector<std::int64_t> listedPresents(const Player& p) {
        std::vector<std::int64_t> ids;
        const ApiAnswer a = api().call(kAppList, {}, p);
        EXPECT_EQ(a.status, 200);
        for (const auto& item : a.body["content"]["presents"]) ids.push_back(item["present_id"]);
        return ids;
    }
    // Asks through the check, which grants nothing, so it can be repeated without changing the
    // result. Pass a player the server knows: for an unknown id the check would start a new one
    // and answer for that.
    bool pushWaiting(const Player& p) {
        return api().call(kCheck, {}, p).body["content"]["present"]["is_gettable"] == true;
    }
    // Sends no claim id, so a second call counts as a new claim and is refused with 409, not
    // answered with the first grant.
    ApiAnswer claim(std::int64_t presentId, const Player& p) {
        return api().call(kPresent, {{"present_id", std::to_string(presentId)}}, p);
    }

    // Members are destroyed in reverse order, so the client declared last goes before the server
    // it talks to.
    std::unique_ptr<LocalApiServer> server_;
    std::unique_ptr<ApiTestClient> client_;
};

TEST_P(ApiServerTest, EveryCallNeedsTheRightApiKey) {
    const std::string key = LocalApiServer::kDevelopmentKey;
    // The near misses rely on the development key's form: it must not end in "m", or "one
    // character off" would be the right key, and it must be longer than 10 characters, or the
    // prefix would be the whole key.
    const std::vector<std::pair<const char*, httplib::Headers>> refused = {
        {"no key", {}},
        {"empty key", {{"APIKEY", ""}}},
        {"wrong key", {{"APIKEY", "nope"}}},
        {"one character off", {{"APIKEY", key.substr(0, key.size() - 1) + "m"}}},
        {"prefix of the key", {{"APIKEY", key.substr(0, 10)}}},
        {"key in another header", {{"X-API-KEY", key}}},
    };
    // The body is the same well-formed one that gets a 200 with the right key below, so the 401
    // can only come from the header.
    for (const auto& path : {kAppList, kCheck, kPushGet, kPresent, kInvite}) {
        for (const auto& [what, headers] : refused) {
            expectRefusal(api().raw(path, "app_name=Embervale&", headers), 401, path + ": " + what);
        }
    }
    EXPECT_TRUE(store().users().empty()) << "a refused check created a player";
    // Header names are case-insensitive in HTTP.
    EXPECT_EQ(api().raw(kAppList, "app_name=Embervale&", {{"apikey", key}}).status, 200);
}

TEST_P(ApiServerTest, FreshPlayerGetsAnIdAndASecretOnce) {
    const Player a = api().newPlayer();
    const Player b = api().newPlayer();
    // The copies in the braces are enough here, as only the id and secret texts are looked at.
    for (const Player& p : {a, b}) {
        EXPECT_EQ(p.id.size(), 8u);
        EXPECT_EQ(p.secret.size(), 32u);
        EXPECT_TRUE(server::SecureToken::isAlphanumeric(p.id)) << p.id;
        EXPECT_TRUE(server::SecureToken::isAlphanumeric(p.secret));
        // Only a hash of the secret is kept.
        EXPECT_EQ(store().secretHash(p.id), server::SecureToken::sha256Hex(p.secret));
    }
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a.secret, b.secret);

    // Known players keep their id; the secret is never sent again.
    for (const auto& path : {kCheck, kAppList, kPushGet}) {
        const ApiAnswer again = api().call(path, {}, a);
        ASSERT_EQ(again.status, 200) << path;
        EXPECT_EQ(again.body["content"]["user_id"], a.id) << path;
        EXPECT_FALSE(again.body["content"].contains("user_secret")) << path;
    }
    // Three more calls by a known player add nobody: still just a and b.
    EXPECT_EQ(store().users().size(), 2u);
    EXPECT_EQ(server_->log().find(a.secret), std::string::npos) << "a secret was logged";
}

TEST_P(ApiServerTest, AnIdTheServerForgotStartsAfreshAtTheCheckOnly) {
    // The id has the length and alphabet of a real one, so it is refused for being unknown and not
    // for its form.
    const Player ghost{"Zz9Zz9Zz", "whatever"};
    for (const auto& path : {kAppList, kPushGet, kPresent, kInvite}) {
        // One body serves all four paths by carrying the parameters of each. Neither present 1 nor
        // player "x" exists, which would be a 404 for a known player, so the 403 shows that the
        // player is checked first.
        expectRefusal(api().call(path, {{"present_id", "1"}, {"to_user_id", "x"}}, ghost), 403,
                      path);
    }
    // The check is where a game gets its identity, so here an unknown id is answered with a new id
    // and a new secret in place of a refusal.
    const ApiAnswer check = api().call(kCheck, {}, ghost);
    ASSERT_EQ(check.status, 200);
    const std::string fresh = check.body["content"]["user_id"];
    EXPECT_NE(fresh, ghost.id);
    EXPECT_EQ(check.body["content"]["user_secret"].get<std::string>().size(), 32u);
}

TEST_P(ApiServerTest, AUserIdWithoutItsSecretIsRefusedAndChangesNothing) {
    const Player victim = api().newPlayer();
    const Player other = api().newPlayer();
    // Gives the victim something to lose: a shared present (the empty owner means everyone) and a
    // push present of their own. With the right secret the calls below would pay out.
    const std::int64_t gift = store().addPresent(present("Gift", 50), "");
    store().addPushPresent(victim.id, 100);

    // The last case has the whole real secret at its start, so a comparison that stopped at the
    // stored length would let it through.
    const std::vector<std::pair<const char*, Player>> impostors = {
        {"no secret", {victim.id, ""}},
        {"wrong secret", {victim.id, std::string(32, 'A')}},
        {"another player's secret", {victim.id, other.secret}},
        {"secret with one more character", {victim.id, victim.secret + "x"}},
    };
    for (const auto& [what, impostor] : impostors) {
        for (const auto& path : {kAppList, kCheck, kPushGet, kPresent, kInvite}) {
            // The parameters name a real present and a real other player, so nothing but the
            // secret stands in the way of a grant.
            const ApiAnswer a = api().call(
                path, {{"present_id", std::to_string(gift)}, {"to_user_id", other.id}}, impostor);
            expectRefusal(a, 403, path + ": " + what);
        }
    }
    // Calls that act for a player need one.
    for (const auto& path : {kPushGet, kPresent, kInvite})
        expectRefusal(api().call(path, {{"present_id", "1"}, {"to_user_id", other.id}}), 403,
                      path + " without a player");

    // After 20 refused calls in the victim's name the push present still waits, the gift is still
    // listed, and no player has a claim or an inviter.
    EXPECT_TRUE(pushWaiting(victim));
    EXPECT_EQ(listedPresents(victim), std::vector<std::int64_t>{gift});
    for (const auto& u : store().users()) {
        EXPECT_EQ(u.claims, 0) << u.id;
        EXPECT_EQ(u.invitedBy, "") << u.id;
    }
}

TEST_P(ApiServerTest, APresentPaysOncePerPlayer) {
    const Player a = api().newPlayer();
    const Player b = api().newPlayer();
    const std::int64_t gift = store().addPresent(present("Gift", 50), "");
    const std::int64_t other = store().addPresent(present("Other", 5), "");

    const ApiAnswer first = claim(gift, a);
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.body["content"]["present"]["present_num"], 50);
    expectRefusal(claim(gift, a), 409, "second claim");
    EXPECT_EQ(claim(gift, b).status, 200) << "another player still gets it";

    EXPECT_EQ(listedPresents(a), std::vector<std::int64_t>{other});
    EXPECT_EQ(listedPresents(b), std::vector<std::int64_t>{other});
    // A well-formed number without a present is a 404; the texts below are not valid ids at all
    // and get a 400.
    expectRefusal(claim(9999, a), 404, "unknown present");
    // The whole text must be a number: neither trailing letters nor a leading space is skipped.
    // The last one has 20 digits, more than a 64-bit integer holds (about 9.2e18), and must be
    // refused, not wrapped or cut to some other id.
    for (const char* bad : {"", "abc", "1x", " 1", "99999999999999999999"}) {
        expectRefusal(api().call(kPresent, {{"present_id", bad}}, a), 400, bad);
    }
    expectRefusal(api().call(kPresent, {}, a), 400, "no present_id");
}

TEST_P(ApiServerTest, ConcurrentClaimsPayOnce) {
    const Player p = api().newPlayer();
    const std::int64_t gift = store().addPresent(present("Gift", 50), "");
    store().addPushPresent("", 100);

    constexpr int kClients = 24;
    // Counted in atomics because all threads add to them. Winners and losers are counted apart, so
    // that the sums also show that every client got one of the two expected answers.
    std::atomic<int> presentsPaid{0}, presentsRefused{0}, pushesPaid{0}, pushesRefused{0};
    std::vector<std::thread> threads;
    // Holds the threads back until all 24 exist; otherwise the first could be done before the last
    // starts and the claims would hardly overlap.
    std::atomic<bool> go{false};
    for (int i = 0; i < kClients; ++i) {
        threads.emplace_back([&] {
            // Each thread has a client of its own, built before the wait so that its setup does
            // not spread out the claims. The captured locals outlive the threads because all are
            // joined below.
            ApiTestClient client(server_->port(), LocalApiServer::kDevelopmentKey);
            while (!go) std::this_thread::yield();
            const ApiAnswer c = client.call(kPresent, {{"present_id", std::to_string(gift)}}, p);
            EXPECT_TRUE(c.status == 200 || c.status == 409) << c.status;
            (c.status == 200 ? presentsPaid : presentsRefused)++;
            // Unlike a present claim, a push request with nothing left to grant is still a 200;
            // is_gettable tells the one winner from the others.
            const ApiAnswer g = client.call(kPushGet, {}, p);
            EXPECT_EQ(g.status, 200);
            (g.body["content"]["present"]["is_gettable"] == true ? pushesPaid : pushesRefused)++;
        });
    }
    go = true;
    for (auto& t : threads) t.join();
    EXPECT_EQ(presentsPaid, 1);
    EXPECT_EQ(presentsRefused, kClients - 1);
    EXPECT_EQ(pushesPaid, 1);
    EXPECT_EQ(pushesRefused, kClients - 1);
    // The count takes in both kinds of grant: one present and one push present make 2. The test
    // has a single player, so index 0 is p.
    EXPECT_EQ(store().users().at(0).claims, 2);
}

TEST_P(ApiServerTest, PushPresentsWaitForTheirPlayerAndAreGrantedOnce) {
    const Player a = api().newPlayer();
    const Player b = api().newPlayer();
    // The order matters: a has 10 and then 20 waiting, while b and late have only the shared 20.
    // The shared one is added before late exists, to show that it reaches players who join
    // afterwards.
    store().addPushPresent(a.id, 10);
    store().addPushPresent("", 20);  // every player, also those who come later
    const Player late = api().newPlayer();

    // The auto return type copies the JSON out of the temporary answer, so the result stays valid
    // after the call.
    auto check = [&](const Player& p) { return api().call(kCheck, {}, p).body["content"]; };
    auto get = [&](const Player& p) { return api().call(kPushGet, {}, p).body["content"]; };
    EXPECT_EQ(check(a)["present"]["num"], 10) << "the oldest waiting one first";
    EXPECT_EQ(check(a)["present"]["num"], 10) << "a check grants nothing";
    EXPECT_EQ(check(b)["present"]["num"], 20);
    EXPECT_EQ(check(late)["present"]["num"], 20);

    const auto first = get(a);
    EXPECT_EQ(first["present"]["is_gettable"], true);
    EXPECT_EQ(first["present"]["num"], 10);
    EXPECT_EQ(check(a)["present"]["num"], 20);
    EXPECT_EQ(get(a)["present"]["num"], 20);
    // With both granted, the answer keeps its shape with is_gettable false and num 0.
    const auto none = get(a);
    EXPECT_EQ(none["present"]["is_gettable"], false);
    EXPECT_EQ(none["present"]["num"], 0);
    EXPECT_EQ(check(a)["present"]["is_gettable"], false);
    EXPECT_EQ(get(late)["present"]["num"], 20) << "another player's grant is their own";
}

TEST_P(ApiServerTest, AnInvitationIdIsRedeemedOnceAndRewardsTheInviter) {
    const Player inviter = api().newPlayer();
    const Player invitee = api().newPlayer();
    const Player third = api().newPlayer();
    auto redeem = [&](const Player& p, const std::string& id) {
        return api().call(kInvite, {{"to_user_id", id}}, p);
    };

    // These run before the valid redemption, which must still succeed afterwards: a refused
    // attempt does not use up the invitee's one redemption. The smuggled parameter must stay part
    // of the id; split at the "&", it would leave the inviter's real id and be granted. The last
    // id is the inviter's with a space added, which is not trimmed.
    const std::vector<std::tuple<const char*, std::string, int>> refused = {
        {"own id", invitee.id, 409},
        {"unknown id", "NoSuchId", 404},
        {"empty id", "", 400},
        {"id with a smuggled parameter", inviter.id + "&user_id=" + third.id, 404},
        {"id in another case", std::string(inviter.id).append(1, ' '), 404},
    };
    for (const auto& [what, id, status] : refused) expectRefusal(redeem(invitee, id), status, what);

    const ApiAnswer ok = redeem(invitee, inviter.id);
    ASSERT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body["content"]["present"]["present_Num"], 50);
    EXPECT_FALSE(ok.body["content"]["present"].value("present_name", "").empty());
    EXPECT_FALSE(ok.body["content"]["present"].value("present_name_ja", "").empty());
    // An invitee has one redemption in all, so the inviter's id again and a different player's id
    // are refused alike.
    expectRefusal(redeem(invitee, inviter.id), 409, "the same id again");
    expectRefusal(redeem(invitee, third.id), 409, "a second id");

    // The inviter finds a present of their own; nobody else sees or can claim it.
    const auto inviterList = listedPresents(inviter);
    ASSERT_EQ(inviterList.size(), 1u);
    EXPECT_TRUE(listedPresents(invitee).empty());
    EXPECT_TRUE(listedPresents(third).empty());
    EXPECT_TRUE(listedPresents({}).empty()) << "the shared list";
    // A present meant for another player is answered just like an id that does not exist.
    expectRefusal(claim(inviterList[0], third), 404, "someone else's present");
    const ApiAnswer paid = claim(inviterList[0], inviter);
    EXPECT_EQ(paid.status, 200);
    EXPECT_EQ(paid.body["content"]["present"]["present_num"], 50);

    // The inviter may still redeem someone else's id, once.
    EXPECT_EQ(redeem(inviter, third.id).status, 200);
    // The chain is invitee to inviter to third: each redemption sets invitedBy on the one who
    // redeems, and third, who redeemed nothing, keeps it empty.
    for (const auto& u : store().users()) {
        const std::string expected = u.id == invitee.id   ? inviter.id
                                     : u.id == inviter.id ? third.id
                                                          : "";
        EXPECT_EQ(u.invitedBy, expected) << u.id;
    }
}

// The copies carry no claim id, so they compete as separate redemptions: one gets the 200, and the
// inviter's reward must be added once with it, not once per attempt.
TEST_P(ApiServerTest, ConcurrentRedemptionsLeaveOnePresent) {
    const Player inviter = api().newPlayer();
    const Player invitee = api().newPlayer();
    std::atomic<int> granted{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i) {
        threads.emplace_back([&] {
            ApiTestClient client(server_->port(), LocalApiServer::kDevelopmentKey);
            if (client.call(kInvite, {{"to_user_id", inviter.id}}, invitee).status == 200)
                ++granted;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(listedPresents(inviter).size(), 1u);
}

TEST_P(ApiServerTest, BadRequestsGetClearJsonRefusals) {
    const httplib::Headers key = {{"APIKEY", LocalApiServer::kDevelopmentKey}};
    expectRefusal(api().raw("/users/present/nothing", "app_name=Embervale&", key), 404,
                  "unknown path");
    expectRefusal(api().raw("/masterdata/app2app/iOS", "app_name=Embervale&", key), 404,
                  "another platform's list");
    // The escape lacks its second hex digit. In the next case the escape is complete, but the byte
    // FF cannot occur in UTF-8.
    expectRefusal(api().raw(kCheck, "app_name=Embervale%2&", key), 400, "broken escape");
    expectRefusal(api().raw(kCheck, "app_name=%FF&", key), 400, "not UTF-8");
    expectRefusal(api().raw(kCheck, "user_id=&", key), 400, "no app_name");
    expectRefusal(api().raw(kCheck, std::string(9000, 'a'), key), 413, "oversized body");
    // The escapes decode to a line feed after "/x" and a CR LF at the end. Written to the log as
    // they are, they would start a new line that looks like the server's own.
    expectRefusal(api().raw("/x%0Aembervale-server: forged%0D%0A", "app_name=Embervale&", key), 404,
                  "a path with line breaks");
    EXPECT_EQ(server_->log().find("\nembervale-server: forged"), std::string::npos)
        << server_->log();
    // Each of the three control characters is logged as "?", one after "/x" and two at the end, so
    // the entry stays on one line.
    EXPECT_NE(server_->log().find("/x?embervale-server: forged??"), std::string::npos)
        << server_->log();

    httplib::Client http("127.0.0.1", server_->port());
    // The path exists but does not take GET, so the answer is 405 and not 404. The result is empty
    // if no response came, hence the ASSERT before it is used.
    auto get = http.Get(kCheck.c_str(), key);
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 405);
    EXPECT_NE(get->body.find("error_message"), std::string::npos);
    // Several of the requests went to the check, which creates players, yet none was created by a
    // refused one.
    EXPECT_TRUE(store().users().empty());
}

TEST_P(ApiServerTest, TheOfferListNamesIconsThatAreServed) {
    // The lengths are given because the second part begins with a zero byte, where a plain C
    // string would end. The store has to keep icons as binary data for the body to come back
    // equal.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\1\2rest", 7);
    const std::int64_t withIcon =
        store().addApp({0, "StarHarbor", "スターハーバー", "net.example.sh", "123", 30, true}, png);
    store().addApp({0, "NoIcon", "NoIcon", "net.example.no", "", 10, false}, "");
    // The apostrophe would end an SQL string literal early if the name were pasted into the
    // statement, so it has to come back unchanged.
    const std::int64_t gift = store().addPresent({0, "O'Brien's gift", "贈り物", 50, 2}, "");

    const ApiAnswer anonymous = api().call(kAppList);
    ASSERT_EQ(anonymous.status, 200);
    const auto& content = anonymous.body["content"];
    EXPECT_FALSE(content.contains("user_id")) << "listing creates no player";
    ASSERT_EQ(content["app2apps"].size(), 2u);
    const auto& app = content["app2apps"][0];
    EXPECT_EQ(app["app_name"], "StarHarbor");
    EXPECT_EQ(app["app_name_ja"], "スターハーバー");
    EXPECT_EQ(app["packageName"], "net.example.sh");
    EXPECT_EQ(app["app_id"], "123");
    EXPECT_EQ(app["presentNum"], 30);
    EXPECT_EQ(content["app2apps"][1]["icon_url"], "");
    ASSERT_EQ(content["presents"].size(), 1u);
    EXPECT_EQ(content["presents"][0]["present_id"], gift);
    EXPECT_EQ(content["presents"][0]["present_name"], "O'Brien's gift");
    EXPECT_EQ(content["presents"][0]["present_type"], 2);

    const std::string url = app["icon_url"];
    const std::string root = server_->rootUrl();
    // Matches only at position 0. It is an ASSERT because the append below starts at root.size()
    // and would throw if the URL were shorter than that.
    ASSERT_EQ(url.rfind(root, 0), 0u) << url;
    httplib::Client http("127.0.0.1", server_->port());
    // The root ends in a slash, so one is put back: with root cut off, "icons/1.png" becomes
    // "/icons/1.png".
    const std::string path = std::string("/").append(url, root.size());
    auto icon = http.Get(path.c_str());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->status, 200);
    EXPECT_EQ(icon->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(icon->body, png);
    EXPECT_EQ(url, root + "icons/" + std::to_string(withIcon) + ".png");
    for (const char* missing : {"/icons/2.png", "/icons/999.png", "/icons/x.png"}) {
        auto res = http.Get(missing);
        ASSERT_TRUE(res) << missing;
        EXPECT_EQ(res->status, 404) << missing;
    }
}

// A claim that names the claim id of a grant the player already has is that claim again: the
// original grant is answered and nothing more is paid. Another id for the same present is
// still refused, and so is an id reused for a different claim.
TEST_P(ApiServerTest, ARepeatedClaimIdAnswersTheOriginalGrantAndPaysNothingMore) {
    const Player p = api().newPlayer();
    const Player inviter = api().newPlayer();
    const std::int64_t gift = store().addPresent(present("Gift", 50), "");
    const std::int64_t other = store().addPresent(present("Other", 5), "");
    store().addPushPresent(p.id, 30);
    store().addPushPresent(p.id, 70);
    // Four ids of 32 characters. They are shared between present and push claims on purpose, to
    // show that an id stays bound to the claim it was granted for.
    const std::string id1(32, 'a'), id2(32, 'b'), id3(32, 'c'), id4(32, 'd');
    auto claimWith = [&](std::int64_t presentId, const std::string& claimId) {
        return api().call(kPresent,
                          {{"present_id", std::to_string(presentId)}, {"claim_id", claimId}}, p);
    };
    auto pushWith = [&](const std::string& claimId) {
        return api().call(kPushGet, {{"claim_id", claimId}}, p).body["content"]["present"];
    };
    auto redeemWith = [&](const std::string& claimId) {
        return api().call(kInvite, {{"to_user_id", inviter.id}, {"claim_id", claimId}}, p);
    };

    struct Case {
        const char* what;
        // A function and not a stored answer, so that the calls are made one by one in the loop
        // and each case meets the state the ones before it left.
        std::function<ApiAnswer()> call;
        int status;
        std::int64_t jewels;  // present_num of a 200
    };
    // The order is part of the test. id2 is refused for the gift and later accepted for the other
    // present, so a refused claim does not use up its id, while id1 stays tied to the gift.
    const std::vector<Case> presentCases = {
        {"first claim", [&] { return claimWith(gift, id1); }, 200, 50},
        {"the same id again", [&] { return claimWith(gift, id1); }, 200, 50},
        {"and again", [&] { return claimWith(gift, id1); }, 200, 50},
        {"another id (a second device)", [&] { return claimWith(gift, id2); }, 409, 0},
        {"no id (an old game)", [&] { return claim(gift, p); }, 409, 0},
        {"the id of the gift for another present", [&] { return claimWith(other, id1); }, 409, 0},
        {"the other present with its own id", [&] { return claimWith(other, id2); }, 200, 5},
    };
    for (const Case& c : presentCases) {
        const ApiAnswer a = c.call();
        EXPECT_EQ(a.status, c.status) << c.what << " " << a.body.dump();
        if (c.status == 200) {
            EXPECT_EQ(a.body["content"]["present"]["present_num"], c.jewels) << c.what;
        } else {
            expectRefusal(a, c.status, c.what);
        }
    }

    // Push presents: the repeat answers the grant it made, the next id gets the next one.
    EXPECT_EQ(pushWith(id3)["num"], 30);
    EXPECT_EQ(pushWith(id3)["num"], 30) << "repeat";
    EXPECT_EQ(pushWith(id3)["is_gettable"], true) << "repeat";
    EXPECT_EQ(pushWith(id1)["is_gettable"], false) << "an id of a present claim";
    EXPECT_EQ(pushWith(id4)["num"], 70);
    EXPECT_EQ(pushWith("e")["is_gettable"], false) << "nothing left";

    // Invitations: the repeat is the same 200, a second redemption with another id is refused.
    const std::string invite(32, 'f');
    const ApiAnswer redeemed = redeemWith(invite);
    ASSERT_EQ(redeemed.status, 200);
    const ApiAnswer again = redeemWith(invite);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body["content"]["present"]["present_Num"],
              redeemed.body["content"]["present"]["present_Num"]);
    expectRefusal(redeemWith(std::string(32, 'g')), 409, "a second redemption");
    // p's claims take the shared presents off p's list only, so the inviter still sees both; a
    // third reward-like entry would mean that the repeated redemption had paid again.
    EXPECT_EQ(listedPresents(inviter).size(), 3u) << "the two shared ones and one reward";

    // Paid: two presents and two push presents, whatever the repeats.
    for (const auto& u : store().users()) {
        if (u.id == p.id) {
            // Gift, other, 30 and 70 make 4. The redemption is not part of this count.
            EXPECT_EQ(u.claims, 4) << u.id;
        }
    }
    // A claim id with a space, punctuation such as ";" or non-ASCII bytes is a bad request,
    // refused with 400 before the present is looked at.
    for (const char* bad : {"has space", "x;DROP", "\xC3\xA9t\xC3\xA9"}) {
        expectRefusal(api().call(kPresent, {{"present_id", "1"}, {"claim_id", bad}}, p), 400, bad);
    }
    expectRefusal(
        api().call(kPresent, {{"present_id", "1"}, {"claim_id", std::string(65, 'x')}}, p), 400,
        "65 characters");
}

// A game whose answer was lost presses again while its first claim may still be running: every
// copy with the one claim id is answered with the grant, and it is paid once.
TEST_P(ApiServerTest, ConcurrentCopiesOfOneClaimAreAllAnsweredWithItsGrant) {
    const Player p = api().newPlayer();
    const std::int64_t gift = store().addPresent(present("Gift", 50), "");
    std::atomic<int> granted{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i) {
        threads.emplace_back([&] {
            ApiTestClient client(server_->port(), LocalApiServer::kDevelopmentKey);
            const ApiAnswer a = client.call(
                kPresent, {{"present_id", std::to_string(gift)}, {"claim_id", "one-claim"}}, p);
            // Status and amount are both checked: a copy that came too late to be paid must still
            // see the original 50, not an empty success.
            if (a.status == 200 && a.body["content"]["present"]["present_num"] == 50) ++granted;
        });
    }
    for (auto& t : threads) t.join();
    // All 16 are answered but only one claim is recorded. Without the shared claim id, 15 of them
    // would have got a 409.
    EXPECT_EQ(granted, 16);
    EXPECT_EQ(store().users().at(0).claims, 1);
}

// Beyond the cap of invitation presents per inviter, the redemption still pays the new player
// and counts as their one redemption; the inviter just gets no further present.
TEST_P(ApiServerTest, InvitationPresentsStopAtTheInvitersCap) {
    struct Case {
        const char* what;
        // The first number is the cap per day, the second the cap in total, and 0 means no cap:
        // {2, 0} still lets two presents through. With {3, 2} the total is reached first.
        server::InvitationLimits limits;
    };
    for (const Case& c :
         {Case{"per day", {2, 0}}, Case{"in total", {0, 2}}, Case{"the lower of both", {3, 2}}}) {
        // Every case gets a new server and an empty database, so presents counted under one cap do
        // not carry over to the next.
        startServer([&](server::ApiServerConfig& config) { config.invitationPresents = c.limits; });
        // An ASSERT inside startServer returns only from startServer, so the test has to stop by
        // itself; api() would otherwise use a null client.
        if (HasFatalFailure()) return;
        const Player inviter = api().newPlayer();
        for (int i = 0; i < 4; ++i) {
            const Player invitee = api().newPlayer();
            const ApiAnswer a = api().call(kInvite, {{"to_user_id", inviter.id}}, invitee);
            EXPECT_EQ(a.status, 200) << c.what << " redemption " << i;
            EXPECT_EQ(a.body["content"]["present"]["present_Num"], 50) << c.what;
            // Checked for all four invitees, including the two whose redemption brought the
            // inviter nothing: these are used up as well.
            expectRefusal(api().call(kInvite, {{"to_user_id", inviter.id}}, invitee), 409,
                          "the same invitee again");
        }
        // Four redemptions, two presents. The new database has no shared presents, so the list
        // holds rewards only.
        EXPECT_EQ(listedPresents(inviter).size(), 2u) << c.what;
        int invited = 0;
        // Adds 1 for each player whose inviter this is, and it reaches 4 although only two
        // presents were given.
        for (const auto& u : store().users()) invited += u.invitedBy == inviter.id;
        EXPECT_EQ(invited, 4) << c.what;
        EXPECT_NE(server_->log().find("inviter " + inviter.id), std::string::npos)
            << c.what << ": the withheld present is logged\n"
            << server_->log();
    }
}

// databaseFor compares these values, and only the exact text "postgresql" selects the cluster. The
// lambda uses them as test name suffixes in place of an index, so a new value must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Stores, ApiServerTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
