// The menu hub on the real seeded database: its children and tabs, switching and rebuilding
// the content screen, disabled tabs, the tutorial hook on entry, the player state box, the
// Japanese pictures, and the refresh after the app returns to the foreground.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <typeinfo>

#include "app/AppDelegate.h"
#include "app/GameController.h"
#include "battle/MainScene.h"
#include "battle/Player.h"
#include "battle/StatusMeter.h"
#include "data/GameModel.h"
#include "data/LocalizedString.h"
#include "data/TarnDatabase.h"
#include "engine/base/Log.h"
#include "engine/base/Platform.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "menu/MenuScene.h"
#include "menu/PlayerStateBox.h"
#include "menu/StartBtn.h"
#include "menu/StartLayer.h"
#include "menu/TabBtn.h"
#include "menu/TarnAlertView.h"
#include "support/MenuFixture.h"

namespace {

using testsupport::MenuFixture;

// The hub is not started in SetUp, so each test can still write model values, the clock or the
// language before it calls startHub(); HubEntryTest uses this to replace the Tutorial value set
// here.
class HubTest : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // Past the first visit, so the start tab is not under the tutorial's veil.
        GameModel::setSPValue("Tutorial", 7);
    }

    // Gives the texture name of a sprite. A null node, a node that is no sprite and a sprite
    // without a texture all give an empty name, so a wrong node fails the comparison instead of
    // crashing the test.
    static std::string pictureOf(const eng::Node* node) {
        auto* sprite = dynamic_cast<const eng::Sprite*>(node);
        return sprite && sprite->getTexture() ? sprite->getTexture()->getName() : "";
    }
    static std::string normalPictureOf(TabBtn* tab) {
        return tab ? pictureOf(tab->getNormalImage()) : "";
    }

    // The hub traces one "tab" event when it opens its first screen and one more for each switch
    // or rebuild, so a difference in this count shows whether a press had any effect.
    int tabEvents() const { return countEvents("tab"); }
};

TEST_F(HubTest, ADamagedSaveFileFoundAtStartIsToldOnceOnTheHub) {
    TarnDatabase::closeAll();
    { std::ofstream(dataDir() + "new.db", std::ios::binary) << std::string(5000, 'x'); }
    GameController::sharedInstance()->initData();  // the start finds it, keeps it, seeds anew
    MenuScene* menu = startHub();
    ASSERT_NE(menu, nullptr);
    TarnAlertView* alert = openAlert(menu);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alertText(alert), LocalizedString("DATA_DAMAGED_ALERT", nullptr));
    answerAlert(alert, 1);
    step(3);
    EXPECT_EQ(openAlert(menu), nullptr);
    ASSERT_NE(startHub(), nullptr);
    EXPECT_EQ(openAlert(hub()), nullptr) << "told once";
    EXPECT_EQ(GameModel::getPPValue("Heart"), 5) << "the fresh database is seeded";
}

