// The treasure screen on a running hub, with canned answers of a loopback server: the list and
// its order, the claims and their alerts, the installed-app reward, the invitation dialog's edit
// box and touch handling, and how a claim without a usable answer (no server, a server fault,
// garbage, a time-out) or an answer after the screen has gone leaves everything as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <thread>

#include "app/GameController.h"
#include "app/GameSettings.h"
#include "data/AppToApp.h"
#include "data/AppToAppManager.h"
#include "data/GameModel.h"
#include "data/LocalizedString.h"
#include "data/Present.h"
#include "data/PresentManager.h"
#include "engine/base/Platform.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/io/UserDefault.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ScrollView.h"
#include "menu/MenuScene.h"
#include "menu/TabBtn.h"
#include "support/LoopbackHttpServer.h"
#include "support/OnlineFixture.h"
#include "support/ScriptedApiServer.h"
#include "support/TestPictures.h"
#include "treasure/AppToAppBtn.h"
#include "treasure/InputLayer.h"
#include "treasure/SettingTeasureLayer.h"

namespace {

using testsupport::OnlineFixture;

// Returns a std::string so that the tests can join labels and numbers with "+", which two plain
// character pointers do not allow.
std::string text(const char* key) { return LocalizedString(key, nullptr); }

// Stores a present as if an earlier list had brought it. The Japanese name gets the suffix "-ja",
// so a test can tell which of the two names is shown. Tests add the rows before they open the
// screen, whose list is built from them.
void addPresentRow(const std::string& id, const std::string& name, int jewels) {
    Present* row = Present::create();
    row->setPresentId(id);
    row->setPresentStr(name);
    row->setPresentStrJa(name + "-ja");
    row->setPresentNum(jewels);
    row->setPresentType(0);
    row->setPresentGettableFlag(1);
    PresentManager::create()->save(row);
}

// Stores an offer that has not been collected yet. The package name is what is compared with the
// installed apps, and the jewel count appears in the row's label.
void addOfferRow(const std::string& name, const std::string& package, int jewels) {
    AppToApp* row = AppToApp::create();
    row->setName(name);
    row->setJaName(name);
    row->setPacakgeName(package);
    row->setAppId("id-" + name);
    row->setPresentNum(jewels);
    row->setGettableFlag(1);
    AppToAppManager::create()->save(row);
}

class TreasureScreenTest : public OnlineFixture {
  protected:
    using Answer = test::ScriptedApiServer::Answer;

    // The id is stored before a test opens the screen, because it is part of the text of the id
    // row.
    void SetUp() override {
        OnlineFixture::SetUp();
        ASSERT_TRUE(server.start());
        pointApiAt(server.url("/"));
        eng::UserDefault::getInstance()->setStringForKey("user_id", "Me123456");
    }

    void answer(const std::string& path, Answer a) { server.answer(path, std::move(a)); }
    std::string bodyOf(const std::string& path) { return server.bodyOf(path); }
    // There is no tab to ask while no hub is running, so a missing tab counts as not enabled.
    bool tabsEnabled() { return tab(kTabBtnStart) && tab(kTabBtnStart)->isEnabled(); }

    // The second argument is the answer for the listed paths that a test has not scripted. Its
    // content is empty, and a check without a present object leaves the offer as it is, so a
    // "PushPresent" set by a test survives opening the screen.
    test::ScriptedApiServer server{
        {"/masterdata/app2app/Android", "/users/present/check", "/users/present/get",
         "/users/get/treasure_present", "/users/invitation/input/user_id"},
        {200, R"({"content":{}})"}};
};

// With "Invitation" at 1 the input row is left out, and with no push present, offers or presents
// only two rows remain. The content is still three rows high, so the height has a lower bound and
// does not simply follow the number of rows.
TEST_F(TreasureScreenTest, TheEmptiestListHoldsTheIdAndBackRowsInThreeRowsOfContent) {
    GameModel::setSPValue("Invitation", 1);
    SettingTeasureLayer* screen = openTreasure();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{text("INVITATION_ID_LBL") + ": Me123456",
                                                    text("MENU_BACK")}));
    auto* view =
        dynamic_cast<eng::ScrollView*>(screen->getChildByTag(SettingTeasureLayer::kTagScroll));
    ASSERT_NE(view, nullptr);
    const float row = eng::Sprite::create("Box_MessageBtn.png")->getContentSize().height;
    EXPECT_FLOAT_EQ(view->getContainer()->getContentSize().height, 3 * row);
    EXPECT_TRUE(tabsEnabled());
}

