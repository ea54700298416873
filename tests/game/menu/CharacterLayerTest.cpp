// The companion tab on the real seeded database: the level-up price and its cap, unlocking for
// jewels and the hidden companion joining for free, the companion that is not for sale, equipping
// (the star moves), and the selection when "Friend" names no companion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GameModel.h"
#include "data/LocalizedString.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Menu.h"
#include "menu/CharaDiscriptionBox.h"
#include "menu/CharaEquipBtn.h"
#include "menu/CharaIconBtn.h"
#include "menu/CharaPriceBtn.h"
#include "menu/CharacterLayer.h"
#include "menu/MenuScene.h"
#include "support/MenuFixture.h"

namespace {

using testsupport::MenuFixture;

// The loops below count ids from 1 up to this value, so companion ids must be contiguous with the
// hidden one last.
constexpr int kHidden = CharaIconBtn::kHiddenCharaId;

// Each helper looks its widget up again from the hub's current modal layer, so a check made after
// a press sees what is on screen then, not a pointer kept from before. Tests write the rows and
// player values first, then call open(), then read through the helpers.
class CharacterLayerTest : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        GameModel::setSPValue("Tutorial", 7);
    }

    // Starts the hub only when none is running, so a second call in one test reuses it and just
    // switches to the tab again. The result is null when the modal layer is not a CharacterLayer,
    // which is why tests assert on it.
    CharacterLayer* open() {
        if (!hub()) startHub();
        hub()->swithLayer(kLayerStateCharacter);
        frames(1);
        return screen();
    }
    // Null without a hub or with another screen in front. actions(), icon() and select()
    // dereference the result unchecked, so they need a successful open() first.
    CharacterLayer* screen() const {
        return hub() ? dynamic_cast<CharacterLayer*>(hub()->getModalLayer()) : nullptr;
    }
    // The stored level counts from 0: level 3 is shown as "Lv4". A missing row ends only this
    // helper, since ASSERT_NE returns from the function it stands in; the calling test carries on.
    static void setCompanion(int id, int level, int unlock) {
        CharacterData* row = GameModel::getCharacterData(id);
        ASSERT_NE(row, nullptr) << id;
        row->setLevel(level);
        row->setUnlock(unlock);
        GameModel::setCharacterData(row);
    }
    static int unlockOf(int id) { return GameModel::getCharacterData(id)->getUnlock(); }

    // The action buttons, left to right.
    std::vector<eng::MenuItem*> actions() const {
        // A missing action menu and one without children both give an empty list, which is what
        // the hidden companion's test relies on. A child that is not a MenuItem would appear as a
        // null entry.
        std::vector<eng::MenuItem*> found;
        eng::Node* menu = screen()->getChildByTag(CharacterLayer::kTagActionMenu);
        if (!menu) return found;
        for (const auto& child : menu->getChildren())
            found.push_back(dynamic_cast<eng::MenuItem*>(child.get()));
        return found;
    }
    // Only the first button is tried. The same class serves level-up and unlocking, so tests tell
    // the two apart by title.
    CharaPriceBtn* priceBtn() const {
        const auto items = actions();
        return items.empty() ? nullptr : dynamic_cast<CharaPriceBtn*>(items.front());
    }
    CharaEquipBtn* equipBtn() const {
        for (eng::MenuItem* item : actions()) {
            if (auto* equip = dynamic_cast<CharaEquipBtn*>(item)) return equip;
        }
        return nullptr;
    }
    // Found by companion id rather than by position in the grid; null when no icon carries that
    // id.
    CharaIconBtn* icon(int id) const {
        eng::Node* menu = screen()->getChildByTag(CharacterLayer::kTagIconMenu);
        for (const auto& child : menu->getChildren()) {
            auto* button = dynamic_cast<CharaIconBtn*>(child.get());
            if (button && button->getcharaId() == id) return button;
        }
        return nullptr;
    }
    // Goes through a real tap and then checks that the layer took the selection, so the action
    // buttons read afterwards belong to this companion.
    void select(int id) {
        ASSERT_NE(icon(id), nullptr) << id;
        tapNode(icon(id));
        ASSERT_EQ(screen()->getselectedId(), id);
    }
    // Accepts null: the cast of a null or non-sprite node gives null, and the result is an empty
    // string. A failed tag lookup therefore shows up as a wrong picture name, not a crash.
    static std::string pictureOf(const eng::Node* node) {
        auto* sprite = dynamic_cast<const eng::Sprite*>(node);
        return sprite && sprite->getTexture() ? sprite->getTexture()->getName() : "";
    }
    // The star is recognised by its picture, searched among all of the icon's children.
    static bool hasStar(const CharaIconBtn* button) {
        for (const auto& child : button->getChildren()) {
            if (pictureOf(child.get()) == "Icon_Star.png") return true;
        }
        return false;
    }
    static std::string priceShown(const CharaPriceBtn* button) {
        return labelText(button->getChildByTag(CharaPriceBtn::kPriceTag));
    }
    static std::string titleShown(const CharaPriceBtn* button) {
        return labelText(button->getChildByTag(CharaPriceBtn::kTitleTag));
    }
};

