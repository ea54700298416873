/*
 * Gives reward rows their common picture, then their caption and icon. Call initPicture first,
 * since addParts places both parts by fractions of the item's content size.
 */
#include "treasure/TreasureRow.h"

#include "engine/render/Sprite.h"
#include "menu/MenuItemImageEx.h"

namespace treasurerow {

bool initPicture(eng::MenuItemImage& item, eng::MenuItem::Callback callback) {
    if (!item.initWithNormalImage(kPicture, kPicture, kPicture, std::move(callback))) return false;
    MenuItemImageEx::applyCommonLook(&item);
    return true;
}

void addParts(eng::MenuItemImage& item, eng::Node* label, eng::Sprite* icon, float iconMaxHeight) {
    const eng::Size size = item.getContentSize();
    if (label) {
        label->setPosition(0.55f * size.width, 0.5f * size.height);
        item.addChild(label, 1, kLabelTag);
    }
    if (icon) {
        icon->setPosition(0.075f * size.width, 0.5f * size.height);
        const float height = icon->getContentSize().height;
        // An icon 80 high with a limit of 40 gets scale 0.5; a smaller one is not enlarged.
        if (height > iconMaxHeight) icon->setScale(iconMaxHeight / height);
        item.addChild(icon, 1, kIconTag);
    }
}

}  // namespace treasurerow
