/*
 * Applies the same rectangle test to finding a touch target and to beginning a touch, then leaves
 * the rest to the base menu.
 */
#include "menu/MenuEx.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/input/Touch.h"

MenuEx* MenuEx::create() { return eng::createWithInit<MenuEx>(); }

const eng::TouchDelegate* MenuEx::touchTargetAt(const eng::Vec2& location) const {
    // One zero side is enough to count as no rectangle, which lets touches through everywhere.
    const bool hasRect = viewRect_.size.width != 0 && viewRect_.size.height != 0;
    if (hasRect && !viewRect_.containsPoint(location)) return nullptr;
    return eng::Menu::touchTargetAt(location);
}

bool MenuEx::onTouchBegan(eng::Touch* touch, eng::Event* event) {
    const bool hasRect = viewRect_.size.width != 0 && viewRect_.size.height != 0;
    if (hasRect && !viewRect_.containsPoint(touch->getLocation())) return false;
    return eng::Menu::onTouchBegan(touch, event);
}