TEST_F(CharacterLayerTest, TheGridHoldsEveryCompanionAndTheScreenOpensOnTheEquippedOne) {
    GameModel::setPPValue("Friend", 1);
    CharacterLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getselectedId(), 1);
    eng::Node* grid = layer->getChildByTag(CharacterLayer::kTagIconMenu);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->getChildrenCount(), GameModel::getCharacterDataArray()->count());
    // Four to a row from below the state box, a gap of 10 between icons.
    const float h = icon(1)->getContentSize().height;
    // The icon's height serves as the column width too. With h = 60 the first centre is at x = 30
    // + 25 = 55 and the second at 60 + 10 + 30 + 25 = 125.
    EXPECT_FLOAT_EQ(icon(1)->getPositionX(), h / 2 + 25);
    EXPECT_FLOAT_EQ(icon(2)->getPositionX(), h + 10 + h / 2 + 25);
    // The fifth icon opens the second row: same x as the first, and lower by exactly h, so the gap
    // of 10 applies between columns only.
    EXPECT_FLOAT_EQ(icon(5)->getPositionX(), icon(1)->getPositionX());
    EXPECT_FLOAT_EQ(icon(1)->getPositionY() - icon(5)->getPositionY(), h);
    EXPECT_FLOAT_EQ(icon(1)->getPositionY(), 568 - 70 - h / 2);
    EXPECT_NE(dynamic_cast<CharaDiscriptionBox*>(layer->getChildByTag(CharacterLayer::kTagBox)),
              nullptr);
    EXPECT_TRUE(hasStar(icon(1)));
}

// One starting state, what the button must show for it, and the state expected after one press.
// Levels are the stored ones, one below the number on the icon.
struct LevelCase {
    int level;
    int64_t jewels;
    bool enabled;
    bool max;
    const char* price;  // shown; empty once "Max" took its place
    int levelAfter;     // after a press (handler called even where the button is disabled)
    int64_t jewelsAfter;
};

// GoogleTest finds this overload through the parameter's namespace and uses it to name the failing
// case.
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << "level " << c.level << " with " << c.jewels << " jewels";
}

class CharacterLevelTest : public CharacterLayerTest,
                           public ::testing::WithParamInterface<LevelCase> {};

// From stored level 3 the price is 4: with 4 jewels the companion reaches level 4 and none are
// left, with 3 nothing changes. Stored level 4, shown as "Lv5", is the cap.
TEST_P(CharacterLevelTest, LevelUpCostsLevelPlusOneJewelsUpToTheMaxAtLv5) {
    const LevelCase c = GetParam();
    setCompanion(1, c.level, 1);
    GameModel::setPPValue("Friend", 1);
    GameModel::setPPValue("Jewel", c.jewels);
    ASSERT_NE(open(), nullptr);
    CharaPriceBtn* button = priceBtn();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->isEnabled(), c.enabled);
    // The price value holds at the cap as well: at level 4 it is still 5, although the button
    // shows no price there.
    EXPECT_EQ(button->getprice(), c.level + 1);
    EXPECT_EQ(priceShown(button), c.price);
    EXPECT_EQ(titleShown(button),
              c.max ? std::string("Max") : std::string(LocalizedString("CHARACTER_LEVELUP")));
    // The currency icon must be gone exactly when the button is at its maximum.
    EXPECT_EQ(button->getChildByTag(CharaPriceBtn::kIconTag) == nullptr, c.max);

    // A tap reaches only an enabled button; a stray press of a disabled one changes nothing.
    if (c.enabled) {
        tapNode(button);
    } else {
        // Calling the handler directly skips the button's enabled state, so the handler itself has
        // to refuse both the short purse and the capped level.
        screen()->pressLevelUpBtn(button);
    }
    EXPECT_EQ(GameModel::getCharacterData(1)->getLevel(), c.levelAfter);
    EXPECT_EQ(GameModel::getPPValue("Jewel"), c.jewelsAfter);
    const std::string shown = "Lv" + std::to_string(c.levelAfter + 1);
    EXPECT_EQ(labelText(icon(1)->getChildByTag(CharaIconBtn::kLabelTag)), shown);
}