TEST_F(TreasureScreenTest, RowsRunFromThePushPresentThroughAppsIdInputAndPresentsToBack) {
    // The stored value and the scripted check both say 30, so the row is the same whether the list
    // is built before or after the check's answer arrives.
    GameModel::setSPValue("PushPresent", 30);
    addOfferRow("StarHarbor", "net.example.star", 25);
    addPresentRow("7", "Launch gift", 50);
    addPresentRow("8", "Second gift", 5);
    answer("/users/present/check",
           {200, R"({"content":{"present":{"is_gettable":true,"num":30}}})"});
    ASSERT_NE(openTreasure(), nullptr);
    EXPECT_EQ(rowTexts(),
              (std::vector<std::string>{
                  text("TREASURE_PUSH_PRESENT_PRE") + std::string("30") +
                      text("TREASURE_PUSH_PRESENT_SU"),
                  text("MENU_RECCOMEND_TARNAPP_DL_PREFIX") + std::string("25") +
                      text("MENU_RECCOMEND_TARNAPP_DL_SUFIX"),
                  text("INVITATION_ID_LBL") + ": Me123456", text("INVITATION_ID_INPUT_BTN"),
                  "Launch gift", "Second gift", text("MENU_BACK")}));
}

// Follows a claim from the tap to the payment. The tap takes the list away and locks the tabs, so
// no second claim can start while the first is out; the answer brings the alert, the jewels and
// the list without the claimed row.
TEST_F(TreasureScreenTest, AGrantedPresentPaysOnceAndLeavesTheList) {
    addPresentRow("7", "Launch gift", 50);
    answer("/users/get/treasure_present",
           {200, R"({"content":{"present":{"present_id":7,"present_num":50}}})"});
    ASSERT_NE(openTreasure(), nullptr);
    // Taken after the screen is open and before the tap, so the difference is the claim's doing
    // alone. The checks compare with this value because the starting balance is not part of the
    // test.
    const int64_t before = jewels();
    tapRow("Launch gift");
    EXPECT_TRUE(rowTexts().empty()) << "the list is removed while the claim runs";
    EXPECT_FALSE(tabsEnabled());
    ASSERT_TRUE(awaitNetwork());
    // The claim's own parameters first (the present and the claim's id), then the common ones.
    const std::string body = bodyOf("/users/get/treasure_present");
    // The match is tied to position 0, so it proves that these parameters open the body and not
    // just that they occur in it. The claim's id differs from run to run, so only its key is
    // compared.
    EXPECT_EQ(body.rfind("present_id=7&claim_id=", 0), 0u) << body;
    EXPECT_NE(body.find("&app_name=Embervale&"), std::string::npos) << body;
    // The key ends in the present's id, so claims for different presents keep their ids apart. It
    // is emptied once an answer has come, as a later claim must not reuse it.
    EXPECT_EQ(eng::UserDefault::getInstance()->getStringForKey("claim_id.present.7"), "")
        << "an answered claim's id is not kept";
    EXPECT_EQ(okTreasureAlert(), "Launch gift");
    EXPECT_EQ(jewels(), before + 50);
    EXPECT_EQ(rowWithText("Launch gift"), nullptr);
    EXPECT_TRUE(tabsEnabled());
}

// A 409 with a message is an answer just like a grant: the row goes, because asking again would be
// refused again. The alert shows the server's own words and nothing is paid.
TEST_F(TreasureScreenTest, ARefusedPresentShowsTheServersMessageAndLeavesTheList) {
    addPresentRow("7", "Launch gift", 50);
    answer("/users/get/treasure_present",
           {409, R"({"error_message":"Already received.","error_message_ja":"受け取り済み"})"});
    ASSERT_NE(openTreasure(), nullptr);
    const int64_t before = jewels();
    tapRow("Launch gift");
    ASSERT_TRUE(awaitNetwork());
    EXPECT_EQ(okTreasureAlert(), "Already received.");
    EXPECT_EQ(jewels(), before);
    EXPECT_EQ(rowWithText("Launch gift"), nullptr);
}

// One way for a claim to get no usable answer. With serverStopped set, the address is changed and
// the other fields are not used; otherwise the server sends the status and the body after delayMs.
struct NoAnswerCase {
    const char* name;
    bool serverStopped;
    int status;
    std::string body;
    int delayMs;
};
std::ostream& operator<<(std::ostream& out, const NoAnswerCase& c) { return out << c.name; }

