// The server calls against canned answers of a loopback server: what the app list, the
// push-present check and the icon download store, what they leave alone when the answer is
// missing, failed or garbled, and the two text helpers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <thread>

#include "app/AppDelegate.h"
#include "app/GameController.h"
#include "data/AppToApp.h"
#include "data/AppToAppManager.h"
#include "data/GameModel.h"
#include "data/Present.h"
#include "data/PresentManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/io/UserDefault.h"
#include "engine/net/HttpClient.h"
#include "menu/MenuScene.h"
#include "support/OnlineFixture.h"
#include "support/ScriptedApiServer.h"
#include "support/TestFiles.h"
#include "support/TestPictures.h"

namespace {

namespace fs = std::filesystem;
using testsupport::OnlineFixture;

// The singleton outlives a single test, so each test resets what it depends on through the
// fixture, the settings store and the scripted answers rather than through a new controller.
GameController* controller() { return GameController::sharedInstance(); }

using testsupport::readText;

// A loopback API server whose answers the test sets per path; it counts icon downloads.
class ServerRequestsTest : public OnlineFixture {
  protected:
    using Answer = test::ScriptedApiServer::Answer;

    void SetUp() override {
        OnlineFixture::SetUp();
        // The icon route needs a handler of its own because the scripted paths return a fixed
        // answer per path. The handler runs on the server's thread and reads iconBytes when a
        // request comes in, so the bytes may be filled in after start(), as long as that is before
        // the first list is asked for.
        server.http().server().Get(R"(/icons/(.+))",
                                   [this](const httplib::Request& req, httplib::Response& res) {
                                       ++iconRequests;
                                       // The first group of the pattern is all that follows
                                       // "/icons/", for example "30.png" for the app made with 30
                                       // jewels.
                                       lastIcon = req.matches[1];
                                       res.set_content(iconBytes, "image/png");
                                   });
        // A fatal failure here ends SetUp, and googletest then skips the test body, so no test
        // runs against a server that did not come up.
        ASSERT_TRUE(server.start());
        pointApiAt(server.url("/"));
        // A half-transparent picture: the saved icon must have no alpha channel.
        const std::string picture = dataDir() + "src/icon.png";
        // The green value rises with x so that the picture is not one flat colour. The largest is
        // 7 * 30 = 210, which still fits a uint8_t; a wider picture would wrap around from x = 9
        // on.
        testsupport::writePng(picture, 8, 8, [](int x, int) {
            return eng::Color4B(200, static_cast<uint8_t>(x * 30), 40, 128);
        });
        iconBytes = readText(picture);
    }

    void answer(const std::string& path, Answer a) { server.answer(path, std::move(a)); }

    // Wraps the two fragments in the envelope the controller reads. Both are pasted in as they
    // are: several entries must already be joined by commas, and an empty text gives an empty
    // array. Nothing is escaped, so a name with a double quote or a backslash would break the
    // JSON.
    std::string appList(const std::string& apps, const std::string& presents) const {
        return R"({"content":{"user_id":"Ab3dE6gH","app2apps":[)" + apps + R"(],"presents":[)" +
               presents + "]}}";
    }
    // The jewel count also serves as the app's identity: app("MoonMiner", 20) gets the package
    // net.example.20, the app id "id20", the icon /icons/20.png and a presentNum of 20. Two apps
    // in one list therefore need different counts, or they share all of these.
    std::string app(const std::string& name, int jewels) const {
        return R"({"app_name":")" + name + R"(","app_name_ja":")" + name +
               R"(-ja","packageName":"net.example.)" + std::to_string(jewels) +
               R"(","app_id":"id)" + std::to_string(jewels) + R"(","icon_url":")" +
               server.url("/icons/") + std::to_string(jewels) + R"(.png","presentNum":)" +
               std::to_string(jewels) + "}";
    }
    // The id goes out as a JSON number, although the tests later look the present up by its text,
    // such as "8".
    static std::string present(int id, const std::string& name, const std::string& nameJa,
                               int jewels) {
        return R"({"present_id":)" + std::to_string(id) + R"(,"present_name":")" + name +
               R"(","present_name_ja":")" + nameJa + R"(","present_num":)" +
               std::to_string(jewels) + R"(,"present_type":2})";
    }

    // Both counters ask a newly created manager for all its rows, so a check after a request does
    // not depend on a list that was fetched before it.
    static size_t offerRows() { return AppToAppManager::create()->selectAll()->count(); }
    static size_t presentRows() { return PresentManager::create()->selectAll()->count(); }

    // The two paths are the ones the tests here give answers to. The icons are served by the
    // separate handler added in SetUp.
    test::ScriptedApiServer server{{"/masterdata/app2app/Android", "/users/present/check"}};
    // Atomic because the server's thread adds to it while the test's thread reads it.
    std::atomic<int> iconRequests{0};
    std::string lastIcon;
    std::string iconBytes;
};

