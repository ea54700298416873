// The progression formulas against worked values computed independently (double-precision pow,
// single-precision treasure factor) and against the traps where a different order of operations
// or precision gives a neighbouring integer.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/GameController.h"
#include "engine/base/Platform.h"

namespace {

struct FormulaCase {
    std::string what;
    std::function<int64_t(GameController&)> call;
    int64_t expected;
};

class ProgressionFormulaTest : public ::testing::Test {
  protected:
    void TearDown() override { eng::platform::setRandomSource({}); }
    GameController& gc = *GameController::sharedInstance();
};

TEST_F(ProgressionFormulaTest, WorkedValuesAndMultiplyBeforeDivide) {
    const std::vector<FormulaCase> cases = {
        {"times(0)", [](GameController& g) { return g.times(0); }, 0},
        {"times(1)", [](GameController& g) { return g.times(1); }, 1},
        {"times(5)", [](GameController& g) { return g.times(5); }, 1},
        {"times(6)", [](GameController& g) { return g.times(6); }, 2},
        {"times(11)", [](GameController& g) { return g.times(11); }, 3},
        {"playerNextLevelExp(0)", [](GameController& g) { return g.playerNextLevelExp(0); }, 30},
        {"playerNextLevelExp(1)", [](GameController& g) { return g.playerNextLevelExp(1); }, 79},
        {"playerNextLevelExp(4)", [](GameController& g) { return g.playerNextLevelExp(4); }, 285},
        // times() steps from 1 to 2 here: the curve jumps.
        {"playerNextLevelExp(5)", [](GameController& g) { return g.playerNextLevelExp(5); }, 737},
        {"playerNextLevelExp(9)", [](GameController& g) { return g.playerNextLevelExp(9); }, 1507},
        {"playerNextLevelExp(99)", [](GameController& g) { return g.playerNextLevelExp(99); },
         378574},
        {"playerHitPoint(0)", [](GameController& g) { return g.playerHitPoint(0); }, 30},
        {"playerHitPoint(1)", [](GameController& g) { return g.playerHitPoint(1); }, 68},
        {"playerHitPoint(9)", [](GameController& g) { return g.playerHitPoint(9); }, 475},
        {"playerHitPoint(99)", [](GameController& g) { return g.playerHitPoint(99); }, 7535},
        {"armBaseAttack(1)", [](GameController& g) { return g.armBaseAttack(1); }, 3},
        {"armBaseAttack(2)", [](GameController& g) { return g.armBaseAttack(2); }, 7},
        {"armBaseAttack(10)", [](GameController& g) { return g.armBaseAttack(10); }, 75},
        {"armBaseLevelUpGold(1)", [](GameController& g) { return g.armBaseLevelUpGold(1); }, 10},
        {"armBaseLevelUpGold(2)", [](GameController& g) { return g.armBaseLevelUpGold(2); }, 26},
        {"armBaseLevelUpGold(5)", [](GameController& g) { return g.armBaseLevelUpGold(5); }, 95},
        {"armBaseLevelUpGold(10)", [](GameController& g) { return g.armBaseLevelUpGold(10); }, 251},
        // 3 * 15 / 10: not 3 * (15 / 10) = 3 and not 4.5.
        {"armAtack(0, 15)", [](GameController& g) { return g.armAtack(0, 15); }, 4},
        {"armAtack(4, 20)", [](GameController& g) { return g.armAtack(4, 20); }, 56},
        // The product leaves 32 bits before the division.
        {"armAtack(999, 2e9)", [](GameController& g) { return g.armAtack(999, 2000000000); },
         9509200000000},
        {"armNextLevelGold(0, 10)", [](GameController& g) { return g.armNextLevelGold(0, 10); },
         10},
        {"armNextLevelGold(4, 20)", [](GameController& g) { return g.armNextLevelGold(4, 20); },
         190},
        {"armCompositeGold(0, 0)", [](GameController& g) { return g.armCompositeGold(0, 0); },
         30000},
        {"armCompositeGold(7, 5000)", [](GameController& g) { return g.armCompositeGold(7, 5000); },
         30000},
        {"characterNextLevelGold(1, 1)",
         [](GameController& g) { return g.characterNextLevelGold(1, 1); }, 6},
        {"characterNextLevelGold(4, 10)",
         [](GameController& g) { return g.characterNextLevelGold(4, 10); }, 675},
        {"characterSkillNum(0)", [](GameController& g) { return g.characterSkillNum(0); }, 1},
        {"characterSkillNum(4)", [](GameController& g) { return g.characterSkillNum(4); }, 5},
        // A level below 0 (a damaged row) counts as level 0, not as a NaN power: the hero
        // keeps the hit points of level 0 instead of losing every run at its start.
        {"playerHitPoint(-3)", [](GameController& g) { return g.playerHitPoint(-3); }, 30},
        {"playerHitPoint(-1)", [](GameController& g) { return g.playerHitPoint(-1); }, 30},
        {"playerNextLevelExp(-2)", [](GameController& g) { return g.playerNextLevelExp(-2); }, 30},
        {"armBaseAttack(-4)", [](GameController& g) { return g.armBaseAttack(-4); }, 0},
        {"armAtack(-5, 15)", [](GameController& g) { return g.armAtack(-5, 15); }, 4},
        {"armNextLevelGold(-2, 10)", [](GameController& g) { return g.armNextLevelGold(-2, 10); },
         10},
        {"characterNextLevelGold(-1, 10)",
         [](GameController& g) { return g.characterNextLevelGold(-1, 10); }, 10},
        {"characterSkillNum(-3)", [](GameController& g) { return g.characterSkillNum(-3); }, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(gc), c.expected) << c.what;
    }
}

struct TreasureCase {
    int stage;
    uint32_t random;  // the raw 32-bit draw; the formula uses random mod 11
    int64_t expected;
};

TEST_F(ProgressionFormulaTest, TreasureGoldPerStageAndDraw) {
    const std::vector<TreasureCase> cases = {
        // Stage 0 pays on the level-1 price, never zero: 500..1500 in steps of 100.
        {0, 0, 500},
        {0, 5, 1000},
        {0, 10, 1500},
        {0, 11 * 7 + 4, 900},
        {1, 0, 4750},
        {1, 5, 9500},
        {1, 10, 14250},
        // The draw is reduced as an unsigned number: 0xFFFFFFFF mod 11 is 3 (not -1).
        {1, 0xFFFFFFFFu, 7600},
        {1, 0x80000000u, 6650},
        // The factor and the product are single precision; in double these give the integer
        // next to it (32630, 31009, 57590, 62019, 117650, 126699).
        {2, 8, 32629},
        {3, 2, 31010},
        {3, 8, 57589},
        {3, 9, 62020},
        {5, 8, 117649},
        {5, 9, 126700},
    };
    for (const auto& c : cases) {
        eng::platform::setScriptedRandom({c.random});
        EXPECT_EQ(gc.treasureGold(c.stage), c.expected)
            << "stage " << c.stage << ", draw " << c.random;
    }
}

TEST_F(ProgressionFormulaTest, TreasureGoldDrawsExactlyOneRandomPerBox) {
    // A scripted sequence 0, 10, 5: three boxes must see each value once, in turn.
    eng::platform::setScriptedRandom({0, 10, 5});
    EXPECT_EQ(gc.treasureGold(0), 500);
    EXPECT_EQ(gc.treasureGold(0), 1500);
    EXPECT_EQ(gc.treasureGold(0), 1000);
}

}  // namespace