class ClaimWithoutAnswerTest : public TreasureScreenTest,
                               public ::testing::WithParamInterface<NoAnswerCase> {
  protected:
    // A short time-out keeps the slow case brief: the client gives up after 700 ms, well before
    // the answer due at 2000 ms.
    void SetUp() override {
        TreasureScreenTest::SetUp();
        http = eng::HttpClient::getInstance();
        saved = http->getLimits();
        eng::HttpClient::Limits quick = saved;
        quick.requestTimeout = std::chrono::milliseconds(700);
        http->setLimits(quick);
    }
    // googletest runs this after a failed ASSERT too, so the shared client gets its own limits
    // back in any case.
    void TearDown() override {
        http->setLimits(saved);
        TreasureScreenTest::TearDown();
    }
    // Called after the screen has opened, so the check made on opening is still answered normally
    // and only the claim meets the fault. Both claim paths get it, which lets the same cases serve
    // presents and push presents.
    void setFault() {
        const NoAnswerCase& c = GetParam();
        if (c.serverStopped) {
            // A port that nobody listens on refuses the connection, which stands for a server that
            // is down. The scripted server itself keeps running, so a test can point the client
            // back at it later.
            pointApiAt(
                "http://127.0.0.1:" + std::to_string(test::LoopbackHttpServer::unusedPort()) + "/");
            return;
        }
        for (const char* path : {"/users/get/treasure_present", "/users/present/get"})
            answer(path, {c.status, c.body, c.delayMs});
    }
    eng::HttpClient* http = nullptr;
    eng::HttpClient::Limits saved;
};

// Without an answer nobody knows whether the server granted the present. The screen must therefore
// become usable again, with the list and the tabs back, and neither pay nor remove the row.
TEST_P(ClaimWithoutAnswerTest, APresentClaimRecoversTheScreenAndWritesNothing) {
    addPresentRow("7", "Launch gift", 50);
    ASSERT_NE(openTreasure(), nullptr);
    setFault();
    const int64_t before = jewels();
    tapRow("Launch gift");
    ASSERT_TRUE(awaitNetwork());
    EXPECT_EQ(okTreasureAlert(), text("NETWORK_ERROR_ALERT"));
    EXPECT_EQ(jewels(), before);
    EXPECT_NE(rowWithText("Launch gift"), nullptr) << "the present can be claimed again";
    EXPECT_EQ(GameModel::getPresents()->count(), 1u);
    EXPECT_TRUE(tabsEnabled());
}

TEST_P(ClaimWithoutAnswerTest, APushPresentClaimSaysTheServerCouldNotBeReachedAndStaysOnOffer) {
    GameModel::setSPValue("PushPresent", 30);
    answer("/users/present/check",
           {200, R"({"content":{"present":{"is_gettable":true,"num":30}}})"});
    ASSERT_NE(openTreasure(), nullptr);
    setFault();
    const int64_t before = jewels();
    // Rows are found by a part of their text, so the prefix alone hits the row whose full label
    // also holds the count 30.
    tapRow(text("TREASURE_PUSH_PRESENT_PRE"));
    ASSERT_TRUE(awaitNetwork());
    EXPECT_EQ(okTreasureAlert(), text("NETWORK_ERROR_ALERT"));
    EXPECT_EQ(jewels(), before);
    EXPECT_EQ(GameModel::getSPValue("PushPresent"), 30);
    EXPECT_NE(rowWithText(text("TREASURE_PUSH_PRESENT_PRE")), nullptr);
    EXPECT_TRUE(tabsEnabled());
}

// The claim's id stays in the settings store until an answer arrives, so the next press sends
// it again and a server that had paid the lost claim answers its grant instead of a refusal.
TEST_P(ClaimWithoutAnswerTest, ThePressAfterALostAnswerSendsTheSameClaimId) {
    addPresentRow("7", "Launch gift", 50);
    ASSERT_NE(openTreasure(), nullptr);
    // Everything up to the alert repeats the lost claim; what matters here is the id it leaves
    // behind.
    setFault();
    tapRow("Launch gift");
    ASSERT_TRUE(awaitNetwork());
    EXPECT_EQ(okTreasureAlert(), text("NETWORK_ERROR_ALERT"));
    eng::UserDefault* settings = eng::UserDefault::getInstance();
    const std::string kept = settings->getStringForKey("claim_id.present.7");
    // Asserted and not merely expected, because the search in the second body would prove nothing
    // with an empty id.
    ASSERT_EQ(kept.size(), 32u);

    pointApiAt(server.url("/"));
    answer("/users/get/treasure_present",
           {200, R"({"content":{"present":{"present_id":7,"present_num":50}}})"});
    const int64_t before = jewels();
    tapRow("Launch gift");
    ASSERT_TRUE(awaitNetwork());
    // The "&" on either side ties the match to the whole value, so an id that only begins with the
    // kept one would not pass.
    EXPECT_NE(bodyOf("/users/get/treasure_present").find("&claim_id=" + kept + "&"),
              std::string::npos)
        << bodyOf("/users/get/treasure_present");
    EXPECT_EQ(okTreasureAlert(), "Launch gift");
    EXPECT_EQ(jewels(), before + 50);
    // Once the grant has arrived, the id is let go. Had it stayed, a later claim would be taken
    // for a repeat of this one.
    EXPECT_EQ(settings->getStringForKey("claim_id.present.7"), "");
}

