/*
 * Launches the player's side's projectiles and turns their contact with enemies into damage. A
 * shot gets its values either from the weapon's rows or, through createLike, from an existing
 * shot; after that the caller places it, adds it to a node and calls Flight. Flight starts the
 * climb and the per-frame checkCollision, which passes hits to Enemy::receiveAtack and takes the
 * shot out of the scene.
 */
#include "actors/FlightAtackEffect.h"

#include <cstdio>

#include "actors/BattleContext.h"
#include "actors/Enemy.h"
#include "app/GameController.h"
#include "data/GameModel.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/NodeCast.h"

namespace {
bool initPicture(FlightAtackEffect& effect, int atackType) {
    char name[64];
    snprintf(name, sizeof name, "Flight_Arm_%d.png", atackType);
    return effect.initWithFile(name);
}
}  // namespace

FlightAtackEffect* FlightAtackEffect::create(int armId) { return eng::createWithInit<FlightAtackEffect>(armId); }

FlightAtackEffect* FlightAtackEffect::createLike(const FlightAtackEffect& model) {
    return eng::createWithInit<FlightAtackEffect>(model);
}

bool FlightAtackEffect::init(int armId) {
    auto master = GameModel::getArmMaster(armId);
    auto data = GameModel::getArmData(armId);
    if (!master || !data) {
        ENG_LOGE("FlightAtackEffect: weapon %d has no ArmMaster or ArmData row", armId);
        return false;
    }
    if (!initPicture(*this, master->getAtackVer())) return false;
    armId_ = armId;
    atackType_ = master->getAtackVer();
    atackPoint_ = GameController::sharedInstance()->armAtack(data->getLevel(), master->getAtackPoint());
    // Zero selects damage by attack points; a caller wanting a share of the target's hit points
    // sets the percentage afterwards.
    atackPercent_ = 0;
    atackInterval_ = static_cast<float>(master->getAtackInterval());
    return true;
}

// Reads no rows, so a copy keeps the attack, percentage and interval the model holds, even if the
// weapon's level has changed since.
bool FlightAtackEffect::init(const FlightAtackEffect& model) {
    if (!initPicture(*this, model.atackType_)) return false;
    armId_ = model.armId_;
    atackType_ = model.atackType_;
    atackPoint_ = model.atackPoint_;
    atackPercent_ = model.atackPercent_;
    atackInterval_ = model.atackInterval_;
    return true;
}

void FlightAtackEffect::Flight(flightDirection direction) {
    scheduleUpdate();
    const float height = eng::Director::getInstance()->getWinSize().height;
    // With a screen height of 480, y 100 and a picture 40 high the climb is 400 and ends at 500,
    // half a picture beyond the top.
    const eng::Vec2 up(0, height - getPositionY() + 0.5f * getContentSize().height);
    eng::FiniteTimeAction* flight = nullptr;
    // For weapon 8, directions 0, 1 and 2 drift by -150, 0 and 150 units. The spawn lasts as long
    // as its longer part, the 1 s spin of ten turns, so removal comes later than for other
    // weapons.
    if (armId_ == 8) {
        // Weapon 8 spins at the top for the last half second of its flight.
        flight = eng::Spawn::create(
            eng::MoveBy::create(0.5f, eng::Vec2(static_cast<float>(direction - 1) * 150.0f, up.y)),
            eng::RotateBy::create(1.0f, 3600.0f));
    } else {
        flight = eng::MoveBy::create(0.5f, up);
    }
    runAction(eng::Sequence::create(flight, eng::RemoveSelf::create()));
}

void FlightAtackEffect::update(float) { checkCollision(); }

void FlightAtackEffect::checkCollision() {
    BattleContext* scene = runningBattle();
    if (!scene || !getParent()) return;
    auto* controller = GameController::sharedInstance();
    // Taken once before the loop, so that each enemy is tested against the same rectangle even
    // after the shot has left its parent.
    const eng::Rect mine = controller->getViewRect(this);
    eng::RefPtr<FlightAtackEffect> keep(this);  // it leaves its parent on the first hit
    for (const auto& node : scene->getAllEnemy()) {
        auto* enemy = eng::nodeCast<Enemy>(node.get());
        if (!enemy || !mine.intersectsRect(controller->getViewRect(enemy))) continue;
        int damage = 0;
        if (atackPercent_ == 0) {
            damage = static_cast<int>(static_cast<uint32_t>(atackPoint_));
        } else {
            // The fraction is cut off: 25 percent of 210 maximum hit points is 52.5 and deals 52.
            damage = static_cast<int>(static_cast<double>(atackPercent_) * 0.01 *
                                      static_cast<double>(enemy->getmaxHitPoint()));
        }
        enemy->receiveAtack(nullptr, Enemy::damageData(damage));
        // Every monster it overlaps in the frame of impact takes the hit.
        if (getParent()) removeFromParent();
    }
}
