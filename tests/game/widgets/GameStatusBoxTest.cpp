// The battle HUD box on a freshly seeded database: its parts and where they sit, the refresh from
// the run state, healing and the skill refill.
#include <gtest/gtest.h>

#include <string>

#include "app/GameController.h"
#include "battle/GameStatusBox.h"
#include "battle/ScaleLabelBMFont.h"
#include "battle/SkillNumMeter.h"
#include "battle/StatusMeter.h"
#include "data/CharacterData.h"
#include "data/GameModel.h"
#include "engine/render/Sprite.h"
#include "rules/GameStateModel.h"
#include "support/HeadlessFixture.h"

namespace {

// Parameterised cases are named by their place in the table.
const auto caseName = [](const auto& info) { return "case" + std::to_string(info.index); };

// Gives each test its own box on a newly started run. The tests reach the box's children by tag
// through part() and text(), so a changed tag in the box has to be changed here as well.
class GameStatusBoxTest : public testsupport::HeadlessFixture {
protected:
    // The data and the new run come before the box, because the tests compare its parts with
    // values taken from both. If create() returns null, the fatal assertion ends the setup and
    // GoogleTest does not run the test body, so the tests use box_ without a check.
    void SetUp() override {
        HeadlessFixture::SetUp();
        GameController::sharedInstance()->initData();
        GameStateModel::sharedInstance()->startNewRun();
        box_ = GameStatusBox::create();
        ASSERT_NE(box_, nullptr);
    }

    // Records a non-fatal failure and returns null when the tag is absent or the type is wrong,
    // because ASSERT macros work only in functions that return void. A caller that goes on to
    // dereference the result should assert it first.
    template <class T>
    T* part(int tag) const {
        auto* node = dynamic_cast<T*>(box_->getChildByTag(tag));
        EXPECT_NE(node, nullptr) << "no part of the expected type with tag " << tag;
        return node;
    }
    // A missing label yields a marker text, so the caller's comparison fails with a readable
    // message instead of reading through null.
    std::string text(int tag) const {
        auto* label = part<ScaleLabelBMFont>(tag);
        return label ? label->getString() : std::string("<missing>");
    }

    GameStatusBox* box_ = nullptr;
};

// One expected position. With a box 300 wide and an icon 20 wide, a row with fx 0.7 and afterIcon
// set expects x = 0.7 * 300 + 20 = 230.
struct PartCase {
    int tag;
    float fx, fy;      // position as a share of the box
    bool afterIcon;    // x is moved right by the width of the icon with tag iconTag
    int iconTag;
};

TEST_F(GameStatusBoxTest, PartsSitWhereTheBoxPutsThem) {
    const eng::Size box = box_->getContentSize();
    ASSERT_GT(box.width, 0.0f);
    ASSERT_GT(box.height, 0.0f);
    const PartCase cases[] = {
        {4, 0.1f, 0.76f, false, 0}, {3, 0.35f, 0.78f, false, 0}, {2, 0.35f, 0.58f, false, 0},
        {5, 0.7f, 0.76f, false, 0}, {6, 0.7f, 0.76f, true, 5},   {7, 0.1f, 0.3f, false, 0},
        {8, 0.2f, 0.3f, false, 0},  {10, 0.7f, 0.3f, false, 0},  {9, 0.7f, 0.3f, true, 10},
    };
    // The row of an icon has to stand before the row that names it in iconTag: 5 before 6, and 10
    // before 9. The null assertion has then already covered the icon when its width is read.
    for (const PartCase& c : cases) {
        eng::Node* node = box_->getChildByTag(c.tag);
        ASSERT_NE(node, nullptr) << "tag " << c.tag;
        float x = c.fx * box.width;
        if (c.afterIcon) {
            x += box_->getChildByTag(c.iconTag)->getContentSize().width;
            // The left anchor makes x the start of the number, so a longer number grows to the
            // right and not back over the icon.
            EXPECT_EQ(node->getAnchorPoint(), eng::Vec2(0, 0.5f)) << "tag " << c.tag;
        }
        EXPECT_NEAR(node->getPositionX(), x, 1e-3f) << "tag " << c.tag;
        EXPECT_NEAR(node->getPositionY(), c.fy * box.height, 1e-3f) << "tag " << c.tag;
        EXPECT_EQ(node->getZOrder(), 1) << "tag " << c.tag;
    }
    EXPECT_EQ(text(4), "HP");
    EXPECT_EQ(text(6), "0");
    EXPECT_EQ(text(7), "Partner");
    // The hit point text and the monster count stay empty until the first stateUpdate(), while the
    // gold label already shows 0.
    EXPECT_EQ(text(2), "");
    EXPECT_EQ(text(9), "");
    EXPECT_NE(part<eng::Sprite>(5), nullptr);
    EXPECT_NE(part<eng::Sprite>(10), nullptr);

    auto* meter = part<StatusMeter>(3);
    ASSERT_NE(meter, nullptr);
    const int level = static_cast<int>(GameModel::getPPValue("Level"));
    // The expected maximum is worked out from the stored player level, so the test still holds
    // when the level table changes.
    const int64_t maxHp = GameController::sharedInstance()->playerHitPoint(level);
    EXPECT_EQ(meter->getMeterVer(), 1);
    EXPECT_EQ(meter->getMeterMaxPoint(), maxHp);
    EXPECT_EQ(meter->getMeterStatusPoint(), maxHp);
    EXPECT_FLOAT_EQ(part<ScaleLabelBMFont>(2)->getLimitWidth(), meter->getContentSize().width);

    auto* marks = part<SkillNumMeter>(8);
    ASSERT_NE(marks, nullptr);
    CharacterData* friendData = GameModel::getCharacterData(static_cast<int>(GameModel::getPPValue("Friend")));
    ASSERT_NE(friendData, nullptr);
    EXPECT_EQ(marks->getmaxNum(), GameController::sharedInstance()->characterSkillNum(friendData->getLevel()));
    // The meter knows its maximum from the partner's level at creation, but its count starts at 0
    // whatever the run state holds.
    EXPECT_EQ(marks->getskillNum(), 0);
}

TEST_F(GameStatusBoxTest, StateUpdateRedrawsEveryPartFromTheRunState) {
    auto* state = GameStateModel::sharedInstance();
    state->setmaxPlayerHp(250);
    state->setplayerHp(100);
    state->setgetGold(345);
    state->setmonsterCnt(7);
    state->setskillNum(0);
    // The quest value sets the total behind the slash: 2 gives 60 here and 0 gives 20 below, which
    // fits 20 * (Quest + 1).
    GameModel::setSPValue("Quest", 2);
    box_->stateUpdate();
    EXPECT_EQ(part<StatusMeter>(3)->getMeterStatusPoint(), 100);
    EXPECT_EQ(text(2), "100 / 250");
    EXPECT_EQ(text(6), "345");
    EXPECT_EQ(text(9), "7 / 60");
    auto* marks = part<SkillNumMeter>(8);
    EXPECT_EQ(marks->getskillNum(), 0);
    EXPECT_EQ(dynamic_cast<ScaleLabelBMFont*>(marks->getChildByTag(1))->getString(),
              marks->getMarkString(0));

    // The second pass goes to the opposite ends, all marks filled and no hit points, on the same
    // box. The monster count is left alone, so only the total after the slash may change.
    state->setskillNum(marks->getmaxNum());
    state->setplayerHp(0);
    GameModel::setSPValue("Quest", 0);
    box_->stateUpdate();
    EXPECT_FLOAT_EQ(part<StatusMeter>(3)->getMeterPercent(), 0.0f);
    EXPECT_EQ(text(9), "7 / 20");
    EXPECT_EQ(dynamic_cast<ScaleLabelBMFont*>(marks->getChildByTag(1))->getString(),
              marks->getMarkString(marks->getmaxNum()));
}

TEST_F(GameStatusBoxTest, ANineDigitGoldNumberStaysWithinItsLimitAndTheBox) {
    auto* state = GameStateModel::sharedInstance();
    state->setgetGold(123456789);
    box_->stateUpdate();
    auto* gold = part<ScaleLabelBMFont>(6);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->getString(), "123456789");
    // The content size leaves out the node's own scale, so the width on screen is the product of
    // the two.
    const float shown = gold->getContentSize().width * gold->getScaleX();
    EXPECT_LE(shown, 200.0f + 1e-3f);
    // The label is anchored at its left edge, so position plus shown width is its right edge.
    EXPECT_LE(gold->getPositionX() + shown, box_->getContentSize().width)
        << "the number ends inside the box";
}

