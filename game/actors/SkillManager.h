#pragma once
// Fires the companion's skill once the battle scene has paused the field and spent a use: the
// companion jumps up, the skill takes effect, the companion returns and the field resumes.
// A process-wide singleton that only serves as the target of the skills' call-backs.
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

class Enemy;

class SkillManager : public eng::Node {
public:
    static SkillManager* sharedInstance();

    /// The skill of the battle scene's companion version; versions outside 1 to 8 do nothing.
    void runSkill();

    void swordWoman();
    void wizard();
    void priest();
    void hunter();
    void womamNinja();
    void grandMaster();
    void sister();
    void manOfLegend();

    void wizardAfter();
    void priestAfter();
    void swordWomanAfter();
    void manOfLegendAfter();

private:
    /// The companion resumes alone and jumps; `followUp` runs when it is up.
    void jump(void (SkillManager::*followUp)());
    /// Back under the hero, then the field resumes.
    void commonReturn();
    /// Every monster whose origin is on screen vertically (0 to the window height).
    void collectTargets();
    void strikeTargets();

    std::vector<eng::RefPtr<Enemy>> targets_;
};
