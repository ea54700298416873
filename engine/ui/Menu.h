#pragma once
// A layer of menu items that turns the single touch into item presses. It claims a touch only
// while it and every ancestor are visible, it is enabled and running, and an enabled, visible
// item lies under the finger; that item shows selected, the selection follows the finger from
// item to item, lifting the finger activates the item under it (its callback gets the item),
// and a cancelled touch just unselects. Registered at kMenuHandlerPriority, swallowing.
#include <initializer_list>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/ui/MenuItem.h"

namespace eng {

class Menu : public Layer {
  public:
    /// An empty menu; its origin starts at the centre of the window, like every menu's.
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);
    bool init() override;
    bool initWithArray(const std::vector<MenuItem*>& items);

    /// A disabled menu claims no touch (one it is tracking goes on to its end).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    /// The item the finger is on, while a touch is tracked.
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }

    /// This menu when it would claim a touch beginning at `location`, else null.
    const TouchDelegate* touchTargetAt(const Vec2& location) const override;
    /// The enabled, visible item under the design-space point, topmost first; or null.
    MenuItem* itemAt(const Vec2& location) const;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void onExit() override;

  protected:
    /// The enabled, visible item under the design-space point, topmost first; or null.
    MenuItem* itemForTouch(Touch* touch);

  private:
    enum class State { Waiting, Tracking };
    State state_ = State::Waiting;
    bool enabled_ = true;
    RefPtr<MenuItem> selectedItem_;
};

}  // namespace eng
