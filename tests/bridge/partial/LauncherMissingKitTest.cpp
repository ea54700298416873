// The launchers with a JavaVM whose host kit lacks classes and methods: what is missing is
// skipped (false, empty text), what is there is still called, and the desktop layer is not used.
#include <gtest/gtest.h>

#include <filesystem>

#include "BridgeFixture.h"
#include "app/GameSettings.h"
#include "bridge/TarnAdLauncher.h"
#include "bridge/TarnApp2AppLauncher.h"
#include "bridge/TarnGameCenterLauncher.h"
#include "bridge/TarnSocialLauncher.h"
#include "bridge/TarnTrackerLauncher.h"
#include "bridge/TarnUtilityLauncher.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace {

class LauncherMissingKitTest : public BridgeFixture {};

TEST_F(LauncherMissingKitTest, MissingMethodsAreSkippedAndPresentOnesCalled) {
    // The ad kit has openURL and a showInterstitial(String) that must not be taken for (I)V.
    TarnAdLauncher::showInterstitial(1);
    TarnAdLauncher::showAstForiPhoneAtHeight(100, 100, 0);
    TarnAdLauncher::showExitAd();
    TarnAdLauncher::openURL("https://embervale.example/");
    EXPECT_EQ(takeCalls(), "openURL [https://embervale.example/]26\n");
}

TEST_F(LauncherMissingKitTest, MissingKitsGiveFalseAndEmptyAnswers) {
    auto* scene = eng::Scene::create();
    scene->addChild(eng::LayerColor::create(eng::Color4B(0, 120, 0, 255)));
    eng::Director::getInstance()->runWithScene(scene);
    frames(1);
    GameSettings::getInstance().setInstalledApps({"com.example.installed"});
    EXPECT_FALSE(TarnApp2AppLauncher::isInstalled("com.example.installed"));  // no such class
    GameSettings::getInstance().resetToDefaults();
    EXPECT_EQ(TarnUtilityLauncher::getAppVersion(), "");  // the method has another signature
    TarnGameCenterLauncher::postScore(10, "embervale.distance");
    TarnGameCenterLauncher::showScore("embervale.distance");
    TarnTrackerLauncher::trackLog("Event", "a", "b", "c");
    TarnSocialLauncher::tweet("text", "https://embervale.example/", 1);
    TarnSocialLauncher::postSNS("text", "", 0);
    frames(1);  // the shares are tried once their pictures are written
    EXPECT_EQ(takeCalls(), "");
    // The share's screenshot is taken although the host cannot share it, and skipped calls do
    // not fall back to the desktop layer (no leaderboard or analytics files).
    EXPECT_TRUE(std::filesystem::is_regular_file(dataDir() + "screenshot.jpg"));
    for (const auto& entry : std::filesystem::directory_iterator(dataDir()))
        EXPECT_EQ(entry.path().filename(), "screenshot.jpg") << entry.path();
}

}  // namespace