// In order: exactly enough at the lowest level, one jewel short, exactly enough for the last step,
// and the cap with jewels to spare.
INSTANTIATE_TEST_SUITE_P(Prices, CharacterLevelTest,
                         ::testing::Values(LevelCase{0, 1, true, false, "1", 1, 0},
                                           LevelCase{3, 3, false, false, "4", 3, 3},
                                           LevelCase{3, 4, true, false, "4", 4, 0},
                                           LevelCase{4, 99, false, true, "", 4, 99}));

TEST_F(CharacterLayerTest, LevellingToTheCapTurnsTheButtonIntoMax) {
    setCompanion(1, 3, 1);
    GameModel::setPPValue("Friend", 1);
    GameModel::setPPValue("Jewel", 10);
    ASSERT_NE(open(), nullptr);
    // Level 3 to 4 costs 4, so 10 jewels become 6. The button is fetched anew afterwards because
    // its state must have changed while the tab stayed open.
    tapNode(priceBtn());
    EXPECT_EQ(GameModel::getPPValue("Jewel"), 6);
    ASSERT_NE(priceBtn(), nullptr);
    EXPECT_EQ(titleShown(priceBtn()), "Max");
    EXPECT_FALSE(priceBtn()->isEnabled());
    EXPECT_EQ(priceBtn()->getDisabledImage()->getColor(), eng::Color3B(255, 0, 0));
}

// The flag unlocked is the expected outcome and also whether the button should be enabled
// beforehand; hiddenJoins is expected only when the purchase leaves none of the others locked.
struct UnlockCase {
    std::vector<int> lockedBefore;  // every other companion but 8 is unlocked
    int unlock;
    int64_t jewels;
    int64_t jewelsAfter;
    bool unlocked;
    bool hiddenJoins;
};

void PrintTo(const UnlockCase& c, std::ostream* os) {
    *os << "unlock " << c.unlock << " with " << c.jewels << " jewels, " << c.lockedBefore.size()
        << " locked";
}

class CharacterUnlockTest : public CharacterLayerTest,
                            public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(CharacterUnlockTest, UnlockingTheLastOtherCompanionBringsTheHiddenOneForFree) {
    const UnlockCase c = GetParam();
    for (int id = 1; id <= 7; ++id) setCompanion(id, 0, 1);
    // Has to follow the loop that unlocks 1 to 7, which would otherwise undo these locks.
    for (int id : c.lockedBefore) setCompanion(id, 0, 0);
    setCompanion(kHidden, 0, 0);
    GameModel::setPPValue("Friend", 1);
    GameModel::setPPValue("Jewel", c.jewels);
    ASSERT_NE(open(), nullptr);
    select(c.unlock);
    CharaPriceBtn* button = priceBtn();
    ASSERT_NE(button, nullptr);
    // The price comes from the master data. The expected balances build on 20 jewels for
    // companions 6 and 7: 25 becomes 5, and 19 is one short.
    EXPECT_EQ(button->getprice(), GameModel::getCharacterMaster(c.unlock)->getJewel());
    EXPECT_EQ(titleShown(button), LocalizedString("CHARACTER_UNLOCK"));
    EXPECT_EQ(button->isEnabled(), c.unlocked);
    // Called directly so that the case with too few jewels reaches the handler too. The checks
    // below look the widgets up again instead of using this pointer.
    screen()->pressUnlockBtn(button);

    EXPECT_EQ(unlockOf(c.unlock), c.unlocked ? 1 : 0);
    EXPECT_EQ(unlockOf(kHidden), c.hiddenJoins ? 1 : 0);
    // The balance is 5 whether or not the hidden companion joins, which shows that its joining
    // costs nothing.
    EXPECT_EQ(GameModel::getPPValue("Jewel"), c.jewelsAfter);
    // The grid shows the hidden companion's figure once it has joined, its shadow before.
    EXPECT_EQ(
        pictureOf(icon(kHidden)->getChildByTag(CharaIconBtn::kFigureTag)) == "Character_Shadow.png",
        !c.hiddenJoins);
    // An unlocked companion gets the level-up and equip buttons.
    EXPECT_EQ(equipBtn() != nullptr, c.unlocked);
}

