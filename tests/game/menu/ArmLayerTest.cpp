// The weapon tab on the real seeded database: the grid of owned weapons, level up, combine and
// equip with their prices and limits, the scroll position kept over a rebuild, and the end of
// the first-time tutorial with its one spare copy and ten jewels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameController.h"
#include "app/RunTrace.h"
#include "battle/Player.h"
#include "data/GameModel.h"
#include "data/LocalizedString.h"
#include "data/TarnDatabase.h"
#include "data/TestWriteFaults.h"
#include "engine/base/Log.h"
#include "engine/render/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "menu/ArmDiscriptionBox.h"
#include "menu/ArmEquipBtn.h"
#include "menu/ArmIconMenuBtn.h"
#include "menu/ArmLayer.h"
#include "menu/ArmPriceBtn.h"
#include "menu/MenuEx.h"
#include "menu/MenuScene.h"
#include "menu/PlayerStateBox.h"
#include "menu/ScrollViewEx.h"
#include "menu/TabBtn.h"
#include "menu/TarnAlertView.h"
#include "menu/TutorialLayer.h"
#include "support/MenuFixture.h"

namespace {

using testsupport::MenuFixture;

// Plays the weapon screen as a player would: a test writes weapon rows, gold or level to the
// database, opens a new hub, taps its way to the tab and compares the saved values with the labels
// on screen. A press can rebuild the screen, so the helpers look up buttons and icons afresh by
// tag or weapon id, and a button pointer from before a press should not be used after it. The
// tutorial value decides what the hub and the tab do on opening, so it has to be set before the
// hub starts. The parameterized fixture at the end reuses all this to leave the tutorial midway
// and return.
class ArmLayerTest : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // 7 is the value the tutorial ends with, so ordinary tests meet no alert and no locked
        // buttons.
        GameModel::setSPValue("Tutorial", 7);
    }

    // Writes all three columns, so leaving out the last argument also resets the combine count to
    // 0. The fatal assertion leaves this helper but not the calling test.
    static void setWeapon(int id, int level, int stock, int composite = 0) {
        ArmData* row = GameModel::getArmData(id);
        ASSERT_NE(row, nullptr) << "weapon " << id;
        row->setLevel(level);
        row->setStock(stock);
        row->setComposite(composite);
        GameModel::setArmData(row);
    }
    // The -1 defaults make a missing row fail every comparison, since 0 is a real level, stock and
    // combine count.
    struct Weapon {
        int level = -1, stock = -1, composite = -1;
    };
    /// The weapon's saved row, read back from the database.
    static Weapon weaponRow(int id) {
        ArmData* row = GameModel::getArmData(id);
        if (!row) return {};
        return {row->getLevel(), row->getStock(), row->getComposite()};
    }

    /// A new hub, then its weapon tab.
    ArmLayer* openArmTab() {
        if (!startHub()) return nullptr;
        tapNode(tab(kTabBtnArm));
        frames(1);
        return armLayer();
    }
    // The tutorial's free buttons carry the same tags as the regular ones but sit in a menu of
    // their own, so the menu tag decides which of the two is found. A missing layer, menu or
    // button gives null.
    eng::Node* actionButton(int tag, int menuTag = ArmLayer::kTagActionMenu) const {
        eng::Node* menu = armLayer() ? armLayer()->getChildByTag(menuTag) : nullptr;
        return menu ? menu->getChildByTag(tag) : nullptr;
    }
    ArmPriceBtn* priceButton(int tag, int menuTag = ArmLayer::kTagActionMenu) const {
        return dynamic_cast<ArmPriceBtn*>(actionButton(tag, menuTag));
    }
    ArmEquipBtn* equipButton() const {
        return dynamic_cast<ArmEquipBtn*>(actionButton(ArmLayer::kTagEquipBtn));
    }
    ScrollViewEx* grid() const {
        return dynamic_cast<ScrollViewEx*>(armLayer()->getChildByTag(ArmLayer::kTagScrollView));
    }
    // Searches the grid by weapon id, as icons have no fixed place: it depends on which weapons
    // are owned. A weapon without an icon gives null.
    ArmIconMenuBtn* icon(int armId) const {
        MenuEx* menu = grid() ? grid()->getMenu() : nullptr;
        if (!menu) return nullptr;
        for (const auto& child : menu->getChildren()) {
            auto* button = dynamic_cast<ArmIconMenuBtn*>(child.get());
            if (button && button->getarmId() == armId) return button;
        }
        return nullptr;
    }
    // Looks at direct children and drops empty texts, so a caller may read the first character of
    // each result without checking.
    static std::vector<std::string> texts(const eng::Node* node) {
        std::vector<std::string> found;
        if (!node) return found;
        for (const auto& child : node->getChildren()) {
            const std::string text = labelText(child.get());
            if (!text.empty()) found.push_back(text);
        }
        return found;
    }
    // Compares whole texts, so "Lv2" is not found in a label that says "Lv20".
    static bool shows(const eng::Node* node, const std::string& text) {
        for (const std::string& t : texts(node)) {
            if (t == text) return true;
        }
        return false;
    }
    std::string boxCap() const {
        for (const std::string& t :
             texts(armLayer()->getChildByTag(ArmLayer::kTagDiscriptionBox))) {
            // A search from the back limited to position 0 is a test for the prefix. The whole
            // label is returned, so the tests can check the number after it, such as ":20".
            if (t.rfind(LocalizedString("ARM_MAX_LEVEL"), 0) == 0) return t;
        }
        return "";
    }
    // Reads the label and not the saved value, which lets a test notice a state box that was not
    // updated.
    std::string goldShown() const {
        eng::Node* box = hub()->getChildByTag(MenuScene::kTagStateBox);
        return box ? labelText(box->getChildByTag(PlayerStateBox::kTagGold)) : "";
    }
    // The start tab speaks for the whole tab bar here.
    bool tabsUsable() const { return tab(kTabBtnStart) && tab(kTabBtnStart)->isEnabled(); }
};