// Runs the same list twice. The first pass must store two offers and three presents and fetch two
// icons; the second must leave all three counts where they were, which shows that rows are matched
// with stored ones and that an icon file already present is not asked for again.
TEST_F(ServerRequestsTest, TheFirstListInsertsFiveRowsAndTheSecondNothing) {
    // The present with id 8 has an apostrophe in both names, so one entry shows that the plain
    // name is converted and the Japanese one is not.
    const std::string body = appList(app("StarHarbor", 30) + "," + app("MoonMiner", 20),
                                     present(7, "Launch gift", "ja7", 50) + "," +
                                         present(8, "Tom's gift", "トムの'ギフト", 10) + "," +
                                         present(9, "Third", "ja9", 5));
    answer("/masterdata/app2app/Android", {200, body});
    controller()->requestAppToApp();
    // The request only starts the call. Rows, names and icon count may be read only after this
    // wait, which has to cover the icon downloads that the list's answer sets off as well.
    ASSERT_TRUE(awaitNetwork());
    EXPECT_EQ(offerRows(), 2u);
    EXPECT_EQ(presentRows(), 3u);
    EXPECT_EQ(eng::UserDefault::getInstance()->getStringForKey("user_id"), "Ab3dE6gH");
    // An apostrophe becomes the right single quotation mark in the plain name only.
    Present* tom = GameModel::getPresents()->objectAt<Present>(1);
    // Index 1 is the second present of the answer, so this lookup also relies on the presents
    // coming back in the order the server listed them.
    ASSERT_NE(tom, nullptr);
    EXPECT_EQ(tom->getPresentStr()->str(), "Tom\xE2\x80\x99s gift");
    EXPECT_EQ(tom->getPresentStrJa()->str(), "トムの'ギフト");
    EXPECT_EQ(GameModel::getPresentNum("8"), 10);
    EXPECT_EQ(GameModel::getAppId("MoonMiner"), "id20");
    EXPECT_EQ(iconRequests.load(), 2);

    // The icons are kept as RGB PNG files (colour type 2 in the header).
    for (const char* name : {"StarHarbor", "MoonMiner"}) {
        const std::string png = readText(GameController::appIconPath(name));
        // The check guards the read of png[25] below: a missing or cut-off file would otherwise be
        // indexed past its end. ASSERT is used for that reason, as EXPECT would go on.
        ASSERT_GT(png.size(), 26u) << name;
        // The letters start at offset 1, because the first byte of a PNG signature is not a
        // letter.
        EXPECT_EQ(png.substr(1, 3), "PNG");
        // The colour type sits at offset 25: 8 bytes of signature, 4 of length, 4 of chunk type, 4
        // of width, 4 of height and 1 of bit depth come before it. Type 6 would be RGB with alpha.
        EXPECT_EQ(static_cast<int>(png[25]), 2) << name << " is not saved as RGB";
    }

    // The same list again: no new row, no download of an icon that is there already.
    controller()->requestAppToApp();
    ASSERT_TRUE(awaitNetwork());
    EXPECT_EQ(offerRows(), 2u);
    EXPECT_EQ(presentRows(), 3u);
    EXPECT_EQ(iconRequests.load(), 2);
}