// The server may have granted a push present whose answer was lost: after that it says "not
// gettable", and a check that took the row away would leave the grant unpaid for good. The
// row stays while the claim waits for an answer, and its next press is answered with the grant.
TEST_P(ClaimWithoutAnswerTest, APushPresentWhoseAnswerWasLostStaysUntilTheClaimIsAnswered) {
    GameModel::setSPValue("PushPresent", 30);
    answer("/users/present/check",
           {200, R"({"content":{"present":{"is_gettable":true,"num":30}}})"});
    ASSERT_NE(openTreasure(), nullptr);
    setFault();
    tapRow(text("TREASURE_PUSH_PRESENT_PRE"));
    ASSERT_TRUE(awaitNetwork());
    EXPECT_EQ(okTreasureAlert(), text("NETWORK_ERROR_ALERT"));
    // There is one push present at a time, so its claim id has a fixed key without a number,
    // unlike the keys of the listed presents.
    const std::string kept =
        eng::UserDefault::getInstance()->getStringForKey("claim_id.push_present");
    ASSERT_EQ(kept.size(), 32u);

    // The next hub: the server has granted it and says so no longer.
    pointApiAt(server.url("/"));
    answer("/users/present/check",
           {200, R"({"content":{"present":{"is_gettable":false,"num":0}}})"});
    ASSERT_NE(openTreasure(), nullptr);
    // This check answers 0, which normally ends the offer. The 30 stays because a claim id is
    // still stored, and that id is the sign of a claim without an answer.
    EXPECT_EQ(GameModel::getSPValue("PushPresent"), 30);
    ASSERT_NE(rowWithText(text("TREASURE_PUSH_PRESENT_PRE")), nullptr);

    answer("/users/present/get", {200, R"({"content":{"present":{"is_gettable":true,"num":30}}})"});
    const int64_t before = jewels();
    tapRow(text("TREASURE_PUSH_PRESENT_PRE"));
    ASSERT_TRUE(awaitNetwork());
    // No "&" comes before the key in the search, since a push present has no id of its own to send
    // ahead of claim_id.
    EXPECT_NE(bodyOf("/users/present/get").find("claim_id=" + kept + "&"), std::string::npos)
        << bodyOf("/users/present/get");
    EXPECT_EQ(okTreasureAlert(), text("TREASURE_PUSH_PRESENT_ALERT_SUCCESS"));
    // The balance was read just before the second tap, so exactly one payment of 30 is proved for
    // the two presses together.
    EXPECT_EQ(jewels(), before + 30);
    // Answered: the next check that says "not gettable" takes the row away.
    ASSERT_NE(openTreasure(), nullptr);
    // With the claim id gone, the same "not gettable" answer now counts, and the value drops from
    // 30 to 0.
    EXPECT_EQ(GameModel::getSPValue("PushPresent"), 0);
}

// A claim id left over by a program that ended after the claim's credit was stored (it ends the
// offer, PushPresent 0) but before the id was let go: the next push present is claimed with an
// id of its own, not answered with the old grant.
TEST_F(TreasureScreenTest, AClaimIdLeftAfterAStoredCreditIsNotSentForTheNextPushPresent) {
    eng::UserDefault* settings = eng::UserDefault::getInstance();
    // As long as a real claim id, so it cannot be turned down for its length.
    const std::string stale(32, 'S');
    settings->setStringForKey("claim_id.push_present", stale);
    // The 0 is what tells this state from a lost claim: there the offer is still above 0 while an
    // id is stored, here the offer has already ended and the id is a leftover.
    GameModel::setSPValue("PushPresent", 0);
    answer("/users/present/check",
           {200, R"({"content":{"present":{"is_gettable":true,"num":20}}})"});
    ASSERT_NE(openTreasure(), nullptr);
    EXPECT_EQ(GameModel::getSPValue("PushPresent"), 20);
    // The id is dropped when the check brings the new offer, before any tap, so the claim below
    // has to make a new one.
    EXPECT_EQ(settings->getStringForKey("claim_id.push_present"), "");
    answer("/users/present/get", {200, R"({"content":{"present":{"is_gettable":true,"num":20}}})"});
    const int64_t before = jewels();
    tapRow(text("TREASURE_PUSH_PRESENT_PRE"));
    ASSERT_TRUE(awaitNetwork());
    // The id is looked for without its key, so it must not appear anywhere in the body.
    EXPECT_EQ(bodyOf("/users/present/get").find(stale), std::string::npos);
    EXPECT_EQ(okTreasureAlert(), text("TREASURE_PUSH_PRESENT_ALERT_SUCCESS"));
    EXPECT_EQ(jewels(), before + 20);
}