TEST_F(ArmLayerTest, EnteringSelectsTheEquippedWeaponAndShowsItsPricesAndAttack) {
    // Enough for the level-up at 10 and far below the combine price of 30000, so one button is
    // enabled and the other is not.
    GameModel::setPPValue("Gold", 1000);
    ASSERT_NE(openArmTab(), nullptr);
    EXPECT_EQ(armLayer()->getselectedId(), 1);
    auto* controller = GameController::sharedInstance();
    ArmPriceBtn* levelUp = priceButton(ArmLayer::kTagLevelUpBtn);
    ArmPriceBtn* composite = priceButton(ArmLayer::kTagCompositeBtn);
    ASSERT_NE(levelUp, nullptr);
    ASSERT_NE(composite, nullptr);
    // Short Sword: default gold 10, attack point 15, level 0.
    EXPECT_EQ(levelUp->getprice(), controller->armNextLevelGold(0, 10));
    EXPECT_EQ(labelText(levelUp->getChildByTag(ArmPriceBtn::kTagPrice)), "10");
    EXPECT_EQ(labelText(levelUp->getChildByTag(ArmPriceBtn::kTagTitle)), "LevelUp");
    EXPECT_TRUE(levelUp->isEnabled());
    EXPECT_EQ(composite->getprice(), 30000);
    EXPECT_FALSE(composite->isEnabled()) << "too little gold and no spare copy";
    const eng::Node* box = armLayer()->getChildByTag(ArmLayer::kTagDiscriptionBox);
    EXPECT_TRUE(shows(box, "Short Sword"));
    EXPECT_TRUE(shows(box, std::string(LocalizedString("ARM_ATACK")) + " : 4"));
    EXPECT_EQ(boxCap(), std::string(LocalizedString("ARM_MAX_LEVEL")) + ":20");
    ASSERT_NE(equipButton(), nullptr);
    EXPECT_TRUE(shows(equipButton(), LocalizedString("ARM_EQUIP_NOW")));
    // This flag tells whether a press would equip the weapon, not whether it is worn. It is false
    // for the weapon already equipped and for one whose cost is too high.
    EXPECT_FALSE(equipButton()->getisEquip());
    // The star marks the equipped weapon's icon.
    ASSERT_NE(icon(1), nullptr);
    EXPECT_NE(icon(1)->getChildByTag(ArmIconMenuBtn::kContentTag), nullptr);
}