// An app's name becomes part of its icon's file name, so a name that is no plain file name must
// give an empty path, and with it no download. The offer is kept all the same, since the name does
// no harm in a table.
TEST_F(ServerRequestsTest, AnAppNameThatCouldLeaveTheDirectoryNamesNoIconFile) {
    // The names cover a step to the parent, the two directory entries every folder has, a
    // separator inside, an absolute path, and 300 characters, which is more than the 255 bytes
    // common file systems allow for one name.
    const std::vector<std::string> hostile = {"../escape", ".",    "..",
                                              "a/b",       "/abs", std::string(300, 'x')};
    std::string apps;
    // The counts run from 1 to 6, so each app gets an id of its own, "id1" to "id6". The comma
    // goes before every entry but the first.
    for (size_t i = 0; i < hostile.size(); ++i)
        apps.append(i ? "," : "").append(app(hostile[i], static_cast<int>(i + 1)));
    answer("/masterdata/app2app/Android", {200, appList(apps, "")});
    controller()->requestAppToApp();
    ASSERT_TRUE(awaitNetwork());
    EXPECT_EQ(iconRequests.load(), 0);
    // dataDir() ends in a slash, so the first parent_path() only drops that slash and the second
    // one goes up a level: "/tmp/x/" becomes "/tmp/x" and then "/tmp".
    EXPECT_FALSE(fs::exists(fs::path(dataDir()).parent_path().parent_path() / "escape.png"));
    // The loop variable must stay a reference: the id expected below is worked out from the
    // element's address within the vector. "/abs" is at position 4, which gives "id5"; a copy
    // would have an unrelated address.
    for (const std::string& name : hostile) {
        EXPECT_EQ(GameController::appIconPath(name), "") << name;
        // The offer itself is stored with its name as it came.
        EXPECT_EQ(GameModel::getAppId(name.c_str()),
                  "id" + std::to_string(&name - hostile.data() + 1));
    }
    size_t files = 0;
    // rfind with a start position of 0 can match only at the beginning, so this is a test for the
    // prefix. The result counts as 0 or 1 and is added up.
    for (const auto& entry : fs::directory_iterator(dataDir()))
        files += entry.path().filename().string().rfind("AppToAppIcon_", 0) == 0;
    EXPECT_EQ(files, 0u);
}

// One unusable answer to the app list request. The name becomes part of the test's name, so it may
// hold only letters, digits and underscores.
struct FaultCase {
    const char* name;
    int status;
    std::string body;
};
// Lets googletest print the case's name in a failure message instead of the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const FaultCase& c) { return out << c.name; }

// Inheriting the fixture gives each case its own SetUp, and so a server and stored data that no
// earlier case has filled.
class AppListFaultTest : public ServerRequestsTest,
                         public ::testing::WithParamInterface<FaultCase> {};

// The fixture starts with empty tables and no user id, so zero rows and an empty text mean that
// nothing was written. Both tables and the id are checked because a single answer feeds all three.
TEST_P(AppListFaultTest, AFailedOrGarbledListLeavesTheTablesAndTheIdAsTheyWere) {
    answer("/masterdata/app2app/Android", {GetParam().status, GetParam().body});
    controller()->requestAppToApp();
    ASSERT_TRUE(awaitNetwork());
    EXPECT_EQ(offerRows(), 0u);
    EXPECT_EQ(presentRows(), 0u);
    EXPECT_EQ(eng::UserDefault::getInstance()->getStringForKey("user_id"), "");
}

