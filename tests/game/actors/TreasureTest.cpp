// Treasure boxes and items on a quiet field: what a box holds by its draw and the limit of found
// weapons, the item and weapon draws at their boundaries, the three openings (once each), and
// the item effects.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ActorFixture.h"
#include "actors/BaseEffect.h"
#include "actors/Item.h"
#include "actors/TreasureBox.h"
#include "battle/MainScene.h"
#include "battle/Player.h"
#include "battle/ScaleLabelBMFont.h"
#include "data/ArmMaster.h"
#include "data/GameModel.h"
#include "data/ItemMaster.h"
#include "engine/base/Array.h"
#include "engine/base/RefPtr.h"
#include "engine/base/String.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "rules/GameStateModel.h"

namespace {

using testsupport::ActorFixture;

GameStateModel* state() { return GameStateModel::sharedInstance(); }

// The picture checks compare texture pointers, so they rely on the cache returning the same
// texture for the same name.
eng::Texture2D* picture(const std::string& name) { return eng::TextureCache::getInstance()->addImage(name); }

// Sets up what a draw depends on: the number of weapons found so far, and the drop weights in the
// master tables. Both have to be in place before the box or item is created, as creation makes the
// draw.
class TreasureTest : public ActorFixture {
protected:
    /// The run has found `count` weapons (all id 1).
    void foundWeapons(int count) {
        // Replaces the whole list. Ids are kept as strings, and repeats count towards the limit
        // because only the length matters.
        eng::Array* found = eng::Array::create();
        for (int i = 0; i < count; ++i) found->addObject(eng::String::create("1"));
        state()->setarmIdArray(found);
    }
    /// Item drop weights by id (1, 2, ...); every other row weighs 0.
    void itemWeights(const std::vector<int>& weights) { weigh("ItemMaster", "dropPer", weights); }
    /// Weapon drop weights by id; every other row weighs 0.
    void weaponWeights(const std::vector<int>& weights) { weigh("ArmMaster", "silverDrop", weights); }

private:
    // Writes all weights with one update. Position i belongs to id i + 1, so {30, 30, 40} becomes
    // "case id when 1 then 30 when 2 then 30 when 3 then 40 else 0 end". The list must not be
    // empty, since CASE needs at least one WHEN.
    void weigh(const std::string& table, const std::string& column, const std::vector<int>& weights) {
        std::string cases = "case id";
        for (size_t i = 0; i < weights.size(); ++i) {
            cases += " when " + std::to_string(i + 1) + " then " + std::to_string(weights[i]);
        }
        sql("update " + table + " set " + column + " = " + cases + " else 0 end");
    }
};

TEST_F(TreasureTest, ABoxHoldsWhatItsDrawSaysAndNoWeaponOnceEightAreFound) {
    ASSERT_NE(quietField(), nullptr);
    // 7 and 8 stand on either side of the limit; 0 and 9 show that nothing changes further away
    // from it.
    for (int found : {0, 7, 8, 9}) {
        foundWeapons(found);
        for (uint32_t draw = 0; draw < 10; ++draw) {
            SCOPED_TRACE(std::to_string(found) + " found, draw " + std::to_string(draw));
            scriptRandom({draw});
            TreasureBox* box = TreasureBox::create();
            ASSERT_NE(box, nullptr);
            // Draws 0 to 5 give an item, 6 and 7 gold, 8 and 9 a weapon. Once more than 7 weapons
            // are found, 8 and 9 turn into gold too; the items are not affected.
            const treasureVer expected = draw <= 5 ? kTreasureItem : draw <= 7 || found > 7 ? kTreasureGold : kTreasureArm;
            EXPECT_EQ(box->gettreasureVer(), expected);
            EXPECT_TRUE(box->getisColision());
            auto* item = dynamic_cast<Item*>(box->getChildByTag(2));
            EXPECT_EQ(item != nullptr, expected == kTreasureItem);
            EXPECT_EQ(box->getOpacity(), expected == kTreasureItem ? 0 : 255) << "an item shows instead of the box";
            if (item) {
                // The item hangs on the box as a child, so its position is relative to the box and
                // half the box's size puts it in the middle.
                EXPECT_FLOAT_EQ(item->getPositionX(), box->getContentSize().width / 2);
                EXPECT_FLOAT_EQ(item->getPositionY(), box->getContentSize().height / 2);
            }
        }
    }
}

// A table of weights by id, one scripted draw and the id that must come out. The item and the
// weapon test share it.
struct DrawCase {
    std::vector<int> weights;
    uint32_t draw;
    int id;
};

// The draw goes to the first row whose running sum is not below it. With {30, 30, 40} the sums are
// 30, 60 and 100, so 30 still belongs to id 1 and 31 is the first value of id 2.
TEST_F(TreasureTest, TheItemDrawWalksTheRunningWeights) {
    ASSERT_NE(quietField(), nullptr);
    const DrawCase cases[] = {
        // The first row covers one value more than its weight, every later row exactly its own.
        {{30, 30, 40}, 0, 1},  {{30, 30, 40}, 30, 1}, {{30, 30, 40}, 31, 2},
        {{30, 30, 40}, 60, 2}, {{30, 30, 40}, 61, 3}, {{30, 30, 40}, 99, 3},
        // Weights summing below 99 leave the last values to id 0, which has its picture.
        {{10, 10, 10}, 30, 3}, {{10, 10, 10}, 31, 0}, {{10, 10, 10}, 99, 0},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE("draw " + std::to_string(c.draw));
        itemWeights(c.weights);
        scriptRandom({c.draw});
        Item* item = Item::create();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getid(), c.id);
        EXPECT_EQ(item->getTexture(), picture("Item_" + std::to_string(c.id) + ".png"));
    }
}