TEST_F(ArmLayerTest, LevelUpSpendsTheGoldSavesTheRowAndTheStateBoxShowsIt) {
    GameModel::setPPValue("Gold", 100);
    ASSERT_NE(openArmTab(), nullptr);
    // Cleared after the tab is open, so the row events counted below come from the press alone.
    RunTrace::instance().clearEvents();
    tapNode(priceButton(ArmLayer::kTagLevelUpBtn));
    EXPECT_EQ(weaponRow(1).level, 1);
    EXPECT_EQ(GameModel::getPPValue("Gold"), 90);
    EXPECT_EQ(goldShown(), "90");
    // The trace tells the row's changed column only.
    const auto rows = eventsNamed("row");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value("table", ""), "ArmData");
    // The fallback of -1 makes an absent key fail the comparison instead of passing as a value.
    EXPECT_EQ(rows[0].value("id", -1), 1);
    EXPECT_EQ(rows[0].value("level", -1), 1);
    EXPECT_FALSE(rows[0].contains("stock"));
    EXPECT_FALSE(rows[0].contains("composite"));
    // The rebuilt screen shows the next price and level.
    EXPECT_EQ(priceButton(ArmLayer::kTagLevelUpBtn)->getprice(),
              GameController::sharedInstance()->armNextLevelGold(1, 10));
    // Levels are stored from 0 and shown from 1, so the saved level 1 reads "Lv2".
    EXPECT_TRUE(shows(icon(1), "Lv2"));
}

TEST_F(ArmLayerTest, TooLittleGoldChangesNothingButTheSound) {
    struct Case {
        int buttonTag;
        int64_t gold;  // one short of the price
    };
    for (const Case c :
         {Case{ArmLayer::kTagLevelUpBtn, 9}, Case{ArmLayer::kTagCompositeBtn, 29999}}) {
        SCOPED_TRACE(c.buttonTag);
        // A stock of 3 leaves two spare copies, so gold is the one thing missing for the combine
        // as well.
        setWeapon(1, 0, 3);
        GameModel::setPPValue("Gold", c.gold);
        ASSERT_NE(openArmTab(), nullptr);
        ArmPriceBtn* button = priceButton(c.buttonTag);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isEnabled());
        // The gold went down after the screen was built: a press that still gets through.
        button->setEnabled(true);
        // Counted just before the press, because only the rows written by the press matter here.
        const int rowsBefore = countEvents("row");
        tapNode(button);
        EXPECT_EQ(eventsNamed("sound").back().value("file", ""), "System_Alert.wav");
        EXPECT_EQ(GameModel::getPPValue("Gold"), c.gold);
        EXPECT_EQ(countEvents("row"), rowsBefore);
        const Weapon row = weaponRow(1);
        EXPECT_EQ(row.level, 0);
        EXPECT_EQ(row.stock, 3);
        EXPECT_EQ(row.composite, 0);
    }
}

TEST_F(ArmLayerTest, AtTheCapLevelUpShowsMaxAndOneCombineRaisesTheCapToThirty) {
    // Stored level 19 is shown as 20, which is the cap without a combine. A stock of 2 is the copy
    // in use plus one spare.
    setWeapon(1, 19, 2);
    GameModel::setPPValue("Gold", 40000);
    ASSERT_NE(openArmTab(), nullptr);
    ArmPriceBtn* levelUp = priceButton(ArmLayer::kTagLevelUpBtn);
    ASSERT_NE(levelUp, nullptr);
    EXPECT_EQ(labelText(levelUp->getChildByTag(ArmPriceBtn::kTagTitle)), "Max");
    EXPECT_EQ(levelUp->getChildByTag(ArmPriceBtn::kTagPrice), nullptr);
    EXPECT_EQ(levelUp->getChildByTag(ArmPriceBtn::kTagGoldIcon), nullptr);
    EXPECT_FALSE(levelUp->isEnabled());
    EXPECT_EQ(boxCap(), std::string(LocalizedString("ARM_MAX_LEVEL")) + ":20");

    // Takes 30000 of the 40000 gold and one copy, and lifts the cap by ten, from 20 to 30. The
    // level stays, so the weapon has room to grow again.
    tapNode(priceButton(ArmLayer::kTagCompositeBtn));
    Weapon row = weaponRow(1);
    EXPECT_EQ(row.composite, 1);
    EXPECT_EQ(row.stock, 1);
    EXPECT_EQ(row.level, 19) << "combining keeps the level";
    EXPECT_EQ(GameModel::getPPValue("Gold"), 10000);
    EXPECT_EQ(boxCap(), std::string(LocalizedString("ARM_MAX_LEVEL")) + ":30");
    // With 10000 gold and a stock of 1, both conditions for another combine now fail.
    EXPECT_FALSE(priceButton(ArmLayer::kTagCompositeBtn)->isEnabled()) << "no spare copy left";
    levelUp = priceButton(ArmLayer::kTagLevelUpBtn);
    EXPECT_TRUE(levelUp->isEnabled());
    EXPECT_EQ(labelText(levelUp->getChildByTag(ArmPriceBtn::kTagTitle)), "LevelUp");
    tapNode(levelUp);
    // Stored level 20 is shown as 21, one past the old cap.
    EXPECT_EQ(weaponRow(1).level, 20);
}