// The cases go from the outside in: a bad status around a readable body, a body that is no JSON,
// JSON without the envelope, members of the wrong kind, and entries that lack a name or an id. In
// the first case only the status 500 speaks against the answer, as its body does carry an id.
INSTANTIATE_TEST_SUITE_P(
    Faults, AppListFaultTest,
    ::testing::Values(
        FaultCase{"serverError", 500,
                  R"({"content":{"user_id":"X","app2apps":[{"app_name":"A"}]}})"},
        FaultCase{"garbage", 200, "<html>oops</html>"}, FaultCase{"empty", 200, ""},
        FaultCase{"noContent", 200, R"({"app2apps":[{"app_name":"A"}]})"},
        FaultCase{"listsOfTheWrongKind", 200,
                  R"({"content":{"app2apps":{"app_name":"A"},"presents":"none"}})"},
        FaultCase{
            "entriesWithoutNames", 200,
            R"({"content":{"app2apps":[{"presentNum":5},7],"presents":[{"present_name":"x"}]}})"},
        // A present never takes jewels away: an offer or present of a negative count is garbled.
        FaultCase{
            "negativeJewels", 200,
            R"({"content":{"app2apps":[{"app_name":"A","packageName":"p","presentNum":-500}],)"
            R"("presents":[{"present_id":7,"present_name":"x","present_num":-1000}]}})"}),
    [](const auto& info) { return std::string(info.param.name); });

// One answer to the push present check, with the value "PushPresent" must have afterwards.
struct CheckCase {
    const char* name;
    int status;
    std::string body;
    int64_t pushPresent;  // starting from 5
};
std::ostream& operator<<(std::ostream& out, const CheckCase& c) { return out << c.name; }

class PushCheckTest : public ServerRequestsTest, public ::testing::WithParamInterface<CheckCase> {};

// Starting from 5 keeps three outcomes apart: the count from the answer when there is an offer, 0
// when the answer says there is none, and still 5 when the answer says nothing usable.
TEST_P(PushCheckTest, OnlyTheLiteralTrueOffersThePushPresent) {
    GameModel::setSPValue("PushPresent", 5);
    answer("/users/present/check", {GetParam().status, GetParam().body});
    controller()->requestPushPresentCheck();
    ASSERT_TRUE(awaitNetwork());
    EXPECT_EQ(GameModel::getSPValue("PushPresent"), GetParam().pushPresent);
}

// A present object that is there but not offered by the literal true sets 0, which is why the
// number 1 and the text "true" end the offer. A missing present object, garbage or a status of 500
// leaves the 5. A count of -300 is stored as 0, even though it is marked as gettable.
INSTANTIATE_TEST_SUITE_P(
    Answers, PushCheckTest,
    ::testing::Values(
        CheckCase{"gettable", 200, R"({"content":{"present":{"is_gettable":true,"num":100}}})",
                  100},
        CheckCase{"notGettable", 200, R"({"content":{"present":{"is_gettable":false,"num":0}}})",
                  0},
        CheckCase{"one", 200, R"({"content":{"present":{"is_gettable":1,"num":100}}})", 0},
        CheckCase{"text", 200, R"({"content":{"present":{"is_gettable":"true","num":100}}})", 0},
        CheckCase{"negative", 200, R"({"content":{"present":{"is_gettable":true,"num":-300}}})", 0},
        CheckCase{"noPresent", 200, R"({"content":{}})", 5}, CheckCase{"garbage", 200, "{{{{", 5},
        CheckCase{"serverError", 500, R"({"content":{"present":{"is_gettable":true,"num":9}}})",
                  5}),
    [](const auto& info) { return std::string(info.param.name); });

// Two checks in a row: the first answer brings the id with its secret, the second repeats the id
// alone. An answer without a secret must not be taken as an order to clear it.
TEST_F(ServerRequestsTest, TheIdAndItsSecretAreStoredTogetherAndTheSecretIsKeptAfterwards) {
    answer("/users/present/check",
           {200, R"({"content":{"user_id":"Ab3dE6gH","user_secret":"S3cret",)"
                 R"("present":{"is_gettable":false,"num":0}}})"});
    controller()->requestPushPresentCheck();
    ASSERT_TRUE(awaitNetwork());
    // Later answers name the id only; the secret stays, and both are on disk.
    answer("/users/present/check",
           {200, R"({"content":{"user_id":"Ab3dE6gH","present":{"is_gettable":false}}})"});
    controller()->requestPushPresentCheck();
    ASSERT_TRUE(awaitNetwork());
    // Dropping the instance makes the next getInstance() build the store anew, so the two values
    // below come from what was saved and not from memory. A pointer fetched before this line must
    // not be used after it.
    eng::UserDefault::destroyInstance();
    eng::UserDefault* store = eng::UserDefault::getInstance();
    EXPECT_EQ(store->getStringForKey("user_id"), "Ab3dE6gH");
    EXPECT_EQ(store->getStringForKey("user_secret"), "S3cret");
}

