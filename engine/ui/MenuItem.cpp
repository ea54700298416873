#include "engine/ui/MenuItem.h"

#include "engine/base/RefPtr.h"
#include "engine/ui/UiSupport.h"

namespace eng {

MenuItem* MenuItem::create(Callback callback) {
    return createInitialized<MenuItem>(
        [&](MenuItem* item) { return item->initWithCallback(std::move(callback)); });
}

bool MenuItem::init() { return initWithCallback(nullptr); }

bool MenuItem::initWithCallback(Callback callback) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    callback_ = std::move(callback);
    enabled_ = true;
    selected_ = false;
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove the item (or the whole menu); keep both alive until it returns,
    // and call a copy so that replacing the callback from inside it is safe too.
    RefPtr<MenuItem> keep(this);
    Callback callback = callback_;
    callback(this);
}

void MenuItem::selected() { selected_ = true; }

void MenuItem::unselected() { selected_ = false; }

void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

bool MenuItem::containsWorldPoint(const Vec2& world) {
    // A zero scale anywhere above squeezes the item to a line or a point: nothing to tap.
    const AffineTransform toWorld = getNodeToWorldTransform();
    if (!toWorld.isInvertible()) return false;
    Vec2 local = toWorld.inverse().apply(world);
    Size size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(local);
}

}  // namespace eng