TEST_F(ArmLayerTest, CombineNeedsASpareCopyAndTheIconCountsTheSpares) {
    struct Case {
        int stock;
        bool combinable;
        const char* spares;  // the icon's "x" label, "" for none
    };
    // The stock includes the copy in use, so the spares are stock minus one: 1 gives no label, 2
    // gives "x1" and 3 gives "x2".
    for (const Case c : {Case{1, false, ""}, Case{2, true, "x1"}, Case{3, true, "x2"}}) {
        SCOPED_TRACE(c.stock);
        setWeapon(1, 0, c.stock);
        // Exactly the price, so gold never blocks the button and the stock alone decides.
        GameModel::setPPValue("Gold", 30000);
        ASSERT_NE(openArmTab(), nullptr);
        EXPECT_EQ(priceButton(ArmLayer::kTagCompositeBtn)->isEnabled(), c.combinable);
        std::string spares;
        for (const std::string& t : texts(icon(1))) {
            if (t[0] == 'x') spares = t;
        }
        EXPECT_EQ(spares, c.spares);
    }
}

TEST_F(ArmLayerTest, EquipIsRefusedBelowTheWeaponsCostWithTheHeroFigureAndAllowedOneLevelLater) {
    setWeapon(5, 0, 1);                 // Iron Mace, cost 5
    // The cost is compared with the level as shown: 4 is below 5 and refused, while a stored 4,
    // shown as 5, is just enough.
    GameModel::setPPValue("Level", 3);  // shown 4
    ASSERT_NE(openArmTab(), nullptr);
    // Tapping an icon only selects the weapon; the equipped one stays the same until the equip
    // button is pressed.
    tapNode(icon(5));
    EXPECT_EQ(armLayer()->getselectedId(), 5);
    ArmEquipBtn* equip = equipButton();
    ASSERT_NE(equip, nullptr);
    EXPECT_FALSE(equip->isEnabled());
    EXPECT_FALSE(equip->getisEquip());
    EXPECT_TRUE(shows(equip, "Lv.5"));
    EXPECT_TRUE(shows(equip, LocalizedString("ARM_EQUIP_INPOSSIBLE")));
    Player* hero = nullptr;
    for (const auto& child : equip->getChildren()) {
        if (auto* figure = dynamic_cast<Player*>(child.get())) hero = figure;
    }
    ASSERT_NE(hero, nullptr);
    EXPECT_FLOAT_EQ(hero->getScale(), 0.4f);
    // Called directly because a tap would not get past the disabled button. The handler has to
    // check the level itself.
    armLayer()->pressEquipBtn(equip);  // even a press that gets through changes nothing
    EXPECT_EQ(GameModel::getPPValue("Arm"), 1);

    GameModel::setPPValue("Level", 4);  // shown 5
    // The new level was written behind the screen's back, so the screen must be rebuilt before its
    // button can change, and the button must be looked up again.
    armLayer()->refresh();
    equip = equipButton();
    ASSERT_NE(equip, nullptr);
    EXPECT_TRUE(equip->isEnabled());
    EXPECT_TRUE(equip->getisEquip());
    EXPECT_TRUE(shows(equip, LocalizedString("ARM_EQUIP")));
    tapNode(equip);
    EXPECT_EQ(GameModel::getPPValue("Arm"), 5);
    EXPECT_EQ(armLayer()->getselectedId(), 5);
    EXPECT_TRUE(shows(equipButton(), LocalizedString("ARM_EQUIP_NOW")));
    // The star moved to the new weapon's icon.
    // The icon's pictures: the weapon, and the star on the equipped one.
    auto hasStar = [](const ArmIconMenuBtn* button) {
        int pictures = 0;
        for (const auto& child : button->getChildren()) {
            if (child->getTag() == ArmIconMenuBtn::kContentTag &&
                !dynamic_cast<const eng::LabelBMFont*>(child.get()))
                ++pictures;
        }
        return pictures == 2;
    };
    EXPECT_TRUE(hasStar(icon(5)));
    EXPECT_FALSE(hasStar(icon(1)));
}