// The pair stored before the answer, the pair the answer brings, and the pair that must be stored
// afterwards.
struct IdCase {
    const char* name;
    std::string storedId, storedSecret;  // before the answer
    std::string answerId, answerSecret;  // "" leaves the member out
    std::string id, secret;              // kept afterwards
};
std::ostream& operator<<(std::ostream& out, const IdCase& c) { return out << c.name; }

class StoredIdTest : public ServerRequestsTest, public ::testing::WithParamInterface<IdCase> {};

// The id and the secret are replaced together or not at all. A new id next to the old secret would
// be a pair that the server never handed out.
TEST_P(StoredIdTest, AnIdIsKeptTogetherWithTheSecretThatGoesWithIt) {
    const IdCase& c = GetParam();
    eng::UserDefault* store = eng::UserDefault::getInstance();
    store->setStringForKey("user_id", c.storedId);
    store->setStringForKey("user_secret", c.storedSecret);
    // The present comes first because it is in every body; each optional member can then bring its
    // own leading comma, and the JSON stays valid with one, both or none of them.
    std::string content = R"("present":{"is_gettable":false})";
    if (!c.answerId.empty()) content += R"(,"user_id":")" + c.answerId + "\"";
    if (!c.answerSecret.empty()) content += R"(,"user_secret":")" + c.answerSecret + "\"";
    answer("/users/present/check", {200, "{\"content\":{" + content + "}}"});
    controller()->requestPushPresentCheck();
    ASSERT_TRUE(awaitNetwork());
    EXPECT_EQ(store->getStringForKey("user_id"), c.id);
    EXPECT_EQ(store->getStringForKey("user_secret"), c.secret);
}

