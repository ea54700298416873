#pragma once
// The battle's heads-up display at the top of the screen: the hero's hit points as a bar and as
// numbers, the gold of the run, the monsters defeated against the quest target and the skill
// uses left. It shows the run state only when the battle scene asks it to refresh.
#include "engine/render/Sprite.h"

class GameStatusBox : public eng::Sprite {
public:
    enum Tag {
        kTagHpNumbers = 2,
        kTagHpMeter = 3,
        kTagHpLabel = 4,
        kTagGoldIcon = 5,
        kTagGold = 6,
        kTagFriendLabel = 7,
        kTagSkillMarks = 8,
        kTagMonsters = 9,
        kTagMonsterIcon = 10,
    };

    static GameStatusBox* create();
    bool init() override;

    /// Redraws every part from the run state.
    void stateUpdate();
    /// Heals by `percent` of the maximum hit points, capped at the maximum.
    void recoverHP(float percent);
    /// Refills the skill uses to the run's maximum.
    void recoverSkill();
};
