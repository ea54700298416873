#include "actors/ArmEffect.h"

#include "actors/ArmEffectManager.h"
#include "actors/BaseEffect.h"
#include "actors/BattleContext.h"
#include "actors/Enemy.h"
#include "app/GameController.h"
#include "data/GameModel.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/NodeCast.h"

ArmEffect* ArmEffect::create(int armId) { return eng::createWithInit<ArmEffect>(armId); }

bool ArmEffect::init(int armId) {
    if (!eng::Node::init()) return false;
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    armId_ = armId;
    auto master = GameModel::getArmMaster(armId);
    auto data = GameModel::getArmData(armId);
    if (!master || !data) {
        ENG_LOGE("ArmEffect: weapon %d has no ArmMaster or ArmData row", armId);
        return false;
    }
    atackType_ = master->getAtackVer();
    atackPoint_ = GameController::sharedInstance()->armAtack(data->getLevel(), master->getAtackPoint());
    atackInterval_ = static_cast<float>(master->getAtackInterval());
    // Built only to read its hit size; it never gets a parent, so the autorelease pool lets it go.
    BaseEffect* probe = ArmEffectManager::getArm(atackType_);
    if (!probe) {
        ENG_LOGE("ArmEffect: weapon %d has attack version %d, which has no hit animation", armId, atackType_);
        return false;
    }
    setContentSize(probe->getAtackSize());
    return true;
}

void ArmEffect::effectIn() {
    if (BaseEffect* effect = ArmEffectManager::getArm(atackType_)) {
        addChild(effect);
        effect->effectInCenter();
    }
}

void ArmEffect::checkCollision() {
    BattleContext* scene = runningBattle();
    if (!scene) return;
    auto* controller = GameController::sharedInstance();
    const eng::Rect area = controller->getViewRect(this);
    const int damage = static_cast<int>(static_cast<uint32_t>(atackPoint_));
    for (const auto& node : scene->getAllEnemy()) {
        auto* enemy = eng::nodeCast<Enemy>(node.get());
        if (enemy && area.intersectsRect(controller->getViewRect(enemy))) enemy->receiveAtack(nullptr, Enemy::damageData(damage));
    }
}