TEST_F(HubTest, TheHubHoldsBannerStateBoxTabsAndTheStartScreen) {
    MenuScene* menu = startHub();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getLayerState(), kLayerStateStart);
    const eng::Size win = eng::Director::getInstance()->getWinSize();

    eng::Node* banner = menu->getChildByTag(MenuScene::kTagBanner);
    ASSERT_NE(banner, nullptr);
    // The four parts are stacked by z order: banner 5, state box 4, content 3, tabs 2. A new
    // content screen must keep its 3 to stay below the box and above the tabs.
    EXPECT_EQ(banner->getZOrder(), 5);
    EXPECT_EQ(pictureOf(banner), "Banner_En.png");
    EXPECT_EQ(banner->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(banner->getAnchorPoint(), eng::Vec2(0, 0));

    auto* box = dynamic_cast<PlayerStateBox*>(menu->getChildByTag(MenuScene::kTagStateBox));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getZOrder(), 4);
    EXPECT_FLOAT_EQ(box->getPositionX(), win.width / 2);
    // The y position plus half the height must land exactly on the window's top edge, so the box
    // hangs from the top whatever its height.
    EXPECT_FLOAT_EQ(box->getPositionY() + box->getContentSize().height / 2, win.height);

    eng::Node* content = menu->getChildByTag(MenuScene::kTagContent);
    ASSERT_NE(dynamic_cast<StartLayer*>(content), nullptr);
    EXPECT_EQ(content->getZOrder(), 3);
    // The modal layer and the tagged content child must be one and the same node; switching tabs
    // has to replace both together.
    EXPECT_EQ(menu->getModalLayer(), content);

    // Five tabs side by side from the left, in the order of their screens.
    eng::Node* tabs = menu->getChildByTag(MenuScene::kTagTabMenu);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->getZOrder(), 2);
    EXPECT_EQ(tabs->getPosition(), eng::Vec2(0, 0));
    // Place and index differ for the last tab: at k = 4 stands index 5, with the picture
    // Icon_Tab_5.png, because 4 names no screen.
    const int order[] = {0, 1, 2, 3, 5};
    ASSERT_EQ(tabs->getChildrenCount(), 5u);
    for (int k = 0; k < 5; ++k) {
        auto* t = dynamic_cast<TabBtn*>(tabs->getChildren()[k].get());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getTabBtnIndex(), order[k]);
        // The tabs share one tag, so a tag lookup cannot tell them apart; getTabBtnIndex() does.
        EXPECT_EQ(t->getTag(), MenuScene::kTagTab);
        EXPECT_EQ(t->getAnchorPoint(), eng::Vec2(0, 0));
        // The anchor is the lower left corner, so the tabs touch without gaps after a margin of 1:
        // for a width w they start at 1, 1 + w, 1 + 2w and so on.
        EXPECT_FLOAT_EQ(t->getPositionX(), 1 + k * t->getContentSize().width);
        EXPECT_FLOAT_EQ(t->getPositionY(), MenuScene::kTabY);
        EXPECT_EQ(normalPictureOf(t), "Icon_Tab_" + std::to_string(order[k]) + ".png");
        EXPECT_EQ(t->getSelectedImage()->getOpacity(), 155);
        EXPECT_EQ(t->getDisabledImage()->getColor(), eng::Color3B(155, 155, 155));
    }

    // Entering plays the menu music and reports the hub and its first screen.
    const auto music = eventsNamed("music");
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music.back().value("file", ""), "BGM_Start.mp3");
    const auto scenes = eventsNamed("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back().value("class", ""), "MenuScene");
    const auto tabsTraced = eventsNamed("tab");
    // Exactly one event: entering builds the first screen once and does not build it again.
    ASSERT_EQ(tabsTraced.size(), 1u);
    EXPECT_EQ(tabsTraced[0].value("layerState", -1), 0);
    EXPECT_EQ(tabsTraced[0].value("screen", ""), "StartLayer");
}

TEST_F(HubTest, PressingTheCurrentTabRebuildsItsScreen) {
    ASSERT_NE(startHub(), nullptr);
    StartLayer* before = startLayer();
    ASSERT_NE(before, nullptr);
    // The extra reference keeps the old layer alive after the hub drops it. Without it,
    // isRunning() below could read freed memory, and the new layer could be placed at the same
    // address and look like the old one.
    eng::RefPtr<StartLayer> keep(before);
    tapNode(tab(kTabBtnStart));
    StartLayer* after = startLayer();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_FALSE(before->isRunning());
    EXPECT_EQ(hub()->getLayerState(), kLayerStateStart);
    // One event from entering the hub and one from the press.
    EXPECT_EQ(tabEvents(), 2);
    ASSERT_FALSE(eventsNamed("sound").empty());
    EXPECT_EQ(eventsNamed("sound").back().value("file", ""), "System_BtnPush.wav");
}

TEST_F(HubTest, AStateWithoutAScreenOpensAnEmptyLayerAndTheLogNamesIt) {
    const std::string logPath = dataDir() + "hub.log";
    ASSERT_TRUE(eng::setLogFile(logPath));
    ASSERT_NE(startHub(), nullptr);
    // Every layer state of the table has its screen now; 4 names none.
    const auto unknown = static_cast<layerState>(4);
    // Calls the switch directly, since no tab leads to this state.
    hub()->swithLayer(unknown);
    frames(1);
    EXPECT_EQ(hub()->getLayerState(), unknown);
    eng::Layer* content = hub()->getModalLayer();
    ASSERT_NE(content, nullptr);
    // Compares the exact type; a dynamic_cast to eng::Layer would accept a real screen derived
    // from it as well.
    EXPECT_EQ(typeid(*content), typeid(eng::Layer));
    EXPECT_EQ(content->getChildrenCount(), 0u);
    const auto traced = eventsNamed("tab").back();
    EXPECT_EQ(traced.value("layerState", -1), 4);
    EXPECT_EQ(traced.value("screen", ""), "none");
    // The fallback is the opposite of the expected value, so an event that lacks "built" fails
    // here rather than passing by default.
    EXPECT_FALSE(traced.value("built", true));
    // Back to the start tab: a real screen again.
    tapNode(tab(kTabBtnStart));
    EXPECT_NE(startLayer(), nullptr);
    EXPECT_TRUE(eventsNamed("tab").back().value("built", false));
    eng::setLogFile("");
    std::stringstream log;
    // If the log file cannot be opened, nothing is copied and the search below fails, so a missing
    // log is noticed.
    log << std::ifstream(logPath).rdbuf();
    EXPECT_NE(log.str().find("layer state 4 names no screen"), std::string::npos);
}