TEST_F(TreasureScreenTest, APushPresentRefusedWithAReasonIsNoLongerOnOffer) {
    // A refusal is an answer: the server says why (already granted), unlike a lost request.
    GameModel::setSPValue("PushPresent", 30);
    answer("/users/present/check",
           {200, R"({"content":{"present":{"is_gettable":true,"num":30}}})"});
    ASSERT_NE(openTreasure(), nullptr);
    answer(
        "/users/present/get",
        {409, R"({"error_message":"Already received.","error_message_ja":"受け取りずみです。"})"});
    const int64_t before = jewels();
    tapRow(text("TREASURE_PUSH_PRESENT_PRE"));
    ASSERT_TRUE(awaitNetwork());
    // A refused push present shows the program's own failure text. The server's message is not
    // displayed here, unlike for a listed present.
    EXPECT_EQ(okTreasureAlert(), text("TREASURE_PUSH_PRESENT_ALERT_FAILED"));
    EXPECT_EQ(jewels(), before);
}

// Each of the four tests above runs with each of the six cases, 24 runs in all. The 500 counts as
// no answer because its body has no error message, while a 409 with one is a refusal. The slow
// case carries a valid push grant, so a client that still accepted it would pay 30.
INSTANTIATE_TEST_SUITE_P(
    Faults, ClaimWithoutAnswerTest,
    ::testing::Values(NoAnswerCase{"serverStopped", true, 0, "", 0},
                      NoAnswerCase{"serverError", false, 500, "Internal Server Error", 0},
                      NoAnswerCase{"garbage", false, 200, "\x01\x02garbage", 0},
                      NoAnswerCase{"emptyBody", false, 200, "", 0},
                      // A redirect is not followed (it would carry the secret elsewhere).
                      NoAnswerCase{"redirect", false, 307, "", 0},
                      NoAnswerCase{"slowerThanTheTimeOut", false, 200,
                                   R"({"content":{"present":{"is_gettable":true,"num":30}}})",
                                   2000}),
    [](const auto& info) { return std::string(info.param.name); });

// The answer takes 300 ms and the screen is left right after the tap, so the grant arrives when
// its receiver is gone. It must neither pay nor raise an alert on the layer shown by then.
TEST_F(TreasureScreenTest, AnAnswerAfterTheScreenHasGoneIsDropped) {
    addPresentRow("7", "Launch gift", 50);
    answer("/users/get/treasure_present",
           {200, R"({"content":{"present":{"present_id":7,"present_num":50}}})", 300});
    ASSERT_NE(openTreasure(), nullptr);
    const int64_t before = jewels();
    tapRow("Launch gift");
    hub()->swithLayer(kLayerStateStart);
    ASSERT_TRUE(awaitNetwork());
    // Gives anything the late answer might have set off time to run before the checks.
    step(0.5);
    EXPECT_EQ(jewels(), before);
    // The present is still stored, so the player can claim it when the screen is opened again.
    EXPECT_EQ(GameModel::getPresents()->count(), 1u);
    EXPECT_EQ(openAlert(hub()), nullptr);
    EXPECT_EQ(hub()->getLayerState(), kLayerStateStart);
}

