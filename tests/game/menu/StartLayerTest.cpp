// The stage start tab on the real seeded database: its icons and labels, the start with and
// without hearts (the refill alerts), and a brand-new player's first visit under the veil.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/MainScene.h"
#include "data/GameModel.h"
#include "data/LocalizedString.h"
#include "engine/base/Platform.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Menu.h"
#include "menu/ArmIconMenuBtn.h"
#include "menu/CharaIconBtn.h"
#include "menu/MenuScene.h"
#include "menu/StartBtn.h"
#include "menu/StartLayer.h"
#include "menu/TabBtn.h"
#include "menu/TarnAlertView.h"
#include "menu/TutorialLayer.h"
#include "support/MenuFixture.h"

namespace {

using testsupport::MenuFixture;

// Each test writes the player's state through GameModel first and only then calls startHub(),
// because the tab is built from the stored values: the veil, the heart count and the jewel label
// all depend on what was saved by that moment.
class StartLayerTest : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // This has to follow the base SetUp, which prepares the state it writes to. With 7 the
        // tests run past the tutorial and see no veil; the two veil tests overwrite it with 0
        // before they build the hub.
        GameModel::setSPValue("Tutorial", 7);
    }

    eng::Menu* tabMenu() const {
        return dynamic_cast<eng::Menu*>(startLayer()->getChildByTag(StartLayer::kTagMenu));
    }
    // Samples the start tab's menu and the weapon tab button to stand for the whole hub. A missing
    // menu or button also counts as unusable, so a false result alone does not tell a locked hub
    // from an absent one.
    bool hubUsable() const {
        TabBtn* arm = tab(kTabBtnArm);
        return tabMenu() && tabMenu()->isEnabled() && arm && arm->isEnabled();
    }
    // Looks the button up on every press, since a refill replaces it. The assertion leaves only
    // this helper: the calling test records the failure but carries on.
    void pressStart() {
        ASSERT_NE(startButton(), nullptr);
        tapNode(startButton());
    }
};

TEST_F(StartLayerTest, TheTabShowsTheEquippedWeaponAndCompanionWithTheirNames) {
    ASSERT_NE(startHub(), nullptr);
    StartLayer* layer = startLayer();
    ASSERT_NE(layer, nullptr);
    const eng::Size size = layer->getContentSize();
    auto* arm = dynamic_cast<ArmIconMenuBtn*>(tabMenu()->getChildByTag(StartLayer::kTagArmIcon));
    auto* chara = dynamic_cast<CharaIconBtn*>(tabMenu()->getChildByTag(StartLayer::kTagCharaIcon));
    ASSERT_NE(arm, nullptr);
    ASSERT_NE(chara, nullptr);
    EXPECT_EQ(arm->getarmId(), GameModel::getPPValue("Arm"));
    EXPECT_EQ(chara->getcharaId(), GameModel::getPPValue("Friend"));
    EXPECT_EQ(arm->getPosition(), eng::Vec2(0.3f * size.width, size.height - 150));
    EXPECT_EQ(chara->getPosition(), eng::Vec2(0.7f * size.width, size.height - 150));
    EXPECT_FLOAT_EQ(arm->getScale(), 1.7f);

    // The labels share one tag, so a lookup by tag could not tell them apart. All their texts are
    // gathered and searched, which keeps the check independent of child order.
    std::vector<std::string> texts;
    for (const auto& child : layer->getChildren()) {
        if (child->getTag() == StartLayer::kTagLabel) texts.push_back(labelText(child.get()));
    }
    // The expected names come from the master rows of the equipped ids, so changing a name in the
    // seeded data does not break the test.
    ArmMaster* weapon = GameModel::getArmMaster(static_cast<int>(GameModel::getPPValue("Arm")));
    CharacterMaster* companion =
        GameModel::getCharacterMaster(static_cast<int>(GameModel::getPPValue("Friend")));
    ASSERT_NE(weapon, nullptr);
    ASSERT_NE(companion, nullptr);
    for (const std::string& expected :
         {std::string("Partner"), std::string("Weapon"), weapon->getName()->str(),
          companion->getName()->str(), std::string(StartLayer::kDefaultTip)}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    }
    StartBtn* start = startButton();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->getPosition(), eng::Vec2(size.width / 2, 145));
    // No veil past the tutorial.
    EXPECT_EQ(layer->getChildByTag(StartLayer::kTagTutorial), nullptr);
    EXPECT_TRUE(hubUsable());
}

TEST_F(StartLayerTest, TheWeaponIconOpensTheWeaponTabAndTheCompanionIconItsTab) {
    ASSERT_NE(startHub(), nullptr);
    tapNode(tabMenu()->getChildByTag(StartLayer::kTagArmIcon));
    EXPECT_EQ(hub()->getLayerState(), kLayerStateArm);
    // The companion icon belongs to the start tab, so the hub must return there before the second
    // icon can be tapped.
    tapNode(tab(kTabBtnStart));
    tapNode(tabMenu()->getChildByTag(StartLayer::kTagCharaIcon));
    EXPECT_EQ(hub()->getLayerState(), kLayerStateCharacter);
}

