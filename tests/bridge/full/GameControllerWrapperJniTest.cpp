// The controller's host wrappers with a JavaVM attached: each one reaches its Java method with
// the arguments the screens rely on (the share kind, the category of an analytics event, the
// banner height twice, the package of a cross-promotion offer).
#include <gtest/gtest.h>

#include "BridgeFixture.h"
#include "app/GameController.h"
#include "app/GameSettings.h"
#include "data/AppToApp.h"
#include "data/AppToAppManager.h"
#include "engine/base/Platform.h"

namespace {

class GameControllerWrapperJniTest : public BridgeFixture {
  protected:
    // Both name fields get the same text, so the lookup matches whichever of them it reads. A
    // failed ASSERT leaves only this helper, not the calling test.
    static void addOffer(const std::string& name, const std::string& package) {
        AppToApp* row = AppToApp::create();
        row->setName(name);
        row->setJaName(name);
        row->setPacakgeName(package);
        row->setAppId(package);
        row->setPresentNum(3);
        row->setGettableFlag(1);
        ASSERT_NE(AppToAppManager::create()->save(row), nullptr);
    }
    GameController* gc = GameController::sharedInstance();
};

TEST_F(GameControllerWrapperJniTest, AdvertsAndLinks) {
    gc->showAppC();
    gc->showGameFeat();
    gc->showAppliPromotion();
    gc->showBead();
    gc->showAst(135, 0);
    gc->showAst(100, 1);
    gc->openUrl("https://embervale.example/apps/?la=en");
    // The log prints a text in brackets and then its length, so a cut or padded text shows: this
    // link has 37 characters. Three of the wrappers end in the same showInterstitial call with 1,
    // and the whole-number heights arrive as floats, 135 as 135.0.
    EXPECT_EQ(takeCalls(),
              "showInterstitial 1\n"
              "showInterstitial 1\n"
              "showInterstitial 1\n"
              "showExitAd\n"
              "showAstForiPhoneAtHeight 135.0 135.0 0\n"
              "showAstForiPhoneAtHeight 100.0 100.0 1\n"
              "openURL [https://embervale.example/apps/?la=en]37\n");
}

TEST_F(GameControllerWrapperJniTest, StorePageIsTheConfiguredGooglePlayPage) {
    // The package takes the place of %s: 29 characters of format text plus 17 of package make the
    // 46 in the log.
    GameSettings::getInstance().setGooglePlayPageFormat("https://store.example/app?id=%s");
    gc->openAppStore("com.example.other");
    EXPECT_EQ(takeCalls(), "openURL [https://store.example/app?id=com.example.other]46\n");
}

TEST_F(GameControllerWrapperJniTest, InstalledCheckUsesThePackageOfTheNamedOffer) {
    addOffer("Other Game", "com.example.other");
    // The last row of a name wins.
    addOffer("Other Game", "com.example.installed");
    EXPECT_TRUE(gc->isInsalled("Other Game"));
    // No offer of that name: false, and the host is not asked.
    EXPECT_FALSE(gc->isInsalled("Unknown Game"));
    // A single entry proves that the first row's package was not asked about either.
    EXPECT_EQ(takeCalls(), "isInstalled [com.example.installed]21\n");
}

TEST_F(GameControllerWrapperJniTest, ScoresAnalyticsAndVersion) {
    // Two to the power 33 needs more than 32 bits; cut to an int it would be logged as 0.
    gc->postScore(int64_t{1} << 33, "embervale.distance");
    gc->showScore("embervale.clears");
    gc->trackEvent("Gacha", "Draw", "5");
    gc->trackPageView("MenuScene");
    EXPECT_EQ(gc->getAppVersion(), "9.8.7-host");
    // The wrappers fill the four texts of trackLog: the kind comes first, and a page view leaves
    // the last two empty.
    EXPECT_EQ(takeCalls(),
              "postScore 8589934592 [embervale.distance]18\n"
              "showScore [embervale.clears]16\n"
              "trackLog [Event]5 [Gacha]5 [Draw]4 [5]1\n"
              "trackLog [ContentView]11 [MenuScene]9 []0 []0\n"
              "getAppVersion\n");
}

TEST_F(GameControllerWrapperJniTest, TweetIsKindOneAndPostIsKindZero) {
    gc->postTweet("I got 500 gold", "https://embervale.example/Embervale/?la=en");
    gc->postSNS("My id abc", "https://embervale.example/Embervale/?la=en");
    const std::string path = dataDir() + "screenshot.jpg";
    const std::string shown = "[" + path + "]" + std::to_string(path.size());
    // Each reaches the host once its picture is written, at the start of the next frame.
    frames(1);
    const std::string calls = takeCalls();
    EXPECT_NE(
        calls.find("tweet [I got 500 gold]14 [https://embervale.example/Embervale/?la=en]42 1 " +
                   shown),
        std::string::npos)
        << calls;
    EXPECT_NE(
        calls.find("tweet [My id abc]9 [https://embervale.example/Embervale/?la=en]42 0 " + shown),
        std::string::npos)
        << calls;
}

}  // namespace