// Both offers stand in one list, and only the package of StarHarbor is reported as installed. The
// two kinds of row carry different labels, which is how the test picks one or the other.
TEST_F(TreasureScreenTest, AnInstalledAppPaysOnceAndAnotherOpensItsStorePage) {
    addOfferRow("StarHarbor", "net.example.star", 25);
    addOfferRow("MoonMiner", "net.example.moon", 10);
    GameSettings::getInstance().setInstalledApps({"net.example.star"});
    ASSERT_NE(openTreasure(), nullptr);
    const int64_t before = jewels();
    tapRow(text("MENU_RECCOMEND_TARNAPP_DL_PREFIX"));  // MoonMiner, not installed
    // Tapping an app that is not installed pays nothing, and its row is still there at the end.
    EXPECT_EQ(jewels(), before);
    EXPECT_EQ(openAlert(treasure()), nullptr);
    tapRow(text("MENU_RECCOMEND_TARNAPP_DL_OK_PREFIX"));  // StarHarbor
    // The jewels are there directly after the tap, with no wait for the network: this reward is
    // decided on the device and not by the server.
    EXPECT_EQ(jewels(), before + 25);
    EXPECT_EQ(okTreasureAlert(), text("MENU_RECCOMEND_TARNAPP_DL_ALERT_PREFIX") +
                                     std::string("25") +
                                     text("MENU_RECCOMEND_TARNAPP_DL_ALERT_SUFIX"));
    EXPECT_EQ(rowWithText(text("MENU_RECCOMEND_TARNAPP_DL_OK_PREFIX")), nullptr);
    EXPECT_NE(rowWithText(text("MENU_RECCOMEND_TARNAPP_DL_PREFIX")), nullptr);
    // Asked again after the alert has been closed, so a second payment made on "OK" would show.
    EXPECT_EQ(jewels(), before + 25);
}

// The picture is written straight to the path the button reads from, so no download is needed.
// StarHarbor has no file and "../outside" has no valid icon path; both must fall back to the
// arrow.
TEST_F(TreasureScreenTest, AnAppRowShowsItsDownloadedIconOrTheArrow) {
    addOfferRow("StarHarbor", "net.example.star", 25);
    addOfferRow("../outside", "net.example.out", 5);
    addOfferRow("MoonMiner", "net.example.moon", 10);
    // A 20 x 20 pixel icon is 10 x 10 units; the arrow has its own size.
    testsupport::writeSolidPng(GameController::appIconPath("MoonMiner"), 20, 20,
                               eng::Color4B(255, 0, 0, 255));
    const eng::Size arrow = eng::Sprite::create(AppToAppBtn::kFallbackIcon)->getContentSize();
    ASSERT_NE(openTreasure(), nullptr);
    // Builds a button directly instead of searching the list, since only the size of its icon
    // child matters.
    auto iconSize = [&](const char* name) {
        auto* row = AppToAppBtn::create(nullptr, name, 1);
        return row->getChildByTag(AppToAppBtn::kIconTag)->getContentSize();
    };
    EXPECT_EQ(iconSize("StarHarbor"), arrow);
    EXPECT_EQ(iconSize("../outside"), arrow);
    // 20 pixels shown as 10 units means two pixels per unit, so this also shows that the
    // downloaded picture is used at the sharper scale and not at its pixel size.
    EXPECT_EQ(iconSize("MoonMiner"), eng::Size(10, 10));
}

// Counts the touches that reach the screen beneath the dialog.
class TouchProbe : public eng::TouchDelegate {
  public:
    // Returning true claims the touch, as an ordinary button beneath the dialog would do.
    bool onTouchBegan(eng::Touch*, eng::Event*) override {
        ++began;
        return true;
    }
    int began = 0;
};

// The dialog has to stop touches from reaching the screen below, yet let its own edit box have
// them. The test tries both: one tap on the box and one on an empty spot.
TEST_F(TreasureScreenTest, TheDialogTakesEightCharactersAndClaimsEveryTouch) {
    ASSERT_NE(openTreasure(), nullptr);
    tapRow(text("INVITATION_ID_INPUT_BTN"));
    auto* dialog = dynamic_cast<InputLayer*>(treasure()->getModalLayer());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(tabsEnabled());
    EXPECT_TRUE(rowTexts().empty());
    TouchProbe probe;
    auto* touches = eng::Director::getInstance()->getTouchDispatcher();
    // The probe joins after the dialog is already up, so each touch it counts is one that the
    // dialog has let through.
    touches->addTargetedDelegate(&probe, 0, true);
    eng::EditBox* edit = dialog->getEditBox();
    ASSERT_NE(edit, nullptr);
    tapNode(edit);
    ASSERT_TRUE(edit->isEditing()) << "a tap on the box reaches it above the dialog";
    // Ten characters go in and the first eight stay, which is the length of a user id such as
    // "Ab3dE6gH".
    edit->insertText("ABCDEFGHIJ");
    EXPECT_EQ(edit->getText(), "ABCDEFGH");
    tap(eng::Vec2(20, 300));  // beside the box and the buttons
    // The count covers both taps, the one on the edit box as well as the one beside it.
    EXPECT_EQ(probe.began, 0);
    // The probe lives on the stack while the dispatcher lives on, so it has to be taken out before
    // the test returns; otherwise the next touch would go to an object that no longer exists.
    touches->removeDelegate(&probe);
}

