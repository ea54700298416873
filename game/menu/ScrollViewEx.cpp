#include "menu/ScrollViewEx.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/input/Touch.h"
#include "menu/MenuEx.h"

ScrollViewEx* ScrollViewEx::create() { return eng::createWithInit<ScrollViewEx>(); }

bool ScrollViewEx::init() {
    if (!eng::ScrollView::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

const eng::TouchDelegate* ScrollViewEx::touchTargetAt(const eng::Vec2& location) const {
    const eng::TouchDelegate* self = eng::ScrollView::touchTargetAt(location);
    if (!self) return nullptr;
    if (menu_) {
        if (const eng::TouchDelegate* press = menu_->touchTargetAt(location)) return press;
    }
    return self;
}

bool ScrollViewEx::onTouchBegan(eng::Touch* touch, eng::Event* event) {
    touchStart_ = convertToNodeSpace(touch->getLocation());
    menuAccepted_ = false;
    if (menu_ && getViewRect().containsPoint(touch->getLocation())) {
        menuAccepted_ = menu_->onTouchBegan(touch, event);
    }
    const bool claimed = eng::ScrollView::onTouchBegan(touch, event);
    if (!claimed && menuAccepted_) {
        // Nobody will hear the rest of this touch: release the button it pressed.
        menu_->onTouchCancelled(touch, event);
        menuAccepted_ = false;
    }
    return claimed;
}

void ScrollViewEx::onTouchMoved(eng::Touch* touch, eng::Event* event) {
    // The pressed button stays pressed while the finger drags; only the end decides.
    eng::ScrollView::onTouchMoved(touch, event);
}

void ScrollViewEx::onTouchEnded(eng::Touch* touch, eng::Event* event) {
    // A pressed button may rebuild the screen and take this view with it.
    eng::RefPtr<ScrollViewEx> keep(this);
    const float travelled = touchStart_.distance(convertToNodeSpace(touch->getLocation()));
    if (menu_ && menuAccepted_) {
        menuAccepted_ = false;
        eng::RefPtr<MenuEx> menu = menu_;
        if (travelled < kTapDistance) {
            menu->onTouchEnded(touch, event);
        } else {
            menu->onTouchCancelled(touch, event);
        }
    }
    menuAccepted_ = false;
    // A view taken off the stage has already stopped dragging.
    if (isRunning()) eng::ScrollView::onTouchEnded(touch, event);
}

void ScrollViewEx::onTouchCancelled(eng::Touch* touch, eng::Event* event) {
    // A menu left tracking a touch that never ends would refuse every later one.
    if (menu_ && menuAccepted_) menu_->onTouchCancelled(touch, event);
    menuAccepted_ = false;
    eng::ScrollView::onTouchCancelled(touch, event);
}