TEST_F(ArmLayerTest, TheGridIsFourColumnsAndOneRowTallerThanItsWeapons) {
    struct Case {
        int owned;
        float rows;
    };
    // The row count is the whole part of owned / 4, plus one: 3 weapons give 1 row, 4 give 2 and 9
    // give 3. A full last row is therefore followed by an empty one.
    for (const Case c : {Case{0, 1}, Case{3, 1}, Case{4, 2}, Case{9, 3}}) {
        SCOPED_TRACE(c.owned);
        // Sets every weapon, the unowned ones to a stock of 0, so nothing is left over from the
        // pass before.
        for (int id = 1; id <= 24; ++id) setWeapon(id, 0, id <= c.owned ? 1 : 0);
        ASSERT_NE(openArmTab(), nullptr);
        ASSERT_NE(grid(), nullptr);
        EXPECT_FLOAT_EQ(grid()->getContainer()->getContentSize().height, 64 * c.rows);
        EXPECT_EQ(grid()->getMenu()->getChildrenCount(), static_cast<size_t>(c.owned));
        if (c.owned >= 4) {
            // The fifth weapon starts the second row under the first.
            EXPECT_FLOAT_EQ(icon(4)->getPositionX(), 3 * 74 + 32 + 25);
            if (c.owned >= 5) {
                EXPECT_FLOAT_EQ(icon(5)->getPositionX(), icon(1)->getPositionX());
                // The y axis points up, so a lower row has a smaller y.
                EXPECT_FLOAT_EQ(icon(5)->getPositionY(), icon(1)->getPositionY() - 64);
            }
        }
    }
}

TEST_F(ArmLayerTest, ARebuildKeepsTheGridsScrollPositionAndTheTabShowsTheTopAgain) {
    // 24 weapons fill six rows, and the extra one makes seven, 448 high, which is more than the
    // view and so can be scrolled.
    for (int id = 1; id <= 24; ++id) setWeapon(id, 0, 1);
    ASSERT_NE(openArmTab(), nullptr);
    // 7 rows of 64 in a view of 268: the top of the grid shows.
    const float top = 268 - 7 * 64;
    // The offset places the grid's lower edge: 268 - 448 = -180 shows the first row, and scrolling
    // towards the last rows raises it towards 0.
    EXPECT_FLOAT_EQ(grid()->getContentOffset().y, top);
    // Drag the grid up by a row and a half, then select a weapon: the grid stays there.
    drag({160, 300}, {160, 400}, 1.0);
    // Lets the movement after the drag come to rest, or the offset read next could still change
    // and the comparison after the tap would fail.
    step(2);
    const float scrolled = grid()->getContentOffset().y;
    ASSERT_GT(scrolled, top + 50);
    ArmIconMenuBtn* target = icon(9);
    ASSERT_NE(target, nullptr);
    tapNode(target);
    EXPECT_EQ(armLayer()->getselectedId(), 9);
    EXPECT_FLOAT_EQ(grid()->getContentOffset().y, scrolled);
    // The layer's own offset is 0 although the grid stands scrolled, so the current position has
    // to be read from the grid.
    EXPECT_FLOAT_EQ(armLayer()->getcontentOffset(), 0);
    // Pressing the tab again builds a new screen at the top with the equipped weapon.
    tapNode(tab(kTabBtnArm));
    frames(1);
    EXPECT_FLOAT_EQ(grid()->getContentOffset().y, top);
    EXPECT_EQ(armLayer()->getselectedId(), 1);
}

// A grid shorter than its view (15 weapons or fewer: four rows or less) stays where the tab
// first shows it after a drag either way, so the weapon the player then taps is still under
// the finger.
TEST_F(ArmLayerTest, AShortGridStaysAtTheTopAfterADragEitherWay) {
    for (int owned : {1, 8, 15}) {
        SCOPED_TRACE(owned);
        for (int id = 1; id <= 24; ++id) setWeapon(id, 0, id <= owned ? 1 : 0);
        ASSERT_NE(openArmTab(), nullptr);
        ASSERT_LT(grid()->getContainer()->getContentSize().height, 268);
        const float top = 268 - grid()->getContainer()->getContentSize().height;
        ASSERT_FLOAT_EQ(grid()->getContentOffset().y, top);
        ArmIconMenuBtn* first = icon(1);
        ASSERT_NE(first, nullptr);
        const eng::Vec2 shown = first->convertToWorldSpace(eng::Vec2(0, 0));
        drag({160, 300}, {160, 400}, 0.5);
        step(2);
        EXPECT_FLOAT_EQ(grid()->getContentOffset().y, top) << "after a drag up";
        drag({160, 400}, {160, 300}, 0.5);
        step(2);
        EXPECT_FLOAT_EQ(grid()->getContentOffset().y, top) << "after a drag down";
        EXPECT_EQ(first->convertToWorldSpace(eng::Vec2(0, 0)), shown);
    }
}

