/*
 * Builds the equip button in one of four looks, chosen once at creation: already equipped, no
 * master row, hero's level too low, or ready. The first test that matches returns, so the order
 * decides which caption wins. Only the ready look sets isEquip_, which ArmLayer::pressEquipBtn
 * checks before it stores the weapon.
 */
#include "menu/ArmEquipBtn.h"

#include <string>

#include "battle/Player.h"
#include "battle/ScaleLabelBMFont.h"
#include "data/GameModel.h"
#include "data/LocalizedString.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiSupport.h"
#include "menu/MenuItemImageEx.h"

ArmEquipBtn* ArmEquipBtn::create(Callback callback, int armId) {
    // The lambda moves the callback out of the parameter, so it can hand it over only once.
    return eng::createInitialized<ArmEquipBtn>(
        [&](ArmEquipBtn* button) { return button->initWithTarget(std::move(callback), armId); });
}

void ArmEquipBtn::addCaption(const char* text, float scale, float x, float y) {
    if (auto* label =
            ScaleLabelBMFont::create(text, "LevelUp.fnt", 0.9f * getContentSize().width, scale)) {
        label->setPosition(x, y);
        addChild(label, 1, kContentTag);
    }
}

bool ArmEquipBtn::initWithTarget(Callback callback, int armId) {
    if (!initWithNormalImage("Box_Price.png", "Box_Price.png", "Box_Price.png",
                             std::move(callback))) {
        return false;
    }
    MenuItemImageEx::applyPriceLook(this);
    armId_ = armId;
    isEquip_ = false;
    const eng::Size size = getContentSize();
    const float w = size.width;
    const float b = size.height;

    // Tested before the master and the cost, so the equipped weapon keeps this caption even when
    // its master is missing or its cost is above the hero's level. The button stays enabled, but
    // isEquip_ is still false and a press changes nothing.
    if (GameModel::getPPValue("Arm") == armId) {
        addCaption(LocalizedString("ARM_EQUIP_NOW"), 1.2f, w / 2, b / 2);
        return true;
    }
    ArmMaster* master = GameModel::getArmMaster(armId);
    if (!master) {
        // Without its master the weapon's cost is unknown: it cannot be equipped.
        ENG_LOGW("ArmEquipBtn: weapon %d has no ArmMaster row; it cannot be equipped", armId);
        addCaption(LocalizedString("ARM_EQUIP_INPOSSIBLE"), 1.2f, w / 2, b / 2);
        setEnabled(false);
        return true;
    }
    const int cost = master->getCost();
    // The stored level counts from zero, hence the + 1: a cost of 5 is refused at stored level 3
    // (5 > 4) and accepted at 4.
    if (cost > GameModel::getPPValue("Level") + 1) {
        // The still hero shows that it is the hero's level that is too low.
        if (Player* hero = Player::create(0, 0, false, false)) {
            hero->setScale(0.4f);
            hero->setPosition(0.25f * w, 0.8f * b);
            addChild(hero, 1, kContentTag);
        }
        addCaption(("Lv." + std::to_string(cost)).c_str(), 0.8f, 0.66f * w, 0.75f * b);
        addCaption(LocalizedString("ARM_EQUIP_INPOSSIBLE"), 1.2f, 0.5f * w, 0.3f * b);
        setEnabled(false);
        return true;
    }
    addCaption(LocalizedString("ARM_EQUIP"), 1.2f, w / 2, b / 2);
    isEquip_ = true;
    return true;
}