TEST_F(HubTest, DisabledTabsShowTheirTintAndIgnorePresses) {
    MenuScene* menu = startHub();
    ASSERT_NE(menu, nullptr);
    menu->setBtnEnebled(false);
    TabBtn* arm = tab(kTabBtnArm);
    ASSERT_NE(arm, nullptr);
    EXPECT_FALSE(arm->isEnabled());
    EXPECT_TRUE(arm->getDisabledImage()->isVisible());
    EXPECT_FALSE(arm->getNormalImage()->isVisible());
    const int before = tabEvents();
    tapNode(arm);
    // The current tab is pressed too, because an enabled one would rebuild its screen: the layer
    // state would stay the same and only the event count would give it away.
    tapNode(tab(kTabBtnStart));
    EXPECT_EQ(tabEvents(), before);
    EXPECT_EQ(menu->getLayerState(), kLayerStateStart);
    menu->setBtnEnebled(true);
    // The same press now works, which shows that the earlier silence came from disabling and not
    // from a tap that missed the button.
    tapNode(arm);
    EXPECT_EQ(menu->getLayerState(), kLayerStateArm);
}

struct EntryCase {
    int64_t tutorial;
    int64_t tutorialAfter;
    layerState shown;
};

// GoogleTest finds this by argument type and uses it to print the parameter in readable form.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << "Tutorial " << c.tutorial; }

class HubEntryTest : public HubTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(HubEntryTest, TheTutorialHookOpensTheWeaponScreenOnlyAfterTheFirstBattle) {
    const EntryCase c = GetParam();
    // Has to come before startHub(), because the hook reads the value while the hub is being
    // entered.
    GameModel::setSPValue("Tutorial", c.tutorial);
    MenuScene* menu = startHub();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GameModel::getSPValue("Tutorial"), c.tutorialAfter);
    EXPECT_EQ(menu->getLayerState(), c.shown);
    // Looks at the first event, not the last: the weapon screen must be the first one built, not a
    // switch made after the start screen.
    EXPECT_EQ(eventsNamed("tab").front().value("layerState", -1), static_cast<int>(c.shown));
}

// 3 and 4 both advance to 5 and open the weapon screen. 5 itself opens the start screen, so the
// hook does not fire again on the next entry; 2 and 7 lie on either side and stay unchanged.
INSTANTIATE_TEST_SUITE_P(Tutorial, HubEntryTest,
                         ::testing::Values(EntryCase{3, 5, kLayerStateArm},
                                           EntryCase{4, 5, kLayerStateArm},
                                           EntryCase{5, 5, kLayerStateStart},
                                           EntryCase{2, 2, kLayerStateStart},
                                           EntryCase{7, 7, kLayerStateStart}));

TEST_F(HubTest, TheStateBoxShowsLevelExperienceJewelsAndGold) {
    // The stored level counts from zero, so 4 is shown as "Level 5".
    GameModel::setPPValue("Level", 4);
    GameModel::setPPValue("Exp", 100);
    GameModel::setPPValue("Jewel", 12);
    GameModel::setPPValue("Gold", 3456);
    MenuScene* menu = startHub();
    ASSERT_NE(menu, nullptr);
    auto* box = dynamic_cast<PlayerStateBox*>(menu->getChildByTag(MenuScene::kTagStateBox));
    ASSERT_NE(box, nullptr);
    // The level label and the jewel count share a tag; the level comes first.
    EXPECT_EQ(labelText(box->getChildByTag(PlayerStateBox::kTagLevel)), "Level 5");
    // This level needs 285 experience, the meter's maximum below; with 100 gained, 285 - 100 = 185
    // remain.
    EXPECT_EQ(labelText(box->getChildByTag(PlayerStateBox::kTagExpToGo)), "Next 185Exp");
    EXPECT_EQ(labelText(box->getChildByTag(PlayerStateBox::kTagExpCaption)), "EXP");
    EXPECT_EQ(labelText(box->getChildByTag(PlayerStateBox::kTagGold)), "3456");
    int jewelLabels = 0;
    for (const auto& child : box->getChildren()) {
        // getChildByTag would return the level label for this shared tag, so the loop looks
        // through all children and also matches the text.
        if (child->getTag() == PlayerStateBox::kTagJewels && labelText(child.get()) == "12")
            ++jewelLabels;
    }
    EXPECT_EQ(jewelLabels, 1);
    auto* meter = dynamic_cast<StatusMeter*>(box->getChildByTag(PlayerStateBox::kTagExpMeter));
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->getMeterMaxPoint(), 285);
    EXPECT_EQ(meter->getMeterStatusPoint(), 100);
    EXPECT_NE(dynamic_cast<Player*>(box->getChildByTag(PlayerStateBox::kTagHero)), nullptr);

    // A refresh shows what was written since.
    GameModel::addPPValue("Gold", 44);
    // The box pointer is used again afterwards, so stateUpdate() must refresh the labels inside
    // the existing box and not replace it. The gold is 3456 + 44 = 3500.
    menu->stateUpdate();
    EXPECT_EQ(labelText(box->getChildByTag(PlayerStateBox::kTagGold)), "3500");
}

