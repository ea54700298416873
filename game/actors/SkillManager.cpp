/*
 * Plays the skill of the hero's current companion while the field is frozen. Each skill starts
 * with a jump of the character, whose follow-up heals, strikes or runs the character's own skill,
 * and commonReturn() then hands control back to the battle. Skills that strike collect their
 * targets before the jump and hit them after it, with the list kept in this shared object. Every
 * follow-up has to call commonReturn(), or the battle would not be told to go on.
 */
#include "actors/SkillManager.h"

#include "actors/BattleContext.h"
#include "actors/Character.h"
#include "actors/Enemy.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Director.h"
#include "engine/scene/NodeCast.h"

SkillManager* SkillManager::sharedInstance() {
    // Built on first use and kept until the program ends, so the follow-up callbacks can hold a
    // plain `this`.
    static SkillManager* instance = [] {
        auto* manager = new SkillManager();
        manager->init();
        return manager;
    }();
    return instance;
}

void SkillManager::runSkill() {
    BattleContext* scene = runningBattle();
    if (!scene) return;
    switch (scene->getfriendVer()) {
        case 1: swordWoman(); break;
        case 2: wizard(); break;
        case 3: priest(); break;
        case 4: hunter(); break;
        case 5: womamNinja(); break;
        case 6: grandMaster(); break;
        case 7: sister(); break;
        case 8: manOfLegend(); break;
        default: break;
    }
}

void SkillManager::jump(void (SkillManager::*followUp)()) {
    BattleContext* scene = runningBattle();
    Character* character = scene ? scene->getcharacter() : nullptr;
    if (!character) {
        // Nothing to animate: carry on so that the field is resumed all the same.
        (this->*followUp)();
        return;
    }
    // The character has to be resumed first, or the jump queued below would not advance and the
    // follow-up would not come.
    character->resumeSchedulerAndActions();
    character->runAction(eng::Sequence::create(
        eng::MoveBy::create(0.3f, eng::Vec2(0, 2.2f * character->getContentSize().height)),
        eng::CallFunc::create([this, followUp] { (this->*followUp)(); })));
}

void SkillManager::commonReturn() {
    BattleContext* scene = runningBattle();
    if (!scene) return;
    // Queued on the scene: the position is reset after 0.3 s and the battle goes on after 0.6 s.
    scene->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.3f), eng::CallFunc::create(scene, [scene] { scene->characterPosReset(); }),
        eng::DelayTime::create(0.3f), eng::CallFunc::create(scene, [scene] { scene->runSkillAfter(); })));
}

void SkillManager::collectTargets() {
    targets_.clear();
    BattleContext* scene = runningBattle();
    if (!scene) return;
    const float height = eng::Director::getInstance()->getWinSize().height;
    for (const auto& node : scene->getAllEnemy()) {
        auto* enemy = eng::nodeCast<Enemy>(node.get());
        if (!enemy) continue;
        const float y = enemy->convertToWorldSpace(eng::Vec2(0, 0)).y;
        // Judged by the monster's origin, not its whole picture. On a screen 480 high, 0 and 480
        // count, while -1 and 481 do not.
        if (y >= 0 && y <= height) targets_.emplace_back(enemy);
    }
}

void SkillManager::strikeTargets() {
    // The targets stay paused while the companion acts, so the strikes keep the battle scene's
    // time: they land (and the monsters die) 0.11 s after the hit animation, on the frozen field.
    eng::Node* clock = runningBattle();
    // The damage is the hit points the monster has at this moment, not those it had when it was
    // collected.
    for (const auto& enemy : targets_) enemy->effectAndDamege(enemy->gethitPoint(), 1, clock);
    targets_.clear();
}

void SkillManager::swordWoman() {
    collectTargets();
    jump(&SkillManager::swordWomanAfter);
}

// Five companions share wizardAfter(); any difference between them has to come from the
// character's own runSkill().
void SkillManager::wizard() { jump(&SkillManager::wizardAfter); }
void SkillManager::priest() { jump(&SkillManager::priestAfter); }
void SkillManager::hunter() { jump(&SkillManager::wizardAfter); }
void SkillManager::womamNinja() { jump(&SkillManager::wizardAfter); }
void SkillManager::grandMaster() { jump(&SkillManager::wizardAfter); }
void SkillManager::sister() { jump(&SkillManager::wizardAfter); }

void SkillManager::manOfLegend() {
    collectTargets();
    jump(&SkillManager::manOfLegendAfter);
}

void SkillManager::wizardAfter() {
    // This only queues the return, so the skill below starts before the position is reset.
    commonReturn();
    BattleContext* scene = runningBattle();
    if (scene && scene->getcharacter()) scene->getcharacter()->runSkill();
}

void SkillManager::priestAfter() {
    commonReturn();
    if (BattleContext* scene = runningBattle()) scene->recoverHp(100);
}

void SkillManager::swordWomanAfter() {
    strikeTargets();
    commonReturn();
}

// Joins the other follow-ups: the priest's heal, the character's own skill and the strike on the
// collected targets, with a single return at the end.
void SkillManager::manOfLegendAfter() {
    BattleContext* scene = runningBattle();
    if (scene) scene->recoverHp(100);
    if (scene && scene->getcharacter()) scene->getcharacter()->runSkill();
    strikeTargets();
    commonReturn();
}