// The draw modulo 1000, divided by 10, is compared with the running sums: with {50, 50}, 500 is
// 50.0 and gives weapon 1, while 501 is 50.1 and gives weapon 2. A draw beyond the sum falls back
// to weapon 1, where the item draw gives 0.
TEST_F(TreasureTest, TheWeaponDrawWalksTheDropPercentagesInTenths) {
    ASSERT_NE(quietField(), nullptr);
    const DrawCase cases[] = {
        {{50, 50}, 0, 1},   {{50, 50}, 500, 1}, {{50, 50}, 501, 2}, {{50, 50}, 999, 2},
        {{0, 10}, 50, 2},   {{0, 10}, 100, 2},
        {{0, 10}, 101, 1},  // beyond the weights: weapon 1
        {{0, 10}, 1050, 2},  // the draw is reduced modulo 1000 first
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE("draw " + std::to_string(c.draw));
        weaponWeights(c.weights);
        scriptRandom({c.draw});
        EXPECT_EQ(TreasureBox::getRandomArmId(), c.id);
    }
    // With an empty table there is no sum to walk, so the fallback alone must answer.
    sql("delete from ArmMaster");
    scriptRandom({500});
    EXPECT_EQ(TreasureBox::getRandomArmId(), 1) << "no weapon rows at all";
}