TEST_F(HubTest, AJapaneseDeviceGetsTheJaTabsAndTheJapaneseBanner) {
    // The language is set before the hub is built, as the pictures are picked during building.
    eng::platform::setCurrentLanguage(eng::LanguageType::Japanese);
    MenuScene* menu = startHub();
    ASSERT_NE(menu, nullptr);
    // The naming runs in opposite directions: the plain banner name is the Japanese one and
    // English has the suffix, while for tabs the plain name is English and Japanese adds _ja.
    EXPECT_EQ(pictureOf(menu->getChildByTag(MenuScene::kTagBanner)), "Banner.png");
    for (int index : {0, 1, 2, 3, 5}) {
        EXPECT_EQ(normalPictureOf(tab(index)), "Icon_Tab_" + std::to_string(index) + "_ja.png");
    }
}

TEST_F(HubTest, TheStateCheckRebuildsTheStartButtonWithHeartsRecomputed) {
    GameModel::setPPValue("Heart", 2);
    // 1500 s to full is two whole waits of 600 s and a part, counted as three, so 5 - 3 = 2 agrees
    // with the stored count. After 600 s, 900 s remain, two waits, which gives 3 hearts.
    GameModel::setSPValue("RecoverTime", eng::platform::time() + 1500);
    MenuScene* menu = startHub();
    ASSERT_NE(menu, nullptr);
    StartBtn* first = startButton();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getHeartNum(), 2);
    // Back from the background ten minutes later: one heart more.
    eng::platform::advanceClock(600);
    ASSERT_EQ(runningMenuScene(), menu);
    menu->stateCheck();
    EXPECT_EQ(startButton(), first) << "the refresh waits for the end of the frame";
    frames(2);
    ASSERT_NE(startButton(), nullptr);
    // Only the addresses are compared; the old button may be gone by now and must not be
    // dereferenced.
    EXPECT_NE(startButton(), first);
    EXPECT_EQ(startButton()->getHeartNum(), 3);
    EXPECT_EQ(eventsNamed("heart").back().value("count", -1), 3);
}

TEST_F(HubTest, TheSplashHandsOverToTheHubAndTheForegroundRefreshesOnlyTheHub) {
    // Registers the hub with the app before launch, so that the splash has a scene to hand over
    // to.
    registerMenuHub();
    AppDelegate app;
    app.applicationDidFinishLaunching();
    step(1);
    MenuScene* menu = hub();
    ASSERT_NE(menu, nullptr) << "the splash hands over to the hub";
    StartBtn* first = startButton();
    ASSERT_NE(first, nullptr);
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    frames(2);
    EXPECT_NE(startButton(), first) << "back in the foreground the hub rebuilt its start button";

    // In battle the foreground changes nothing of the battle.
    startBattle(0, false);
    ASSERT_NE(runningMainScene(), nullptr);
    // A rebuilt start button traces a "heart" event, so an unchanged count shows that the hub's
    // refresh did not run during the battle.
    const int hearts = countEvents("heart");
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    frames(2);
    EXPECT_EQ(countEvents("heart"), hearts);
    EXPECT_NE(runningMainScene(), nullptr);
    AppDelegate::setHubSceneFactory(nullptr);
    // The factory and the hook outlive this test's AppDelegate, so both are cleared for the tests
    // that follow; typeid(void) matches no scene class.
    AppDelegate::setHubForegroundHook(typeid(void), nullptr);
}

TEST_F(HubTest, TheBackKeyLeavesTheHubAsItIs) {
    MenuScene* menu = startHub();
    ASSERT_NE(menu, nullptr);
    // The hub does listen for keys, so the unchanged screen below comes from how it handles the
    // back key and not from the key never reaching it.
    EXPECT_TRUE(menu->isKeypadEnabled());
    eng::Director::getInstance()->getKeypadDispatcher()->backClicked();
    frames(1);
    EXPECT_EQ(hub(), menu);
    EXPECT_NE(startLayer(), nullptr);
}

}  // namespace