INSTANTIATE_TEST_SUITE_P(
    Companions, CharacterUnlockTest,
    ::testing::Values(UnlockCase{{7}, 7, 25, 5, true, true},       // the last one: 8 joins
                      UnlockCase{{6, 7}, 6, 25, 5, true, false},   // one is still locked
                      UnlockCase{{7}, 7, 19, 19, false, false}));  // too few jewels

TEST_F(CharacterLayerTest, TheHiddenCompanionIsNotForSaleAndShowsItsShadow) {
    setCompanion(kHidden, 0, 0);
    GameModel::setPPValue("Jewel", 500);
    // Guards the test's premise: the price is 0 and the purse holds 500, so the absence of buttons
    // cannot come from a lack of jewels.
    ASSERT_EQ(GameModel::getCharacterMaster(kHidden)->getJewel(), 0);
    ASSERT_NE(open(), nullptr);
    select(kHidden);
    EXPECT_TRUE(actions().empty());
    EXPECT_EQ(pictureOf(icon(kHidden)->getChildByTag(CharaIconBtn::kFigureTag)),
              "Character_Shadow.png");
    eng::Node* box = screen()->getChildByTag(CharacterLayer::kTagBox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(pictureOf(box->getChildByTag(CharaDiscriptionBox::kFigureTag)),
              "Character_Shadow.png");
}

TEST_F(CharacterLayerTest, EquippingMovesTheStarAndTheInPartyLabel) {
    setCompanion(2, 0, 1);
    GameModel::setPPValue("Friend", 1);
    ASSERT_NE(open(), nullptr);
    select(2);
    CharaEquipBtn* equip = equipBtn();
    ASSERT_NE(equip, nullptr);
    // getisEquip() is true while the button offers to equip the selected companion, and false once
    // that companion is already the one taken along.
    EXPECT_TRUE(equip->getisEquip());
    EXPECT_EQ(labelText(equip->getChildByTag(CharaEquipBtn::kLabelTag)),
              LocalizedString("CHARACTER_EQUIP"));
    tapNode(equip);

    EXPECT_EQ(GameModel::getPPValue("Friend"), 2);
    EXPECT_TRUE(hasStar(icon(2)));
    EXPECT_FALSE(hasStar(icon(1)));
    ASSERT_NE(equipBtn(), nullptr);
    EXPECT_FALSE(equipBtn()->getisEquip());
    EXPECT_EQ(labelText(equipBtn()->getChildByTag(CharaEquipBtn::kLabelTag)),
              LocalizedString("CHARACTER_EQUIP_NOW"));
    // The press must also leave a "companion" event. The fallbacks "" and -1 make a missing field
    // fail the comparison.
    const auto traced = eventsNamed("companion");
    ASSERT_FALSE(traced.empty());
    EXPECT_EQ(traced.back().value("action", ""), "equip");
    EXPECT_EQ(traced.back().value("id", -1), 2);
}

// Tries a value below the first id and one beyond the last. The second pass runs on the hub left
// open by the first, so the tab has to pick up the changed "Friend" when it is switched to again.
TEST_F(CharacterLayerTest, AFriendThatNamesNoCompanionSelectsTheFirstOne) {
    for (int64_t friendId : {int64_t{0}, int64_t{42}}) {
        GameModel::setPPValue("Friend", friendId);
        CharacterLayer* layer = open();
        ASSERT_NE(layer, nullptr) << friendId;
        EXPECT_EQ(layer->getselectedId(), 1) << friendId;
        // Nobody is marked as taken along, and the first companion can be.
        for (int id = 1; id <= kHidden; ++id) EXPECT_FALSE(hasStar(icon(id))) << id;
        ASSERT_NE(equipBtn(), nullptr);
        EXPECT_TRUE(equipBtn()->getisEquip());
    }
}

}  // namespace