// The shipped masters: every weighted weapon and item can come out of its draw, and the weights
// add up to 100. A weight that the running sum never reaches (the last weapon behind a sum that
// already hit 99.9) is a prize nobody can win.
TEST_F(TreasureTest, EveryShippedWeightedWeaponAndItemCanBeDrawn) {
    ASSERT_NE(quietField(), nullptr);
    eng::Array* masters = GameModel::getArmMasterArray();
    ASSERT_NE(masters, nullptr);
    // The two drop percentages of a weapon: `silver` is what the box draw uses, `gold` what the
    // gacha draw uses.
    struct Weapon {
        int id;
        double silver, gold;
    };
    // Filled in the order of the master array. The running sum depends on that order, so the list
    // must not be sorted.
    std::vector<Weapon> weapons;
    for (const auto& object : *masters) {
        auto* m = dynamic_cast<ArmMaster*>(object.get());
        if (m) weapons.push_back({m->getId(), m->getsilverDrop(), m->getgoldDrop()});
    }
    ASSERT_FALSE(weapons.empty());

    // The gacha's draw: r in tenths, a running sum added in double and kept in single precision.
    auto gachaDraw = [&](uint32_t value) {
        // The largest draw, 999, becomes 99.9, so a weapon whose share starts only beyond 99.9
        // can't be reached.
        const float r = static_cast<float>(static_cast<double>(value % 1000) / 10.0);
        float sum = 0;
        for (const Weapon& w : weapons) {
            // Rounding to single precision after every addition can decide whether a draw right on
            // a boundary still fits. Leaving out either cast could hide a weapon that can't be
            // drawn.
            sum = static_cast<float>(static_cast<double>(sum) + w.gold);
            if (r <= sum) return w.id;
        }
        // No weapon has been reached. The 0 turns up as its own key in the count below.
        return 0;
    };
    std::map<int, int> boxCount, gachaCount;
    // Both draws reduce their value modulo 1000, so these 1000 values cover every possible outcome
    // once.
    for (uint32_t value = 0; value < 1000; ++value) {
        scriptRandom({value});
        ++boxCount[TreasureBox::getRandomArmId()];
        ++gachaCount[gachaDraw(value)];
    }
    // Looked up with count(), which adds nothing to the map. The [0] in the message would insert
    // the key, but it is evaluated only when the check fails.
    EXPECT_EQ(gachaCount.count(0), 0u) << "gacha draws that find no weapon: " << gachaCount[0];
    double silverSum = 0, goldSum = 0;
    for (const Weapon& w : weapons) {
        silverSum += w.silver;
        goldSum += w.gold;
        // A weight of 0 makes no promise, so such a weapon may stay undrawn. For the others the
        // map gives 0 if the id never came up, which fails the check.
        if (w.silver > 0) {
            EXPECT_GT(boxCount[w.id], 0) << "weapon " << w.id << " never comes out of a box";
        }
        if (w.gold > 0) {
            EXPECT_GT(gachaCount[w.id], 0) << "weapon " << w.id << " never comes out of the gacha";
        }
    }
    // Weights that fall short would go unnoticed in the box counts, because the fallback to weapon
    // 1 fills the gap; the sum shows it. The tolerance absorbs the rounding of fractional
    // percentages.
    EXPECT_NEAR(silverSum, 100.0, 1e-4);
    EXPECT_NEAR(goldSum, 100.0, 1e-4);

    eng::Array* items = GameModel::getItemMasterArray();
    ASSERT_NE(items, nullptr);
    std::map<int, int> itemCount;
    // Calls the draw with the value itself, so no random numbers have to be scripted. 0 to 99 is
    // its whole range.
    for (uint32_t value = 0; value < 100; ++value) ++itemCount[Item::drawItemId(value)];
    EXPECT_EQ(itemCount.count(0), 0u) << "item draws that find no item: " << itemCount[0];
    int itemSum = 0;
    for (const auto& object : *items) {
        auto* m = dynamic_cast<ItemMaster*>(object.get());
        if (!m) continue;
        itemSum += m->getDrop();
        if (m->getDrop() > 0) {
            EXPECT_GT(itemCount[m->getId()], 0) << "item " << m->getId() << " never drops";
        }
    }
    // Item weights are whole numbers, so this sum has to match exactly.
    EXPECT_EQ(itemSum, 100);
}

// `shown` is the amount before doubling, which the label and the event report. With k = 10 it is
// 500 + 1000 = 1500, and a doubled box pays 3000.
struct GoldCase {
    const char* name;
    uint32_t k;  // the treasure gold draw: 500 + 100 k on stage 0
    bool doubleGold;
    int64_t shown;
    const char* label;
};

class GoldBoxTest : public TreasureTest, public ::testing::WithParamInterface<GoldCase> {};