TEST_F(StartLayerTest, WithoutHeartsOrJewelsTheAlertsChangeNothingAndTheHubIsUsableAfter) {
    GameModel::setPPValue("Heart", 0);
    GameModel::setPPValue("Jewel", 0);
    GameModel::setSPValue("RecoverTime", 0);
    ASSERT_NE(startHub(), nullptr);
    pressStart();
    TarnAlertView* alert = openAlert(startLayer());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alertText(alert), LocalizedString("STAGE_SHORT_HEART"));
    EXPECT_FALSE(hubUsable());
    answerAlert(alert, TarnAlertView::kOkButtonTag);
    TarnAlertView* noJewel = openAlert(startLayer());
    ASSERT_NE(noJewel, nullptr);
    // A different pointer shows that a second alert was opened, not that the first one stayed up
    // with its button ignored.
    EXPECT_NE(noJewel, alert);
    EXPECT_EQ(alertText(noJewel), LocalizedString("STAGE_SHORT_JEWEL"));
    // The hub must stay locked across the change from one alert to the next; it is released only
    // when the last one is answered.
    EXPECT_FALSE(hubUsable());
    answerAlert(noJewel, TarnAlertView::kOkButtonTag);
    EXPECT_EQ(openAlert(startLayer()), nullptr);
    EXPECT_TRUE(hubUsable());
    EXPECT_EQ(GameModel::getPPValue("Heart"), 0);
    EXPECT_EQ(GameModel::getPPValue("Jewel"), 0);
    // Usable indeed: the tabs switch.
    tapNode(tab(kTabBtnGacha));
    EXPECT_EQ(hub()->getLayerState(), kLayerStateGacha);
}

TEST_F(StartLayerTest, CancellingTheNoHeartAlertGivesTheHubBack) {
    GameModel::setPPValue("Heart", 0);
    // Three jewels would pay for the refill, so the unchanged counts below come from cancelling
    // and not from a lack of jewels.
    GameModel::setPPValue("Jewel", 3);
    ASSERT_NE(startHub(), nullptr);
    pressStart();
    answerAlert(openAlert(startLayer()), TarnAlertView::kCancelButtonTag);
    EXPECT_EQ(openAlert(startLayer()), nullptr);
    EXPECT_TRUE(hubUsable());
    EXPECT_EQ(GameModel::getPPValue("Jewel"), 3);
    EXPECT_EQ(GameModel::getPPValue("Heart"), 0);
}

TEST_F(StartLayerTest, OneJewelRefillsFiveHeartsAndTheButtonIsRebuiltFull) {
    GameModel::setPPValue("Heart", 0);
    GameModel::setPPValue("Jewel", 3);
    // A recovery time still ahead makes the later check for 0 meaningful: the refill itself has to
    // clear the pending value.
    GameModel::setSPValue("RecoverTime", eng::platform::time() + 2900);
    ASSERT_NE(startHub(), nullptr);
    ASSERT_EQ(jewelsShown(), "3");
    StartBtn* empty = startButton();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getHeartNum(), 0);
    pressStart();
    answerAlert(openAlert(startLayer()), TarnAlertView::kOkButtonTag);
    // One jewel buys the whole refill: 3 - 1 leaves 2 jewels, and the hearts go from 0 to 5.
    EXPECT_EQ(GameModel::getPPValue("Jewel"), 2);
    EXPECT_EQ(GameModel::getPPValue("Heart"), 5);
    EXPECT_EQ(GameModel::getSPValue("RecoverTime"), 0);
    EXPECT_EQ(jewelsShown(), "2");
    // Fetched again because the refill rebuilds the button; the pointer in empty must not be used
    // from here on.
    StartBtn* full = startButton();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->getHeartNum(), 5);
    EXPECT_EQ(labelText(full->getChildByTag(StartBtn::kTagTimeLabel)), "(Next 0m 0s)");
    TarnAlertView* done = openAlert(startLayer());
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(alertText(done), LocalizedString("STAGE_RECOVER_HEART"));
    EXPECT_FALSE(hubUsable());
    answerAlert(done, TarnAlertView::kOkButtonTag);
    EXPECT_TRUE(hubUsable());
    // And the refilled hearts start a run.
    pressStart();
    EXPECT_EQ(GameModel::getPPValue("Heart"), 4);
}