TEST_F(ArmLayerTest, TheTutorialEndsWithOneSpareCopyAFreeLevelUpAFreeCombineAndTenJewels) {
    GameModel::setSPValue("Tutorial", 3);
    // Would pay for a level-up at 10 but not for a combine. Finding 50 after both steps shows that
    // neither charged anything.
    GameModel::setPPValue("Gold", 50);
    MenuScene* menu = startHub();
    ASSERT_NE(menu, nullptr);
    ArmLayer* layer = armLayer();
    ASSERT_NE(layer, nullptr) << "the hub opens the weapon tab for the tutorial";
    // Opening the hub with the value 3 has already moved the tutorial on to 5, before any alert is
    // answered.
    EXPECT_EQ(GameModel::getSPValue("Tutorial"), 5);
    TarnAlertView* alert = openAlert(layer);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alertText(alert), LocalizedString("TUTORIAL_ARM"));
    EXPECT_FALSE(tabsUsable());
    answerAlert(alert, TarnAlertView::kOkButtonTag);

    // Step one: only the free level-up under the arrow can be pressed.
    auto* tutorial = dynamic_cast<TutorialLayer*>(layer->getChildByTag(ArmLayer::kTagTutorial));
    ASSERT_NE(tutorial, nullptr);
    eng::Node* arrow = tutorial->getChildByTag(TutorialLayer::kArrowTag);
    ASSERT_NE(arrow, nullptr);
    EXPECT_NEAR(arrow->getPositionX(), 0.2f * 320, 0.01);
    EXPECT_NEAR(arrow->getPositionY(), 165, 10.01);
    // The regular button is gone while its free counterpart stands in the tutorial menu under the
    // same tag.
    EXPECT_EQ(actionButton(ArmLayer::kTagLevelUpBtn), nullptr);
    ArmPriceBtn* free = priceButton(ArmLayer::kTagLevelUpBtn, ArmLayer::kTagTutorialMenu);
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(labelText(free->getChildByTag(ArmPriceBtn::kTagPrice)), "FREE");
    EXPECT_EQ(free->getPosition(), eng::Vec2(0.17f * 320, 124));
    EXPECT_FALSE(tabsUsable());
    EXPECT_FALSE(
        dynamic_cast<eng::Menu*>(layer->getChildByTag(ArmLayer::kTagActionMenu))->isEnabled());
    // Tabs, action menu and grid are locked separately, and each must be off, or the player could
    // wander away from the free button.
    EXPECT_FALSE(grid()->getMenu()->isEnabled());
    tapNode(free);
    EXPECT_EQ(GameModel::getSPValue("Tutorial"), 6);
    Weapon row = weaponRow(1);
    EXPECT_EQ(row.level, 1);
    // The level-up step itself hands out this copy: the stock goes from 1 to 2, and the free
    // combine takes it back to 1.
    EXPECT_EQ(row.stock, 2) << "the spare copy for the combine";
    EXPECT_EQ(GameModel::getPPValue("Gold"), 50);

    // Step two: the combine hint, then the free combine.
    alert = openAlert(layer);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alertText(alert), LocalizedString("TUTORIAL_ARM_COMPOSITE"));
    answerAlert(alert, TarnAlertView::kOkButtonTag);
    // Looked up again through the layer, since the pointer from step one belongs to the earlier
    // arrow.
    arrow = layer->getChildByTag(ArmLayer::kTagTutorial)->getChildByTag(TutorialLayer::kArrowTag);
    EXPECT_NEAR(arrow->getPositionX(), 160, 0.01);
    EXPECT_EQ(actionButton(ArmLayer::kTagCompositeBtn), nullptr);
    free = priceButton(ArmLayer::kTagCompositeBtn, ArmLayer::kTagTutorialMenu);
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(labelText(free->getChildByTag(ArmPriceBtn::kTagPrice)), "FREE");
    EXPECT_EQ(labelText(free->getChildByTag(ArmPriceBtn::kTagTitle)),
              LocalizedString("ARM_COMPOSITE"));
    tapNode(free);
    EXPECT_EQ(GameModel::getSPValue("Tutorial"), 7);
    row = weaponRow(1);
    EXPECT_EQ(row.level, 1);
    EXPECT_EQ(row.composite, 1);
    EXPECT_EQ(row.stock, 1);
    EXPECT_EQ(GameModel::getPPValue("Gold"), 50);
    // The ten jewels come with the combine step and bring the total to 15. They are saved before
    // the closing alert is answered.
    EXPECT_EQ(GameModel::getPPValue("Jewel"), 15);
    EXPECT_EQ(jewelsShown(), "15");

    // The end: one more alert, then the screen and the tabs are usable.
    alert = openAlert(layer);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alertText(alert), LocalizedString("TUTORIAL_END"));
    EXPECT_FALSE(tabsUsable());
    answerAlert(alert, TarnAlertView::kOkButtonTag);
    EXPECT_EQ(openAlert(layer), nullptr);
    EXPECT_TRUE(tabsUsable());
    // Both tutorial nodes must be gone, as the regular buttons and the free ones would otherwise
    // exist side by side.
    EXPECT_EQ(layer->getChildByTag(ArmLayer::kTagTutorial), nullptr);
    EXPECT_EQ(layer->getChildByTag(ArmLayer::kTagTutorialMenu), nullptr);
    EXPECT_EQ(boxCap(), std::string(LocalizedString("ARM_MAX_LEVEL")) + ":30");
}

