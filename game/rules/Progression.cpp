#include "rules/Progression.h"

#include <cmath>

#include "engine/base/Platform.h"

// Progression formulas. Every operation is written out step by step in the order the results
// depend on: reordering a multiplication or dividing before multiplying changes the integers
// the screens show.

namespace {

// A level below 0 comes only from a damaged row: it counts as level 0. A negative base would
// make the powers below NaN (whose conversion to an integer is undefined), and a hero with no
// hit points loses every run the moment it starts.
int atLeastZero(int n) { return n < 0 ? 0 : n; }

}  // namespace

int Progression::times(int n) { return (n + 4) / 5; }

int64_t Progression::playerNextLevelExp(int level) {
    const int m = atLeastZero(level) + 1;
    double exp = std::pow(static_cast<double>(m), 1.4);
    exp = exp * 30.0;
    exp = exp * static_cast<double>(times(m));
    return static_cast<int64_t>(exp);
}

int64_t Progression::playerHitPoint(int level) {
    return static_cast<int64_t>(std::pow(static_cast<double>(atLeastZero(level) + 1), 1.2) * 30.0);
}

int64_t Progression::armBaseAttack(int n) {
    return static_cast<int64_t>(std::pow(static_cast<double>(atLeastZero(n)), 1.4) * 3.0);
}

int64_t Progression::armBaseLevelUpGold(int n) {
    return static_cast<int64_t>(std::pow(static_cast<double>(atLeastZero(n)), 1.4) * 10.0);
}

int64_t Progression::armAtack(int level, int atackPoint) {
    // Multiply first, then divide: the attack point is a factor in tenths.
    return armBaseAttack(atLeastZero(level) + 1) * static_cast<int64_t>(atackPoint) / 10;
}

int64_t Progression::armNextLevelGold(int level, int defaultGold) {
    return armBaseLevelUpGold(atLeastZero(level) + 1) * static_cast<int64_t>(defaultGold) / 10;
}

int64_t Progression::armCompositeGold(int /*composite*/, int /*defaultGold*/) { return 30000; }

int64_t Progression::characterNextLevelGold(int level, int base) {
    const int m = atLeastZero(level) + 1;
    double gold = static_cast<double>(base) * std::pow(static_cast<double>(m), 1.618);
    gold = gold * static_cast<double>(m);
    gold = gold * static_cast<double>(times(m));
    return static_cast<int64_t>(gold);
}

int Progression::characterSkillNum(int level) { return atLeastZero(level) + 1; }

int64_t Progression::treasureGold(int stageIndex) {
    // The first stage would pay nothing with armBaseLevelUpGold(0).
    const int64_t base =
        stageIndex == 0 ? armBaseLevelUpGold(1) : armBaseLevelUpGold(stageIndex * 5);
    const uint32_t k = eng::platform::arc4random() % 11u;
    // The factor goes through single precision twice (k, then the sum); the product is a
    // single-precision multiplication. Doing any of it in double changes some results by one.
    const float factor =
        static_cast<float>(static_cast<double>(static_cast<float>(k)) / 10.0 + 0.5);
    const float gold = static_cast<float>(base * 100) * factor;
    return static_cast<int64_t>(gold);
}
