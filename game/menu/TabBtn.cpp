/*
 * Creates a hub tab button whose index chooses the picture, in the device's language, and is kept
 * for later queries.
 */
#include "menu/TabBtn.h"

#include "data/LanguageCode.h"
#include "engine/ui/UiSupport.h"
#include "menu/MenuItemImageEx.h"

TabBtn* TabBtn::create(Callback callback, tabBtnIndex index) {
    return eng::createInitialized<TabBtn>(
        [&](TabBtn* tab) { return tab->initWithTarget(std::move(callback), index); });
}

std::string TabBtn::pictureName(tabBtnIndex index) {
    return "Icon_Tab_" + std::to_string(static_cast<int>(index)) +
           (isJapaneseLanguage() ? "_ja.png" : ".png");
}

bool TabBtn::initWithTarget(Callback callback, tabBtnIndex index) {
    const std::string picture = pictureName(index);
    // One picture serves all three states; if it fails to load, the button is given up before the
    // index is stored.
    if (!initWithNormalImage(picture, picture, picture, std::move(callback))) return false;
    setAnchorPoint(eng::Vec2(0, 0));
    MenuItemImageEx::applyCommonLook(this);
    tabBtnIndex_ = index;
    return true;
}