// Leaving the hub at any point of the weapon screen's tutorial and coming back later.
struct LeaveCase {
    int64_t leaveAt;  // the "Tutorial" value when the player leaves
    // Null when the tutorial is already over and the tab should open without an alert.
    const char* alertOnReturn;
};

// GoogleTest finds this by argument type and uses it to print the parameter in test names and
// failures instead of raw bytes. It has to stay in the namespace of LeaveCase.
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << "leave at Tutorial " << c.leaveAt; }

class ArmTutorialReturnTest : public ArmLayerTest,
                              public ::testing::WithParamInterface<LeaveCase> {};

// Each case plays to a given value, starts a second hub on the same database and finishes from
// there. The totals at the end must be the same wherever the player left.
TEST_P(ArmTutorialReturnTest, ComingBackContinuesTheStepAndPaysEverythingOnce) {
    const LeaveCase c = GetParam();
    GameModel::setSPValue("Tutorial", 3);
    ASSERT_NE(startHub(), nullptr);
    ASSERT_NE(armLayer(), nullptr);
    // Play up to the step where the player leaves (the game is closed under an alert).
    while (GameModel::getSPValue("Tutorial") < c.leaveAt) {
        // Every round must raise the value, or the loop would never end. Leaving at 5 needs no
        // round, because the hub has already set it; 6 takes one round and 7 takes two.
        const int64_t before = GameModel::getSPValue("Tutorial");
        answerAlert(openAlert(armLayer()), TarnAlertView::kOkButtonTag);
        // The alert has to be answered first; after that the first child of the tutorial menu is
        // the free button of the current step.
        tapNode(armLayer()->getChildByTag(ArmLayer::kTagTutorialMenu)->getChildren().front().get());
        ASSERT_GT(GameModel::getSPValue("Tutorial"), before);
    }
    // Back on a new hub: the stage tab, then the weapon tab picks the tutorial up again.
    ASSERT_NE(startHub(), nullptr);
    // Past the value 3 the hub no longer opens the weapon tab by itself, so the test has to tap
    // it.
    EXPECT_EQ(hub()->getLayerState(), kLayerStateStart);
    tapNode(tab(kTabBtnArm));
    frames(1);
    ASSERT_NE(armLayer(), nullptr);
    TarnAlertView* alert = openAlert(armLayer());
    if (!c.alertOnReturn) {
        EXPECT_EQ(alert, nullptr);
    } else {
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alertText(alert), LocalizedString(c.alertOnReturn));
        playArmTutorial();
    }
    EXPECT_EQ(GameModel::getSPValue("Tutorial"), 7);
    const Weapon row = weaponRow(1);
    EXPECT_EQ(row.level, 1);
    EXPECT_EQ(row.composite, 1);
    // A spare copy handed out again on return would leave 2 here.
    EXPECT_EQ(row.stock, 1) << "one spare copy, given once and combined";
    EXPECT_EQ(GameModel::getPPValue("Jewel"), 15) << "the gift of ten jewels, once";
    EXPECT_TRUE(tabsUsable());
}

// One case for each value that can be saved on the weapon screen: nothing done yet, level-up done,
// and combine done with the closing alert still open.
INSTANTIATE_TEST_SUITE_P(Tutorial, ArmTutorialReturnTest,
                         ::testing::Values(LeaveCase{5, "TUTORIAL_ARM"},
                                           LeaveCase{6, "TUTORIAL_ARM_COMPOSITE"},
                                           LeaveCase{7, nullptr}));

// "Tutorial" 6 with no spare copy of the tutorial's sword: the combine was made and the game
// stopped before the step was saved, or the value was set by hand after a first session. The
// step is completed (its jewels given once), not demanded again.
struct NoSpareCase {
    int composite;
    const char* how;
};

