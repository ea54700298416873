// Spending a heart stops every start button's countdown, and no countdown gives the heart back
// in the second it was spent: the tutorial's start button covers the tab's own, whose
// countdown would otherwise tick in that second, find the next heart due "now" and return it.
#include <gtest/gtest.h>

#include "data/GameModel.h"
#include "engine/base/Platform.h"
#include "engine/scene/Director.h"
#include "menu/MenuScene.h"
#include "menu/StartBtn.h"
#include "menu/StartLayer.h"
#include "support/MenuFixture.h"

namespace {

using testsupport::MenuFixture;

class HeartSpendTest : public MenuFixture, public ::testing::WithParamInterface<int> {};

TEST_P(HeartSpendTest, TheFirstRunCostsAHeartWhicheverButtonTicksNext) {
    const int tutorial = GetParam();
    GameModel::setSPValue("Tutorial", tutorial);
    ASSERT_NE(startHub(), nullptr);
    const int menuTag = tutorial == 0 ? StartLayer::kTagTutorialMenu : StartLayer::kTagMenu;
    StartBtn* pressed = startButton(menuTag);
    StartBtn* tabButton = startButton(StartLayer::kTagMenu);
    ASSERT_NE(pressed, nullptr);
    ASSERT_NE(tabButton, nullptr);
    // Press well inside a countdown second, so a tick falls before the run starts (0.4 s).
    step(0.75);
    ASSERT_TRUE(tabButton->isCountdownRunning());
    const int64_t spentAt = eng::platform::time();
    tapNode(pressed);
    EXPECT_EQ(GameModel::getPPValue("Heart"), 4);
    EXPECT_FALSE(pressed->isCountdownRunning());
    EXPECT_FALSE(tabButton->isCountdownRunning());
    step(0.35);  // past the next tick of every countdown the hub had, before the run starts
    EXPECT_EQ(GameModel::getPPValue("Heart"), 4);
    EXPECT_EQ(GameModel::getSPValue("RecoverTime"), spentAt + StartBtn::kHeartSeconds);
}

INSTANTIATE_TEST_SUITE_P(Screens, HeartSpendTest, ::testing::Values(0, 7), [](const auto& info) {
    return info.param == 0 ? "UnderTheTutorialVeil" : "Plain";
});

class HeartTickTest : public MenuFixture {};

TEST_F(HeartTickTest, ACountdownTickInTheSecondOfASpendGivesNothingBack) {
    // Another button whose countdown ticks in the second of a spend (one spent from full).
    GameModel::setSPValue("Tutorial", 7);
    ASSERT_NE(startHub(), nullptr);
    StartBtn* fresh = StartBtn::create(StartBtn::Callback());
    ASSERT_NE(fresh, nullptr);
    eng::platform::advanceClock(1);
    GameModel::setPPValue("Heart", 4);
    GameModel::setSPValue("RecoverTime", eng::platform::time() + StartBtn::kHeartSeconds);
    fresh->updateTimeLbl();
    EXPECT_EQ(GameModel::getPPValue("Heart"), 4);
    // Two spent: one wait each; 600 s on, exactly one comes back.
    GameModel::setPPValue("Heart", 3);
    GameModel::setSPValue("RecoverTime", eng::platform::time() + 2 * StartBtn::kHeartSeconds);
    fresh->updateTimeLbl();
    EXPECT_EQ(GameModel::getPPValue("Heart"), 3);
    eng::platform::advanceClock(StartBtn::kHeartSeconds);
    fresh->updateTimeLbl();
    EXPECT_EQ(GameModel::getPPValue("Heart"), 4);
    fresh->updateTimeLbl();
    EXPECT_EQ(GameModel::getPPValue("Heart"), 4);
}

}  // namespace