TEST_F(StartLayerTest, StartSpendsAHeartAndTheRunBeginsAfterTheHeartAnimationAndTheFade) {
    ASSERT_NE(startHub(), nullptr);
    pressStart();
    EXPECT_EQ(GameModel::getPPValue("Heart"), 4);
    EXPECT_FALSE(hubUsable()) << "nothing else may be pressed while the run starts";
    step(0.3);
    EXPECT_NE(hub(), nullptr) << "the heart is still floating away";
    step(0.2);
    // Fading to the battle: it is the running scene but has not finished entering.
    ASSERT_NE(runningMainScene(), nullptr);
    // Reads the event log afresh on each call, so the same check can be made before and after the
    // fade. The running scene alone is not enough, as it is already the battle while the fade is
    // still going on.
    auto battleEntered = [this] {
        for (const auto& e : eventsNamed("scene")) {
            if (e.value("class", "") == "MainScene") return true;
        }
        return false;
    };
    EXPECT_FALSE(battleEntered());
    // The steps add up to 0.3 + 0.2 + 1.1 = 1.6, the time the veil test below steps in one go to
    // reach the battle.
    step(1.1);
    EXPECT_TRUE(battleEntered());
    MainScene* battle = runningMainScene();
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battle->getstageNum(), 0);
    EXPECT_FALSE(battle->getisBoss());
    EXPECT_EQ(eventsNamed("sound").back().value("file", ""), "System_GameStart.wav");
}

TEST_F(StartLayerTest, ABrandNewPlayerSeesTheVeilWithOnlyTheStartButtonUsable) {
    GameModel::setSPValue("Tutorial", 0);
    ASSERT_NE(startHub(), nullptr);
    StartLayer* layer = startLayer();
    ASSERT_NE(layer, nullptr);
    // The stored value moves from 0 to 1 as soon as the hub is shown, before any press; the
    // first-visit test below depends on this.
    EXPECT_EQ(GameModel::getSPValue("Tutorial"), 1);
    auto* tutorial = dynamic_cast<TutorialLayer*>(layer->getChildByTag(StartLayer::kTagTutorial));
    ASSERT_NE(tutorial, nullptr);
    EXPECT_NE(dynamic_cast<eng::LayerColor*>(tutorial->getChildByTag(TutorialLayer::kDarkLayerTag)),
              nullptr);
    eng::Node* arrow = tutorial->getChildByTag(TutorialLayer::kArrowTag);
    ASSERT_NE(arrow, nullptr);
    EXPECT_NEAR(arrow->getPositionX(), 160, 0.01);
    EXPECT_NEAR(arrow->getPositionY(), 205, 10.01);
    EXPECT_FALSE(hubUsable());
    // Neither a tab nor the icons react under the veil.
    const int tabs = countEvents("tab");
    tapNode(tab(kTabBtnArm));
    tapNode(tabMenu()->getChildByTag(StartLayer::kTagArmIcon));
    EXPECT_EQ(countEvents("tab"), tabs);
    // The tutorial's own start button lies above the veil.
    StartBtn* start = startButton(StartLayer::kTagTutorialMenu);
    ASSERT_NE(start, nullptr);
    eng::Node* tutorialMenu = layer->getChildByTag(StartLayer::kTagTutorialMenu);
    // The place in the child list stands for the drawing order: the menu must come after the veil,
    // giving a positive distance, to lie above it.
    EXPECT_GT(std::find_if(layer->getChildren().begin(), layer->getChildren().end(),
                           [&](const auto& c) { return c.get() == tutorialMenu; }) -
                  std::find_if(layer->getChildren().begin(), layer->getChildren().end(),
                               [&](const auto& c) { return c.get() == tutorial; }),
              0);
    tapNode(start);
    tapNode(start);  // a second press before the run starts spends nothing more
    // Two taps cost one heart, so 5 becomes 4 and not 3.
    EXPECT_EQ(GameModel::getPPValue("Heart"), 4);
    step(1.6);
    MainScene* battle = runningMainScene();
    ASSERT_NE(battle, nullptr);
    // The battle starts its own tutorial: an arrow waiting for the swipe to the left.
    auto* battleTutorial =
        dynamic_cast<TutorialLayer*>(battle->getChildByTag(MainScene::kTagTutorial));
    ASSERT_NE(battleTutorial, nullptr);
    EXPECT_NE(battleTutorial->getChildByTag(TutorialLayer::kArrowTag), nullptr);
    EXPECT_EQ(GameModel::getPPValue("Heart"), 4);
}

TEST_F(StartLayerTest, TheVeilIsShownOnTheFirstVisitOnly) {
    GameModel::setSPValue("Tutorial", 0);
    ASSERT_NE(startHub(), nullptr);
    ASSERT_NE(startLayer()->getChildByTag(StartLayer::kTagTutorial), nullptr);
    // The player closed the game before starting: the next hub has no veil.
    ASSERT_NE(startHub(), nullptr);
    // Nothing resets the value between the two hubs, so the second one reads the 1 stored by the
    // first and leaves it unchanged.
    EXPECT_EQ(startLayer()->getChildByTag(StartLayer::kTagTutorial), nullptr);
    EXPECT_EQ(GameModel::getSPValue("Tutorial"), 1);
    EXPECT_TRUE(hubUsable());
}

}  // namespace