void PrintTo(const NoSpareCase& c, std::ostream* os) { *os << c.how; }

class ArmTutorialNoSpareTest : public ArmLayerTest,
                               public ::testing::WithParamInterface<NoSpareCase> {};

TEST_P(ArmTutorialNoSpareTest, TheCombineStepIsCompletedAndTheScreenIsThePlayers) {
    GameModel::setSPValue("Tutorial", 6);
    setWeapon(1, 1, 1, GetParam().composite);
    ArmLayer* layer = openArmTab();
    ASSERT_NE(layer, nullptr);
    TarnAlertView* alert = openAlert(layer);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alertText(alert), LocalizedString("TUTORIAL_END"));
    EXPECT_EQ(GameModel::getSPValue("Tutorial"), 7);
    EXPECT_EQ(GameModel::getPPValue("Jewel"), 15) << "the gift of ten jewels, once";
    answerAlert(alert, TarnAlertView::kOkButtonTag);
    EXPECT_EQ(openAlert(layer), nullptr);
    EXPECT_EQ(layer->getChildByTag(ArmLayer::kTagTutorialMenu), nullptr);
    EXPECT_EQ(weaponRow(1).composite, GetParam().composite) << "nothing was combined";
    EXPECT_TRUE(tabsUsable());
    // Another visit asks for nothing.
    ASSERT_NE(openArmTab(), nullptr);
    EXPECT_EQ(openAlert(armLayer()), nullptr);
    EXPECT_EQ(GameModel::getPPValue("Jewel"), 15);
}

INSTANTIATE_TEST_SUITE_P(Tutorial, ArmTutorialNoSpareTest,
                         ::testing::Values(NoSpareCase{1, "combined, the step unsaved"},
                                           NoSpareCase{0, "the copy gone, the step set by hand"}));

// The free level-up when the disk is full: nothing of the step is kept (no level, no spare
// copy, no advance), the screen is given back, and the next visit with room offers it again.
TEST_F(ArmLayerTest, ATutorialStepThatCannotBeSavedChangesNothingAndGivesTheScreenBack) {
    if (!TestWriteFaults::available()) GTEST_SKIP() << "this build has no write fault layer";
    GameModel::setSPValue("Tutorial", 5);
    ArmLayer* layer = openArmTab();
    ASSERT_NE(layer, nullptr);
    answerAlert(openAlert(layer), TarnAlertView::kOkButtonTag);
    ArmPriceBtn* free = priceButton(ArmLayer::kTagLevelUpBtn, ArmLayer::kTagTutorialMenu);
    ASSERT_NE(free, nullptr);
    const int64_t gold = GameModel::getPPValue("Gold");
    TarnDatabase::closeAll();  // reopened through the fault layer
    TestWriteFaults::failWritesAfter(0);
    eng::setLogLevel(eng::LogLevel::Error);
    tapNode(free);
    frames(2);
    eng::setLogLevel(eng::LogLevel::Info);
    TestWriteFaults::failWritesAfter(-1);
    EXPECT_EQ(GameModel::failedActions(), 1);
    EXPECT_EQ(GameModel::getSPValue("Tutorial"), 5);
    EXPECT_EQ(GameModel::getPPValue("Gold"), gold);
    EXPECT_EQ(weaponRow(1).level, 0);
    EXPECT_EQ(weaponRow(1).stock, 1) << "no spare copy without its step";
    EXPECT_EQ(layer->getChildByTag(ArmLayer::kTagTutorialMenu), nullptr);
    EXPECT_EQ(layer->getChildByTag(ArmLayer::kTagTutorial), nullptr) << "no arrow left over";
    EXPECT_TRUE(tabsUsable());
    // With room again, the next visit tells once that progress could not be saved, then
    // plays the step and the rest of the tutorial.
    ASSERT_NE(startHub(), nullptr);
    TarnAlertView* told = openAlert(hub());
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(alertText(told), LocalizedString("DATA_SAVE_FAILED_FULL_ALERT"));
    answerAlert(told, TarnAlertView::kOkButtonTag);
    tapNode(tab(kTabBtnArm));
    frames(1);
    ASSERT_NE(armLayer(), nullptr);
    playArmTutorial();
    EXPECT_EQ(GameModel::getSPValue("Tutorial"), 7);
    EXPECT_EQ(weaponRow(1).stock, 1);
    EXPECT_EQ(weaponRow(1).composite, 1);
    EXPECT_EQ(GameModel::getPPValue("Jewel"), 15);
}

}  // namespace