// The same id without a secret keeps the secret, while a different id without one is ignored, so
// "Ab3dE6gH" and "Sec" both stay. An overlong secret discards the good id beside it too. "Ab\\ncd"
// reaches the parser as a JSON escape and only there turns into a line break; a raw break would
// make the whole body invalid instead of testing the id.
INSTANTIATE_TEST_SUITE_P(
    Ids, StoredIdTest,
    ::testing::Values(
        IdCase{"firstIdWithSecret", "", "", "NewId123", "Sec", "NewId123", "Sec"},
        IdCase{"firstIdWithoutSecret", "", "", "NewId123", "", "NewId123", ""},
        IdCase{"sameIdNoSecret", "Ab3dE6gH", "Sec", "Ab3dE6gH", "", "Ab3dE6gH", "Sec"},
        IdCase{"newIdWithItsSecret", "Ab3dE6gH", "Sec", "Zz9yX8wV", "New", "Zz9yX8wV", "New"},
        IdCase{"newIdWithoutASecret", "Ab3dE6gH", "Sec", "Zz9yX8wV", "", "Ab3dE6gH", "Sec"},
        IdCase{"noIdInTheAnswer", "Ab3dE6gH", "Sec", "", "", "Ab3dE6gH", "Sec"},
        // Every later call sends them back: one too long for the server's bodies, or holding
        // what no id holds, would have every call refused for good.
        IdCase{"hugeId", "Ab3dE6gH", "Sec", std::string(9000, 'A'), "New", "Ab3dE6gH", "Sec"},
        IdCase{"idWithABreak", "", "", "Ab\\ncd", "New", "", ""},
        IdCase{"idWithAnAmpersand", "", "", "Ab&cd=1", "New", "", ""},
        IdCase{"hugeSecret", "", "", "NewId123", std::string(9000, 's'), "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The client gives up after 500 ms and the server answers after 1500 ms. The late answer is a
// fully valid one, so a client that still took it would set the present to 9 and store the id
// "Late".
TEST_F(ServerRequestsTest, AnAnswerSlowerThanTheClientsTimeOutChangesNothing) {
    eng::HttpClient* http = eng::HttpClient::getInstance();
    // The client is shared by the whole program, so its limits are saved here and must be put back
    // before the test ends.
    const eng::HttpClient::Limits saved = http->getLimits();
    eng::HttpClient::Limits quick = saved;
    quick.requestTimeout = std::chrono::milliseconds(500);
    http->setLimits(quick);
    GameModel::setSPValue("PushPresent", 5);
    answer("/users/present/check",
           {200, R"({"content":{"user_id":"Late","present":{"is_gettable":true,"num":9}}})", 1500});
    controller()->requestPushPresentCheck();
    // The result is kept and asserted only after the limits are restored, since a failing ASSERT
    // returns at once and would leave the short time-out to later tests. A call that timed out
    // still counts as delivered.
    const bool delivered = awaitNetwork();
    http->setLimits(saved);
    ASSERT_TRUE(delivered);
    EXPECT_EQ(GameModel::getSPValue("PushPresent"), 5);
    EXPECT_EQ(eng::UserDefault::getInstance()->getStringForKey("user_id"), "");
}

// Each of the 2000 entries takes well over 100 bytes, so the body exceeds 200,000 bytes against a
// limit of 64 * 1024 = 65,536. It has to be refused whole: neither an offer nor an icon request
// may come from its first part.
TEST_F(ServerRequestsTest, AHugeAnswerIsRefusedByTheClientAndChangesNothing) {
    eng::HttpClient* http = eng::HttpClient::getInstance();
    const eng::HttpClient::Limits saved = http->getLimits();
    eng::HttpClient::Limits small = saved;
    small.maxResponseBytes = 64 * 1024;
    http->setLimits(small);
    std::string apps;
    for (int i = 0; i < 2000; ++i)
        apps.append(i ? "," : "").append(app("App" + std::to_string(i), i));
    answer("/masterdata/app2app/Android", {200, appList(apps, "")});
    controller()->requestAppToApp();
    const bool delivered = awaitNetwork();
    http->setLimits(saved);
    ASSERT_TRUE(delivered);
    EXPECT_EQ(offerRows(), 0u);
    EXPECT_EQ(iconRequests.load(), 0);
}

// Launching the app opens the hub, which sends both requests; going to the background and coming
// back sends both again.
TEST_F(ServerRequestsTest, TheHubAsksForOffersAndThePushPresentOnEntryAndInTheForeground) {
    // The hub's scene factory and foreground hook must be registered before the launch, because
    // the launch is what creates the scene.
    registerMenuHub();
    answer("/users/present/check",
           {200, R"({"content":{"user_id":"Ab3dE6gH","user_secret":"S","present":)"
                 R"({"is_gettable":true,"num":40}}})"});
    answer("/masterdata/app2app/Android", {200, appList("", present(3, "Welcome", "ja", 20))});
    AppDelegate app;
    app.applicationDidFinishLaunching();
    step(1);
    ASSERT_NE(hub(), nullptr);
    ASSERT_TRUE(awaitNetwork());
    EXPECT_EQ(GameModel::getSPValue("PushPresent"), 40);
    EXPECT_EQ(GameModel::getPresents()->count(), 1u);
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    ASSERT_TRUE(awaitNetwork());
    // Two calls per path: one from the entry and one from the return to the foreground.
    EXPECT_EQ(server.calls("/masterdata/app2app/Android"), 2);
    EXPECT_EQ(server.calls("/users/present/check"), 2);
    // The factory and the hook belong to the class and not to the local delegate, so they would
    // still be in force for the next test if they were not taken out here.
    AppDelegate::setHubSceneFactory(nullptr);
    AppDelegate::setHubForegroundHook(typeid(void), nullptr);
}

// Encoding goes byte by byte: the two UTF-8 bytes of one accented letter become "%C3%A9". The
// digits are upper case, and a blank becomes "%20", not "+".
TEST(TextHelpers, UrlEncodeKeepsOnlyTheUnreservedBytes) {
    const std::pair<std::string, std::string> cases[] = {
        {"a b/\xC3\xA9", "a%20b%2F%C3%A9"},
        {"line\nfeed", "line%0Afeed"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"&=+?#%", "%26%3D%2B%3F%23%25"},
        {"", ""},
    };
    for (const auto& [text, encoded] : cases)
        EXPECT_EQ(GameController::sharedInstance()->urlEncode(text), encoded) << text;
}

TEST(TextHelpers, EscapeConvertTurnsEveryApostropheIntoTheRightQuotationMark) {
    // The last literal is split on purpose. A hex escape takes every hex digit that follows, so
    // "\x99" directly before "edge" would swallow the "ed" as well.
    const std::pair<std::string, std::string> cases[] = {
        {"Tom's", "Tom\xE2\x80\x99s"},
        {"''", "\xE2\x80\x99\xE2\x80\x99"},
        {"no quote", "no quote"},
        {"'edge'",
         "\xE2\x80\x99"
         "edge\xE2\x80\x99"},
    };
    // These tests have no fixture, so they bring their own pool for the strings that create() and
    // escapeConvert() autorelease.
    eng::AutoreleasePool::pushPool();
    for (const auto& [text, converted] : cases) {
        eng::String* in = eng::String::create(text);
        eng::String* out = GameController::sharedInstance()->escapeConvert(in);
        ASSERT_NE(out, nullptr);
        // The caller's string must stay as it was, so the result may not be the same object even
        // when there is nothing to replace.
        EXPECT_NE(out, in) << "a new string";
        EXPECT_EQ(out->str(), converted) << text;
    }
    eng::AutoreleasePool::popPool();
}

}  // namespace

// The hub calls the server on every entry; an absent server is warned about once until it
// answers again, so a long offline session does not fill its log with the same two lines.
TEST_F(ServerRequestsTest, AnAbsentServerIsWarnedAboutOnceUntilItAnswersAgain) {
    // The log goes into the test's own data directory, so the counts below see only lines written
    // during this test.
    const std::string logPath = dataDir() + "online.log";
    eng::setLogFile(logPath);
    answer("/masterdata/app2app/Android", {200, appList("", "")});
    answer("/users/present/check", {200, R"({"content":{"present":{"is_gettable":false}}})"});
    // Each round makes both server calls, so an absent server fails twice per round. The ASSERT
    // inside leaves only the lambda, not the test.
    const auto call = [this](const std::string& root) {
        pointApiAt(root);
        controller()->requestAppToApp();
        controller()->requestPushPresentCheck();
        ASSERT_TRUE(awaitNetwork());
    };
    // Reads the whole file again on each use, so it counts all lines up to now. Expected numbers
    // therefore add up over the rounds instead of starting over.
    const auto countLines = [&](const std::string& what) {
        std::istringstream lines(testsupport::readText(logPath));
        int n = 0;
        for (std::string line; std::getline(lines, line);)
            n += line.find(what) != std::string::npos;
        return n;
    };
    const std::string closed = "http://127.0.0.1:9/";  // the discard port: nothing listens
    call(server.url("/"));                             // a known start: the server answers
    call(closed);
    call(closed);
    // Two rounds at the closed port are four failed calls, and still only one error line may
    // appear.
    EXPECT_EQ(countLines(" error : "), 1) << testsupport::readText(logPath);
    EXPECT_EQ(countLines("no API server answers at http://127.0.0.1:9/"), 1);
    call(server.url("/"));
    EXPECT_EQ(countLines("answers again"), 1);
    call(closed);
    // The answer in between has re-armed the warning, so the third closed round adds one line to
    // the first: 1 + 1 = 2.
    EXPECT_EQ(countLines(" error : "), 2) << "warned again after it had answered";
    eng::setLogFile("");
}
