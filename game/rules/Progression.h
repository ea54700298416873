#pragma once
// The progression formulas: experience, hit points, weapon attack and prices, companion skill
// uses and treasure gold. Pure but for treasureGold's one platform random; truncation is always
// toward zero to 64 bits. GameController offers them to the screens under the same names.
#include <cstdint>

class Progression {
  public:
    /// Started blocks of five: (n + 4) / 5 in integers.
    static int times(int n);
    /// Experience needed to go from `level` (counted from 0) to the next one.
    static int64_t playerNextLevelExp(int level);
    /// Maximum hit points at `level`.
    static int64_t playerHitPoint(int level);
    static int64_t armBaseAttack(int n);
    static int64_t armBaseLevelUpGold(int n);
    /// Attack power of a weapon at `level`; `atackPoint` is the master's factor in tenths.
    static int64_t armAtack(int level, int atackPoint);
    /// Gold for the next weapon level; `defaultGold` is the master's factor in tenths.
    static int64_t armNextLevelGold(int level, int defaultGold);
    /// Gold for combining weapons; the same for every weapon.
    static int64_t armCompositeGold(int composite, int defaultGold);
    static int64_t characterNextLevelGold(int level, int base);
    /// Companion skill uses per run at companion `level`.
    static int characterSkillNum(int level);
    /// Gold in one treasure box of zero-based stage `stageIndex`; draws one platform random.
    static int64_t treasureGold(int stageIndex);
};