// Touches a gold box twice. The first touch pays, labels and reports; the second falls within the
// rise and must change nothing.
TEST_P(GoldBoxTest, AGoldBoxPaysOnceAndShowsTheSingleAmount) {
    const GoldCase c = GetParam();
    MainScene* scene = quietField();
    ASSERT_NE(scene, nullptr);
    scene->getplayer()->setisDoubleGold(c.doubleGold);
    scriptRandom({6, c.k});  // a gold box, then its amount
    TreasureBox* box = addBox(eng::Vec2(100, 300));
    ASSERT_NE(box, nullptr);
    // The box leaves its parent at the end of the rise. This reference keeps it valid for the last
    // check.
    eng::RefPtr<TreasureBox> keep(box);
    ASSERT_EQ(box->gettreasureVer(), kTreasureGold);
    const float y = box->getPositionY();

    box->clash();
    const int64_t paid = c.doubleGold ? 2 * c.shown : c.shown;
    EXPECT_EQ(state()->getgetGold(), paid);
    // Cleared at the first touch, while the box is still on the field, so a second touch during
    // the rise finds it spent.
    EXPECT_FALSE(box->getisColision());
    EXPECT_EQ(box->getOpacity(), 0);
    auto* label = dynamic_cast<ScaleLabelBMFont*>(box->getChildByTag(1));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), c.label);
    const auto boxes = eventsNamed("box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].value("kind", ""), "gold");
    EXPECT_EQ(boxes[0].value("gold", -1), c.shown);
    EXPECT_EQ(soundsPlayed("System_ItemGet.wav"), 1);

    step(0.15);
    box->clash();  // touched again while it rises: nothing
    EXPECT_EQ(state()->getgetGold(), paid);
    EXPECT_EQ(countEvents("box"), 1);
    // About 50 up after 0.15 s. The tolerance of 2 allows for where the frame steps fall.
    EXPECT_NEAR(box->getPositionY(), y + 50, 2.0f);
    step(0.17);
    EXPECT_EQ(box->getParent(), nullptr);
}

// The first field of each case becomes the test's name, so it has to be unique and may hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    StageZero, GoldBoxTest,
    ::testing::Values(GoldCase{"Least", 0, false, 500, "500G"}, GoldCase{"Most", 10, false, 1500, "1500G"},
                      GoldCase{"DoubledPaysTwiceLabelsOnce", 10, true, 1500, "1500G x2"}),
    [](const ::testing::TestParamInfo<GoldCase>& info) { return std::string(info.param.name); });

TEST_F(TreasureTest, AWeaponBoxAddsTheDrawnWeaponToTheRun) {
    ASSERT_NE(quietField(), nullptr);
    // Only id 3 has weight, so the draw of 500, which is 50.0, passes the zero sums of 1 and 2 and
    // stops there.
    weaponWeights({0, 0, 100});
    // Two found weapons stay well under the limit; with eight, the draw of 8 would give gold
    // instead of a weapon.
    foundWeapons(2);
    scriptRandom({8, 500});  // a weapon box, then the weapon draw
    TreasureBox* box = addBox(eng::Vec2(100, 300));
    ASSERT_NE(box, nullptr);
    eng::RefPtr<TreasureBox> keep(box);
    ASSERT_EQ(box->gettreasureVer(), kTreasureArm);

    box->clash();
    eng::Array* found = state()->getarmIdArray();
    ASSERT_EQ(found->count(), 3u);
    // The new id is added at the end, behind the two already there, and as a string like them.
    auto* last = found->objectAt<eng::String>(2);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getCString(), std::string("3"));
    auto* icon = dynamic_cast<eng::Sprite*>(box->getChildByTag(1));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getTexture(), picture("Arm_Icon_3.png"));
    EXPECT_FLOAT_EQ(icon->getScale(), 0.8f);
    const auto boxes = eventsNamed("box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].value("kind", ""), "weapon");
    EXPECT_EQ(boxes[0].value("id", -1), 3);
    step(0.32);
    EXPECT_EQ(box->getParent(), nullptr);
}

// One item id with its set-up and its check. `prepare` may be null and is then skipped; `check` is
// called without a test, so every row must have one.
struct ItemCase {
    int id;
    const char* sound;  // null: none
    std::function<void(MainScene*)> prepare;
    std::function<void(MainScene*)> check;
};

