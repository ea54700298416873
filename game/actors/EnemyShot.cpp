/*
 * Flies an enemy's bullet in a straight line and tests it against the hero. shot starts both
 * halves: an action that moves the sprite and then removes it, and the per-frame update that calls
 * checkCollision. Whichever ends first takes the bullet off the field, so it hurts the hero at
 * most once.
 */
#include "actors/EnemyShot.h"

#include <cmath>
#include <cstdio>

#include "actors/BattleContext.h"
#include "app/GameController.h"
#include "battle/BattleAudio.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/base/AutoreleasePool.h"

EnemyShot* EnemyShot::create(int atackType, int atackPoint) {
    return eng::createWithInit<EnemyShot>(atackType, atackPoint);
}

bool EnemyShot::init(int atackType, int atackPoint) {
    char name[64];
    snprintf(name, sizeof name, "EnemyEffect_%d.png", atackType);
    if (!initWithFile(name)) return false;
    atackPoint_ = atackPoint;
    return true;
}

void EnemyShot::shot(shotDirection direction) {
    scheduleUpdate();
    move(direction);
}

void EnemyShot::move(shotDirection direction) {
    // The angle uses 3.14, not pi, so the diagonals lean a hair away from 30 degrees.
    const double angle = static_cast<double>(static_cast<float>(direction * -30)) * 3.14 / 180.0;
    // The flight covers 360 units in 2 s, or 180 a second. Direction 4 is -120 degrees and moves
    // the shot by about (-180, -312).
    const eng::Vec2 by(static_cast<float>(std::cos(angle) * 360.0), static_cast<float>(std::sin(angle) * 360.0));
    runAction(eng::Sequence::create(eng::MoveBy::create(2.0f, by), eng::RemoveSelf::create()));
}

void EnemyShot::update(float) { checkCollision(); }

void EnemyShot::checkCollision() {
    BattleContext* scene = runningBattle();
    if (!scene || !scene->getplayer()) return;
    auto* controller = GameController::sharedInstance();
    if (!controller->getViewRect(this).intersectsRect(controller->getViewRect(scene->getplayer()))) return;
    eng::RefPtr<EnemyShot> keep(this);  // removal below must not free us mid-call
    scene->recieveDamage(static_cast<int64_t>(atackPoint_));
    battle::playSound("System_Damage_1.wav");
    removeFromParent();
}
