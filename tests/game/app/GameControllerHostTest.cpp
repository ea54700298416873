// The controller's host wrappers without a JavaVM: the desktop host layer answers (analytics
// log, local leaderboards, installed apps from the configuration) and nothing blocks.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameController.h"
#include "app/GameSettings.h"
#include "data/AppToApp.h"
#include "data/AppToAppManager.h"
#include "desktop/host/LocalLeaderboard.h"
#include "engine/jni/JniHelper.h"
#include "support/HeadlessFixture.h"

namespace {

// Runs each test without a JavaVM and with default settings. Settings are reset on both sides of a
// test because GameSettings is one shared instance, so an installed-apps list set by one test
// would otherwise reach the next.
class GameControllerHostTest : public testsupport::HeadlessFixture {
  protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        // A fatal failure here makes gtest skip the test body, so the expectations below only run
        // on the desktop path.
        ASSERT_FALSE(eng::JniHelper::isAttached());
        GameSettings::getInstance().resetToDefaults();
    }
    void TearDown() override {
        GameSettings::getInstance().resetToDefaults();
        HeadlessFixture::TearDown();
    }
    // Reads the log afresh on each call, one JSON object per line in the order written. A log that
    // does not exist gives an empty list, which the advert test relies on; a line that is not JSON
    // throws and fails the test.
    std::vector<nlohmann::json> analytics() const {
        std::vector<nlohmann::json> events;
        std::ifstream in(dataDir() + "analytics.log");
        for (std::string line; std::getline(in, line);)
            events.push_back(nlohmann::json::parse(line));
        return events;
    }
    GameController* gc = GameController::sharedInstance();
};

TEST_F(GameControllerHostTest, AnalyticsEventsAndPageViewsGoToTheEventLog) {
    gc->trackEvent("Stage", "Start", "3");
    gc->trackPageView("MainScene");
    const auto events = analytics();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["category"], "Event");
    EXPECT_EQ(events[0]["a"], "Stage");
    EXPECT_EQ(events[0]["b"], "Start");
    EXPECT_EQ(events[0]["c"], "3");
    EXPECT_EQ(events[1]["category"], "ContentView");
    EXPECT_EQ(events[1]["a"], "MainScene");
    EXPECT_EQ(events[1]["b"], "");
    EXPECT_EQ(events[1]["c"], "");
}

TEST_F(GameControllerHostTest, ScoresLandOnTheLocalLeaderboard) {
    // The value is 21474836480, whose low 32 bits are all zero, so a cut to 32 bits would come
    // back as 0.
    const int64_t big = int64_t{5} << 32;  // more than 32 bits survive
    gc->postScore(big, GameSettings::getInstance().getLeaderboardDistance());
    gc->postScore(7, GameSettings::getInstance().getLeaderboardDistance());
    gc->showScore(GameSettings::getInstance().getLeaderboardDistance());
    // Opens its own board on the same data directory, so the scores must have reached storage
    // there and not just the controller's memory.
    embervale::desktop::LocalLeaderboard board(dataDir());
    const auto entries = board.entries(GameSettings::getInstance().getLeaderboardDistance());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].score, big);
    EXPECT_EQ(entries[1].score, 7);
}

TEST_F(GameControllerHostTest, InstalledCheckLooksUpTheOfferAndAsksTheConfiguredList) {
    AppToApp* row = AppToApp::create();
    row->setName("Other Game");
    row->setJaName("Other Game");
    row->setPacakgeName("com.example.other");
    row->setAppId("com.example.other");
    row->setPresentNum(3);
    row->setGettableFlag(1);
    ASSERT_NE(AppToAppManager::create()->save(row), nullptr);

    // The offer is saved but its package is not in the configured list, so the answer is still no;
    // the list alone changes before the next check.
    EXPECT_FALSE(gc->isInsalled("Other Game"));
    GameSettings::getInstance().setInstalledApps({"com.example.other"});
    EXPECT_TRUE(gc->isInsalled("Other Game"));
    // The app name, not the package, is what the screens pass.
    EXPECT_FALSE(gc->isInsalled("com.example.other"));
    EXPECT_FALSE(gc->isInsalled(""));
}

TEST_F(GameControllerHostTest, VersionIsTheBuildsAndAdvertsDoNothing) {
    EXPECT_EQ(gc->getAppVersion(), EMBERVALE_VERSION);
    gc->showAppC();
    gc->showBead();
    gc->showAst(160, 0);
    // An advert call that logged an event would show up here, as would one from reading the
    // version.
    EXPECT_TRUE(analytics().empty());
}

}  // namespace