TEST_F(TreasureScreenTest, ARedeemedIdPaysAndRemovesTheInputRowForGood) {
    // The bonus comes in a member written "present_Num", with a capital N, unlike the
    // "present_num" of the treasure presents. The spelling has to match exactly for the 50 to be
    // found.
    answer("/users/invitation/input/user_id",
           {200, R"({"content":{"present":{"present_Num":50,"present_name":"Invitation bonus",)"
                 R"("present_name_ja":"招待ボーナス"}}})"});
    ASSERT_NE(openTreasure(), nullptr);
    const int64_t before = jewels();
    tapRow(text("INVITATION_ID_INPUT_BTN"));
    auto* dialog = dynamic_cast<InputLayer*>(treasure()->getModalLayer());
    ASSERT_NE(dialog, nullptr);
    // The tap starts the editing, and the text is inserted after it, in the order a player would
    // do it.
    tapNode(dialog->getEditBox());
    dialog->getEditBox()->insertText("a&b=c");
    dialog->sendId();
    ASSERT_TRUE(awaitNetwork());
    // The typed "&" and "=" arrive encoded, so the text stays a single value and cannot add a
    // parameter. The match at position 0 shows that the id comes before the common parameters.
    EXPECT_EQ(bodyOf("/users/invitation/input/user_id").rfind("to_user_id=a%26b%3Dc&", 0), 0u);
    EXPECT_EQ(okTreasureAlert(), "Invitation bonus");
    // The dialog is still on its way out when the alert has been closed; a short step lets it
    // finish before its absence is checked.
    step(0.2);
    EXPECT_EQ(treasure()->getModalLayer(), nullptr);
    EXPECT_EQ(jewels(), before + 50);
    // This stored mark is what keeps the input row away when the list is built again later.
    EXPECT_EQ(GameModel::getSPValue("Invitation"), 1);
    EXPECT_EQ(rowWithText(text("INVITATION_ID_INPUT_BTN")), nullptr);
    EXPECT_TRUE(tabsEnabled());
}

// The server redeemed the id, so the row goes; a negative count it names takes nothing away.
TEST_F(TreasureScreenTest, ARedeemedIdWithANegativeBonusPaysNothing) {
    answer("/users/invitation/input/user_id",
           {200, R"({"content":{"present":{"present_Num":-2000,"present_name":"Bonus"}}})"});
    ASSERT_NE(openTreasure(), nullptr);
    const int64_t before = jewels();
    tapRow(text("INVITATION_ID_INPUT_BTN"));
    auto* dialog = dynamic_cast<InputLayer*>(treasure()->getModalLayer());
    ASSERT_NE(dialog, nullptr);
    // Sent without typing anything: the scripted answer does not depend on the id.
    dialog->sendId();
    ASSERT_TRUE(awaitNetwork());
    EXPECT_EQ(okTreasureAlert(), "Bonus");
    step(0.2);
    EXPECT_EQ(jewels(), before);
    // The mark is set in spite of the bonus of -2000, since the server has used up the id either
    // way. Only the payment is dropped.
    EXPECT_EQ(GameModel::getSPValue("Invitation"), 1);
}

TEST_F(TreasureScreenTest, ARefusedOrUnansweredIdKeepsTheInputRow) {
    // The first answer carries a message, so its text is shown; the second has none and is
    // reported as a network error. Neither sets the "Invitation" mark.
    const std::pair<Answer, std::string> cases[] = {
        {{404, R"({"error_message":"No such player.","error_message_ja":"x"})"}, "No such player."},
        {{500, "oops"}, text("NETWORK_ERROR_ALERT")},
    };
    ASSERT_NE(openTreasure(), nullptr);
    // Both cases run on one open screen, so the second pass can find the input row only if the
    // first one has put it back.
    for (const auto& [reply, message] : cases) {
        answer("/users/invitation/input/user_id", reply);
        tapRow(text("INVITATION_ID_INPUT_BTN"));
        auto* dialog = dynamic_cast<InputLayer*>(treasure()->getModalLayer());
        ASSERT_NE(dialog, nullptr);
        dialog->sendId();
        ASSERT_TRUE(awaitNetwork());
        EXPECT_EQ(okTreasureAlert(), message);
        step(0.2);
        EXPECT_EQ(treasure()->getModalLayer(), nullptr);
        EXPECT_EQ(GameModel::getSPValue("Invitation"), 0);
        EXPECT_NE(rowWithText(text("INVITATION_ID_INPUT_BTN")), nullptr);
    }
}