// percent is in whole per cent of max, not of hp: 10 of 100 healed by 30 gives 10 + 30 = 40, and 1
// of 250 healed by 100 gives 251, capped to 250.
struct HealCase {
    int64_t hp, max;
    float percent;
    int64_t healed;
};

class GameStatusBoxHealTest : public GameStatusBoxTest, public ::testing::WithParamInterface<HealCase> {};

TEST_P(GameStatusBoxHealTest, HealsByAShareOfTheMaximumCappedAtIt) {
    const HealCase& c = GetParam();
    auto* state = GameStateModel::sharedInstance();
    state->setmaxPlayerHp(c.max);
    state->setplayerHp(c.hp);
    box_->recoverHP(c.percent);
    // The healed value has to reach three places in one call: the run state, the meter and the
    // text. No stateUpdate() is called in between.
    EXPECT_EQ(state->getplayerHp(), c.healed);
    EXPECT_EQ(part<StatusMeter>(3)->getMeterStatusPoint(), c.healed);
    EXPECT_EQ(text(2), std::to_string(c.healed) + " / " + std::to_string(c.max));
}

INSTANTIATE_TEST_SUITE_P(Shares, GameStatusBoxHealTest,
                         ::testing::Values(HealCase{95, 100, 30, 100},   // 30 % at 95 %: exactly full
                                           HealCase{10, 100, 30, 40}, HealCase{0, 30, 50, 15},
                                           HealCase{29, 30, 3, 29},      // 29.9 is truncated
                                           HealCase{1, 250, 100, 250},   // the share reward
                                           HealCase{100, 100, 30, 100}), caseName);

TEST_F(GameStatusBoxTest, RecoverSkillRefillsTheMarksAndTheRunState) {
    auto* state = GameStateModel::sharedInstance();
    auto* marks = part<SkillNumMeter>(8);
    ASSERT_NE(marks, nullptr);
    // The run state keeps its own maximum next to the meter's. Both are made equal so that one
    // refill can be checked against a single number.
    state->setmaxSkillNum(marks->getmaxNum());
    state->setskillNum(0);
    // Draws the empty marks first, so the full ones seen afterwards can only come from
    // recoverSkill().
    box_->stateUpdate();
    box_->recoverSkill();
    EXPECT_EQ(state->getskillNum(), marks->getmaxNum());
    EXPECT_EQ(marks->getskillNum(), marks->getmaxNum());
    EXPECT_EQ(dynamic_cast<ScaleLabelBMFont*>(marks->getChildByTag(1))->getString(),
              marks->getMarkString(marks->getmaxNum()));
}

}  // namespace
