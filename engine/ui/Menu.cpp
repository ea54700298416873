/*
 * Builds a layer of items and turns one touch at a time into a press of one of them. A touch that
 * begins on a usable item moves the menu from Waiting to Tracking; moves shift the selection, and
 * the end or a cancel returns it to Waiting. Hit tests all go through itemAt, so touchTargetAt and
 * onTouchBegan agree on what can be pressed.
 */
#include "engine/ui/Menu.h"

#include <algorithm>

#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/ui/UiSupport.h"

namespace eng {

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithItem(MenuItem* item) { return createWithArray({item}); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return createInitialized<Menu>([&](Menu* menu) { return menu->initWithArray(items); });
}

bool Menu::init() { return initWithArray({}); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    Size win = Director::getInstance()->getWinSize();
    setPosition(Vec2(win.width / 2, win.height / 2));
    setTouchPriority(kMenuHandlerPriority);
    setTouchMode(TouchMode::OneByOne);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    int z = 0;
    for (MenuItem* item : items) {
        // Null entries are skipped without using up a z value: {a, null, b} puts a at 0 and b at
        // 1.
        if (item) addChild(item, z++);
    }
    state_ = State::Waiting;
    enabled_ = true;
    return true;
}

MenuItem* Menu::itemForTouch(Touch* touch) { return itemAt(touch->getLocation()); }

const TouchDelegate* Menu::touchTargetAt(const Vec2& location) const {
    if (state_ != State::Waiting || !enabled_ || !isRunning() || !isVisibleOnScreen(this)) {
        return nullptr;
    }
    return itemAt(location) ? this : nullptr;
}

MenuItem* Menu::itemAt(const Vec2& world) const {
    const auto& children = getChildren();
    // Walks back from the last child, so where items overlap the later one wins. Children that are
    // not menu items are passed over.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(world)) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event* event) {
    (void)event;
    // The state test also refuses a second finger while one is tracked, so it cannot replace the
    // selection.
    if (state_ != State::Waiting || !enabled_ || !isRunning() || !isVisibleOnScreen(this)) {
        return false;
    }
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    selectedItem_ = item;
    state_ = State::Tracking;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event* event) {
    (void)event;
    if (state_ != State::Tracking) return;
    MenuItem* item = itemForTouch(touch);
    // Off every item this is null: the selection is dropped but tracking goes on, so sliding back
    // selects again.
    if (item == selectedItem_.get()) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (item) item->selected();
}

void Menu::onTouchEnded(Touch* touch, Event* event) {
    (void)touch;
    (void)event;
    if (state_ != State::Tracking) return;
    // The item's callback may tear the menu down; hold both until we are done.
    RefPtr<Menu> keepMenu(this);
    RefPtr<MenuItem> item = std::move(selectedItem_);
    // Set before the callback runs, so if that removes the menu, onExit finds nothing to undo.
    state_ = State::Waiting;
    if (item) {
        item->unselected();
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch* touch, Event* event) {
    (void)touch;
    (void)event;
    if (state_ != State::Tracking) return;
    RefPtr<MenuItem> item = std::move(selectedItem_);
    state_ = State::Waiting;
    if (item) item->unselected();
}

void Menu::onExit() {
    // Leaving in mid-touch resets the menu, so late move or end calls return early.
    if (state_ == State::Tracking) {
        if (selectedItem_) selectedItem_->unselected();
        selectedItem_ = nullptr;
        state_ = State::Waiting;
    }
    Layer::onExit();
}

}  // namespace eng