TEST_F(TreasureScreenTest, TheIdRowSharesTheIdAndBackReturnsToTheSettings) {
    GameModel::setSPValue("Invitation", 1);
    ASSERT_NE(openTreasure(), nullptr);
    tapRow(": Me123456");
    const auto shares = eventsNamed("share");
    // Asserted because the checks below read the first element.
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].value("text", ""), text("POST_SNS_STRING") + "Me123456");
    EXPECT_EQ(shares[0].value("url", ""),
              GameSettings::getInstance().getShareLinkBase() + "?la=en");
    // The default of -1 differs from the expected 0, so an event without this member fails instead
    // of passing by accident. The empty defaults above work the same way.
    EXPECT_EQ(shares[0].value("kind", -1), 0);
    tapRow(text("MENU_BACK"));
    EXPECT_EQ(hub()->getLayerState(), kLayerStateSetting);
    EXPECT_EQ(treasure(), nullptr);
}

// The shortest list is shorter than its view: a tap on the empty space below its rows or a
// drag on them leaves the rows where they were first shown, so the next tap aimed at "Back"
// (at the place the player saw it) still goes back.
TEST_F(TreasureScreenTest, AShortListStaysPutSoATapAimedAtBackStillHitsIt) {
    GameModel::setSPValue("Invitation", 1);
    SettingTeasureLayer* screen = openTreasure();
    ASSERT_NE(screen, nullptr);
    auto* view =
        dynamic_cast<eng::ScrollView*>(screen->getChildByTag(SettingTeasureLayer::kTagScroll));
    ASSERT_NE(view, nullptr);
    const eng::Rect viewRect = view->getViewRect();
    // Without this precondition the test would pass for a list that scrolls in the normal way and
    // would say nothing about short ones.
    ASSERT_LT(view->getContentSize().height, viewRect.size.height) << "the list is short";
    eng::MenuItem* back = rowWithText(text("MENU_BACK"));
    ASSERT_NE(back, nullptr);
    const eng::Size size = back->getContentSize();
    // The middle of the row in world coordinates, noted once before any touch. The last tap uses
    // this spot again and does not ask the row where it is by then.
    const eng::Vec2 backAt = back->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
    // y grows upwards, so one row height added to the middle of "Back" gives the middle of the id
    // row directly above it.
    const eng::Vec2 idAt = backAt + eng::Vec2(0, size.height);
    const eng::Vec2 empty(viewRect.getMidX(), viewRect.getMinY() + 10);
    // One full height below the middle of "Back" is half a row beneath its lower edge, so a tap
    // lower than that cannot hit a row.
    ASSERT_LT(empty.y, backAt.y - size.height) << "the probe lies below the rows";

    // The tap and both drags are each followed by a full second, so that any scrolling or
    // springing back has ended before the next touch.
    tap(empty);
    step(1.0);
    drag(idAt, idAt + eng::Vec2(0, 60), 0.4);  // on the id row: scrolls, shares nothing
    step(1.0);
    drag(idAt, idAt - eng::Vec2(0, 60), 0.4);
    step(1.0);
    EXPECT_TRUE(eventsNamed("share").empty());
    // At this offset the top of the content meets the top of the view. With a view of 600 and a
    // content of 240 units, for instance, it would be 360, leaving the empty space below the rows.
    EXPECT_EQ(view->getContentOffset().y, viewRect.size.height - view->getContentSize().height);
    tap(backAt);
    EXPECT_EQ(hub()->getLayerState(), kLayerStateSetting);
    EXPECT_EQ(treasure(), nullptr);
}

TEST_F(TreasureScreenTest, AJapaneseDeviceListsAndAnnouncesTheJapaneseNames) {
    // Set before the screen is opened, because the labels are chosen while the list is being
    // built.
    eng::platform::setCurrentLanguage(eng::LanguageType::Japanese);
    addPresentRow("7", "Launch gift", 50);
    answer("/users/get/treasure_present",
           {200, R"({"content":{"present":{"present_id":7,"present_num":50}}})"});
    ASSERT_NE(openTreasure(), nullptr);
    // Rows are matched by part of their text, and "Launch gift" is also the beginning of "Launch
    // gift-ja". Both searches must therefore end at the same row; a row with the plain name would
    // make them differ.
    EXPECT_EQ(rowWithText("Launch gift"), rowWithText("Launch gift-ja"))
        << "only the Japanese name";
    tapRow("Launch gift-ja");
    ASSERT_TRUE(awaitNetwork());
    // The answer holds no name at all, so the one in the alert comes from the stored row, in the
    // device's language.
    EXPECT_EQ(okTreasureAlert(), "Launch gift-ja");
}

}  // namespace
