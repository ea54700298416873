/*
 * Makes a button from one picture by using it for the three states and then changing opacity or
 * tint, which has to wait until initWithNormalImage has created the state images.
 */
#include "menu/MenuItemImageEx.h"

MenuItemImageEx* MenuItemImageEx::create(const std::string& picture, Callback callback) {
    auto* item = new MenuItemImageEx();
    if (!item->initWithPicture(picture, std::move(callback))) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemImageEx::initWithPicture(const std::string& picture, Callback callback) {
    if (!initWithNormalImage(picture, picture, picture, std::move(callback))) return false;
    applyCommonLook(this);
    return true;
}

void MenuItemImageEx::applyCommonLook(eng::MenuItemSprite* item) {
    if (auto* selected = item->getSelectedImage()) selected->setOpacity(155);
    if (auto* disabled = item->getDisabledImage()) disabled->setColor(eng::Color3B(155, 155, 155));
}

// Differs from applyCommonLook in the disabled tint alone; if both are applied to an item, the
// later call decides.
void MenuItemImageEx::applyPriceLook(eng::MenuItemSprite* item) {
    if (auto* selected = item->getSelectedImage()) selected->setOpacity(155);
    if (auto* disabled = item->getDisabledImage()) disabled->setColor(eng::Color3B(255, 0, 0));
}
