/*
 * Picks a random item by drop weight, shows its picture and, when the item is taken, hands the
 * effect to the running battle. The id drawn at creation decides both the picture and the later
 * effect, so changing it in between would make the two disagree. The item keeps no amounts or
 * timers itself: healing reads its amount from an item row, and the battle carries out the rest.
 */
#include "actors/Item.h"

#include <cstdio>

#include "actors/BattleContext.h"
#include "actors/SpriteEffects.h"
#include "battle/BattleAudio.h"
#include "data/GameModel.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Platform.h"

Item* Item::create() { return eng::createWithInit<Item>(); }

int Item::drawItemId(unsigned draw) {
    int sum = 0;
    eng::Array* rows = GameModel::getItemMasterArray();
    if (!rows) return 0;
    for (const auto& object : *rows) {
        auto* row = dynamic_cast<ItemMaster*>(object.get());
        if (!row) continue;
        // The weights add up row by row. With weights 30 and 70, a draw of 30 stops at the first
        // row and 31 at the second.
        sum += row->getDrop();
        if (sum >= static_cast<int>(draw)) return row->getId();
    }
    return 0;
}

bool Item::init() {
    id_ = drawItemId(eng::platform::arc4random() % 100);
    char name[64];
    snprintf(name, sizeof name, "Item_%d.png", id_);
    return initWithFile(name);
}

void Item::getItem() {
    switch (id_) {
        case 1: Herb(); break;
        case 2: Meat(); break;
        case 3: MagicalApple(); break;
        case 4: MiraclePortion(); break;
        case 5: InvincibleMode(); break;
        case 6: DoubleGold(); break;
        case 7: DoubleAttack(); break;
        default: break;
    }
}

void Item::recoverByRow(int rowId) {
    battle::playSound("System_Recover.wav");
    auto row = GameModel::getItemMaster(rowId);
    BattleContext* scene = runningBattle();
    // The heal amount comes from the row; without a row or a running battle only the sound is
    // heard.
    if (row && scene) scene->recoverHp(static_cast<float>(row->getSkillFirstPoint()));
}

void Item::Herb() { recoverByRow(1); }
void Item::Meat() { recoverByRow(2); }
void Item::MagicalApple() { recoverByRow(3); }

void Item::MiraclePortion() {
    battle::playSound("System_Recover.wav");
    if (BattleContext* scene = runningBattle()) scene->recoverSkill();
}

void Item::InvincibleMode() {
    // Hidden rather than removed, since the magic circle below becomes a child of this item.
    setOpacity(0);
    battle::playSound("System_Warp.wav");
    if (auto* circle = EffectMagicCircle::create()) {
        const eng::Size size = getContentSize();
        circle->setPosition(size.width / 2, size.height / 2);
        addChild(circle);
        circle->effect();
    }
    if (BattleContext* scene = runningBattle()) scene->startInvincible();
}

void Item::DoubleGold() {
    battle::playSound("System_ItemGet.wav");
    BattleContext* scene = runningBattle();
    if (scene) scene->playerDoubleGoldStart();
}

void Item::DoubleAttack() {
    battle::playSound("System_ItemGet.wav");
    BattleContext* scene = runningBattle();
    if (scene) scene->playerDoubleAtackStart();
}
