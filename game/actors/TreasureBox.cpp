/*
 * Decides what a box holds when it is built and pays it out when the box is opened. init() draws
 * the kind, and clash() hands over to item(), gold() or arm() according to it. Gold and weapons
 * are written to the shared GameStateModel, while an item's effect is left to the child Item. Each
 * payout is traced through RunTrace, and the box then rises and removes itself, except for item id
 * 5.
 */
#include "actors/TreasureBox.h"

#include <cstdio>
#include <string>

#include "actors/BattleContext.h"
#include "actors/Item.h"
#include "app/GameController.h"
#include "app/RunTrace.h"
#include "battle/BattleAudio.h"
#include "battle/ScaleLabelBMFont.h"
#include "data/GameModel.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Platform.h"
#include "engine/base/String.h"
#include "rules/GameStateModel.h"

TreasureBox* TreasureBox::create() { return eng::createWithInit<TreasureBox>(); }

bool TreasureBox::init() {
    if (!initWithFile("Icon_Treasure.png")) return false;
    isColision_ = true;
    // r runs from 0 to 9: 0 to 5 gives an item, 6 and 7 gold, 8 and 9 a weapon.
    const uint32_t r = eng::platform::arc4random() % 10;
    if (r <= 5) {
        treasureVer_ = kTreasureItem;
        setOpacity(0);  // the item shows instead of the box
        Item* content = Item::create();
        if (!content) return false;
        const eng::Size size = getContentSize();
        content->setPosition(size.width / 2, size.height / 2);
        addChild(content, 1, kItemTag);
    } else if (r <= 7) {
        treasureVer_ = kTreasureGold;
    } else {
        treasureVer_ = kTreasureArm;
    }
    eng::Array* found = GameStateModel::sharedInstance()->getarmIdArray();
    // Once the state lists eight weapon ids, a weapon draw becomes gold. Repeated ids count too,
    // since arm() appends without looking for duplicates.
    if (treasureVer_ == kTreasureArm && found && found->count() > 7) treasureVer_ = kTreasureGold;
    return true;
}

void TreasureBox::clash() {
    if (!isColision_) return;
    // Cleared before the payout, so a further contact while the box is still rising returns above
    // and pays nothing.
    isColision_ = false;
    switch (treasureVer_) {
        case kTreasureItem: item(); break;
        case kTreasureGold: gold(); break;
        case kTreasureArm: arm(); break;
    }
}

void TreasureBox::riseAndRemove(float height) {
    // Children move with the box, so the label or icon added to it rises too and goes when
    // RemoveSelf runs after 0.3 seconds.
    runAction(eng::Sequence::create(eng::MoveBy::create(0.3f, eng::Vec2(0, height)), eng::RemoveSelf::create()));
}

void TreasureBox::item() {
    auto* content = dynamic_cast<Item*>(getChildByTag(kItemTag));
    const int id = content ? content->getid() : 0;
    RunTrace::instance().event("box", {{"kind", "item"}, {"id", id}});
    if (content) content->getItem();
    if (id == 5) return;  // the warp box stays, hidden, until the scene changes
    riseAndRemove(150);
}

void TreasureBox::gold() {
    battle::playSound("System_ItemGet.wav");
    setOpacity(0);
    BattleContext* scene = runningBattle();
    const bool doubled = scene && scene->isPlayerDoubleGold();
    const int64_t amount = GameController::sharedInstance()->treasureGold(scene ? scene->getstageNum() : 0);
    char text[48];
    // The label shows the undoubled amount: 150 doubled reads "150G x2", while 300 is added to the
    // state below. The trace also records 150, with the doubled flag beside it.
    snprintf(text, sizeof text, doubled ? "%lldG x2" : "%lldG", static_cast<long long>(amount));
    const eng::Size size = getContentSize();
    if (auto* label = ScaleLabelBMFont::create(text, "Yellow_Eisu.fnt", 1.5f * size.width, 0.8f)) {
        label->setPosition(size.width / 2, size.height / 2);
        addChild(label, 1, 1);
    }
    riseAndRemove(100);
    auto* state = GameStateModel::sharedInstance();
    state->setgetGold(state->getgetGold() + (doubled ? 2 * amount : amount));
    RunTrace::instance().event("box", {{"kind", "gold"}, {"gold", amount}, {"doubled", doubled}});
    // Called after the new total is stored, so the scene can read it. Without a running battle the
    // gold is still paid, at stage 0 and undoubled.
    if (scene) scene->stateUpdate();
}

void TreasureBox::arm() {
    battle::playSound("System_ItemGet.wav");
    setOpacity(0);
    const int id = getRandomArmId();
    char name[64];
    snprintf(name, sizeof name, "Arm_Icon_%d.png", id);
    if (auto* icon = eng::Sprite::create(name)) {
        const eng::Size size = getContentSize();
        icon->setPosition(size.width / 2, size.height / 2);
        icon->setScale(0.8f);
        addChild(icon, 1, 1);
    }
    riseAndRemove(100);
    auto* state = GameStateModel::sharedInstance();
    // The RefPtr keeps the list alive while it is handed back to the state's setter.
    eng::RefPtr<eng::Array> found = state->getarmIdArray();
    if (!found) found = eng::Array::create();
    found->addObject(eng::String::create(std::to_string(id)));
    state->setarmIdArray(found);
    RunTrace::instance().event("box", {{"kind", "weapon"}, {"id", id}});
}

int TreasureBox::getRandomArmId() {
    // t lies between 0.0 and 99.9 in steps of 0.1, so the drop weights act as percentages. With
    // weights 50, 30 and 20, t = 62.5 passes the first sum, 50, and stops at the second, 80. If
    // the weights add up to less than t, the loop ends and id 1 is returned.
    const float t = static_cast<float>(static_cast<double>(eng::platform::arc4random() % 1000) / 10.0);
    float sum = 0;
    eng::Array* masters = GameModel::getArmMasterArray();
    if (!masters) return 1;
    for (const auto& object : *masters) {
        auto* master = dynamic_cast<ArmMaster*>(object.get());
        if (!master) continue;
        sum += static_cast<float>(master->getsilverDrop());
        if (t <= sum) return master->getId();
    }
    return 1;
}