// Makes an item box for each row, gives its item the id under test and touches the box. The warp
// item, id 5, doesn't rise and has its own test below.
TEST_F(TreasureTest, EachItemTakesItsEffectAndRisesWithItsBox) {
    // Level 0: 30 hit points at most. Herb, meat and apple heal 30, 50 and 100 %.
    auto hurt = [](MainScene*) { state()->setplayerHp(1); };
    // Builds a check for one amount, captured by value because the function outlives this call.
    // With a maximum of 30, the herb gives 9 and the meat 15; the apple's 30 on top of 1 is cut
    // off at 30.
    auto hp = [](int64_t expected) { return [expected](MainScene*) { EXPECT_EQ(state()->getplayerHp(), expected); }; };
    const ItemCase cases[] = {
        {1, "System_Recover.wav", hurt, hp(1 + 9)},
        {2, "System_Recover.wav", hurt, hp(1 + 15)},
        {3, "System_Recover.wav", hurt, hp(30)},
        {4, "System_Recover.wav", [](MainScene*) { state()->setskillNum(0); },
         [](MainScene*) { EXPECT_EQ(state()->getskillNum(), state()->getmaxSkillNum()); }},
        {6, "System_ItemGet.wav", nullptr, [](MainScene* s) { EXPECT_TRUE(s->getplayer()->getisDoubleGold()); }},
        {7, "System_ItemGet.wav", nullptr, [](MainScene* s) { EXPECT_TRUE(s->getplayer()->getisDoubleAtack()); }},
        {0, nullptr, hurt, hp(1)},  // no row drawn: only the rise
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE("item " + std::to_string(c.id));
        MainScene* scene = quietField();
        ASSERT_NE(scene, nullptr);
        ASSERT_GT(state()->getmaxSkillNum(), 0);
        // A draw of 0 falls in the item range, so the box is certain to carry an item.
        scriptRandom({0});
        TreasureBox* box = addBox(eng::Vec2(100, 300));
        ASSERT_NE(box, nullptr);
        eng::RefPtr<TreasureBox> keep(box);
        auto* item = dynamic_cast<Item*>(box->getChildByTag(2));
        ASSERT_NE(item, nullptr);
        // Replaces the drawn id after creation. The effect is chosen when the box is touched, so
        // no weights are needed.
        item->setid(c.id);
        if (c.prepare) c.prepare(scene);
        // Several items share a sound, so the increase is checked and not the total.
        const int soundsBefore = c.sound ? soundsPlayed(c.sound) : 0;

        box->clash();
        c.check(scene);
        if (c.sound) {
            EXPECT_EQ(soundsPlayed(c.sound), soundsBefore + 1);
        }
        const auto boxes = eventsNamed("box");
        ASSERT_FALSE(boxes.empty());
        // The latest event belongs to this touch, whatever was recorded before it.
        EXPECT_EQ(boxes.back().value("kind", ""), "item");
        EXPECT_EQ(boxes.back().value("id", -1), c.id);
        step(0.32);
        EXPECT_EQ(box->getParent(), nullptr) << "the box rises 150 and goes";
    }
}

// The warp runs on a delay: the touch hides the item and starts the circle, and the warp itself is
// reported only after about 0.7 s.
TEST_F(TreasureTest, TheWarpItemStaysHiddenAndCarriesTheHeroToTheBoss) {
    MainScene* scene = quietField();
    ASSERT_NE(scene, nullptr);
    bringHeroBack();
    scriptRandom({0});
    TreasureBox* box = addBox(eng::Vec2(100, 300));
    ASSERT_NE(box, nullptr);
    auto* item = dynamic_cast<Item*>(box->getChildByTag(2));
    ASSERT_NE(item, nullptr);
    item->setid(5);

    box->clash();
    // Only the item's own picture is hidden. The circle is a child of the item and is looked for
    // there.
    EXPECT_EQ(item->getOpacity(), 0);
    EXPECT_EQ(soundsPlayed("System_Warp.wav"), 1);
    bool circle = false;
    for (const auto& child : item->getChildren()) circle = circle || dynamic_cast<BaseEffect*>(child.get());
    EXPECT_TRUE(circle) << "the magic circle plays on the item";
    step(0.5);
    // By this time any other touched box has risen and left its parent, which happens within 0.32
    // s.
    EXPECT_NE(box->getParent(), nullptr) << "a warp box stays where it is";
    EXPECT_EQ(countEvents("warp"), 0);
    // 0.75 s after the touch, just past 0.5 + 0.2 = 0.7 s.
    step(0.25);
    const auto warps = eventsNamed("warp");
    ASSERT_EQ(warps.size(), 1u) << "0.5 s, the hero shrinks for 0.2 s, then the warp";
    EXPECT_EQ(warps[0].value("to", -1), 0);
}

}  // namespace
