// The game's loop played headless from a brand-new player's database: the hub's start button
// spends a heart and starts the first battle, the battle tutorial's swipes, pause and "end",
// the result screen's home button, and back on the hub with the heart spent and the run's gold.
#include <gtest/gtest.h>

#include <cstdint>

#include "battle/MainScene.h"
#include "data/GameModel.h"
#include "engine/base/Platform.h"
#include "engine/scene/Director.h"
#include "menu/MenuScene.h"
#include "menu/PlayerStateBox.h"
#include "menu/StartBtn.h"
#include "menu/StartLayer.h"
#include "menu/TabBtn.h"
#include "menu/TarnAlertView.h"
#include "menu/TutorialLayer.h"
#include "support/MenuFixture.h"

namespace {

using eng::Vec2;
using testsupport::MenuFixture;

class HubLoopTest : public MenuFixture {
  protected:
    /// Steps frames until `found` yields a node (at most `limit` seconds); the node or null.
    template <class Find>
    eng::Node* waitFor(Find found, double limit) {
        for (double t = 0; t < limit; t += kFrame) {
            if (eng::Node* node = found()) return node;
            frames(1);
        }
        return found();
    }
    static eng::Node* child(eng::Node* node, int tag) {
        return node ? node->getChildByTag(tag) : nullptr;
    }
};

TEST_F(HubLoopTest, StartTheFirstBattleEndItAndComeHomeWithAHeartSpentAndTheGold) {
    ASSERT_EQ(GameModel::getSPValue("Tutorial"), 0) << "a brand-new player";
    const int64_t goldBefore = GameModel::getPPValue("Gold");
    ASSERT_NE(startHub(), nullptr);
    ASSERT_FALSE(eventsNamed("heart").empty());
    EXPECT_EQ(eventsNamed("heart").back().value("count", -1), 5);

    // Only the tutorial's start button can be pressed; it starts the first battle.
    tapNode(startButton(StartLayer::kTagTutorialMenu));
    EXPECT_EQ(GameModel::getPPValue("Heart"), 4);
    MainScene* battle = nullptr;
    waitFor([&] { return battle = runningMainScene(); }, 2);
    ASSERT_NE(battle, nullptr);
    step(1.2);
    ASSERT_NE(child(child(battle, MainScene::kTagTutorial), TutorialLayer::kArrowTag), nullptr)
        << "the first battle waits for the swipe to the left";

    swipe({200, 150}, {100, 150});
    EXPECT_EQ(GameModel::getSPValue("Tutorial"), 2);
    swipe({100, 150}, {200, 150});
    EXPECT_EQ(GameModel::getSPValue("Tutorial"), 3);
    // The field runs; after a moment the skill hint pauses it until OK.
    auto* hint = static_cast<TarnAlertView*>(waitFor([&] { return openAlert(battle); }, 3));
    ASSERT_NE(hint, nullptr);
    answerAlert(hint, TarnAlertView::kOkButtonTag);
    step(8);

    // Pause, then "end": the result screen tallies the run.
    tapNode(child(battle, MainScene::kTagMenu)->getChildren().front().get());
    eng::Node* pause = child(battle, MainScene::kTagOverlay);
    ASSERT_NE(pause, nullptr);
    eng::Node* pauseMenu = child(pause, 2);
    ASSERT_NE(pauseMenu, nullptr);
    tapNode(pauseMenu->getChildren().front().get());
    ASSERT_EQ(countEvents("defeat"), 1);
    const auto results = eventsNamed("result");
    ASSERT_EQ(results.size(), 1u);
    const int64_t runGold = results[0].value("gold", int64_t{-1});
    ASSERT_GT(runGold, 0) << "the hero earned gold on the field";
    eng::Node* home = waitFor(
        [&] { return child(child(child(child(battle, MainScene::kTagOverlay), 2), 3), 5); }, 30);
    ASSERT_NE(home, nullptr) << "the result screen offers the way home once everything is paid";
    step(0.5);
    // The wall clock moved on while the run was played (it stands still in tests otherwise).
    eng::platform::advanceClock(static_cast<time_t>(eng::Director::getInstance()->getTotalTime()));
    tapNode(home);
    frames(3);

    // A new hub: the tutorial continues on the weapon tab, the box shows the gold.
    MenuScene* menu = hub();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GameModel::getSPValue("Tutorial"), 5);
    EXPECT_EQ(menu->getLayerState(), kLayerStateArm);
    EXPECT_EQ(GameModel::getPPValue("Gold"), goldBefore + runGold);
    auto* box = menu->getChildByTag(MenuScene::kTagStateBox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(labelText(box->getChildByTag(PlayerStateBox::kTagGold)),
              std::to_string(goldBefore + runGold));
    EXPECT_EQ(GameModel::getPPValue("Heart"), 4);

    // The weapon tab ends the tutorial; then the start tab shows the four hearts left.
    playArmTutorial();
    EXPECT_EQ(GameModel::getSPValue("Tutorial"), 7);
    tapNode(tab(kTabBtnStart));
    ASSERT_NE(startButton(), nullptr);
    EXPECT_EQ(startButton()->getHeartNum(), 4);
    EXPECT_EQ(eventsNamed("heart").back().value("count", -1), 4);
    EXPECT_EQ(startLayer()->getChildByTag(StartLayer::kTagTutorial), nullptr);
}

}  // namespace
