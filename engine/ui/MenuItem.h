#pragma once
// A pressable entry of a Menu: knows whether it is enabled and selected (finger on it) and calls
// its callback with itself when the menu activates it. Subclasses give it a look.
#include <functional>
#include <type_traits>

#include "engine/scene/Node.h"

namespace eng {

class MenuItem : public Node {
  public:
    /// Called with the activated item as sender.
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback = nullptr);
    bool init() override;
    bool initWithCallback(Callback callback);

    /// Sets the callback; replaces any earlier one.
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    /// The classic target + handler pair. The handler may take any pointer type the item is
    /// (Ref*, MenuItem*, the item's own class); it gets null when the item is not of that type.
    /// The target is not retained: it is expected to own the menu (directly or through its
    /// children), so it outlives the item.
    template <class Target, class Owner, class Arg>
    void setTarget(Target* target, void (Owner::*handler)(Arg*)) {
        Owner* owner = target;
        if (!owner || !handler) {
            callback_ = nullptr;
            return;
        }
        callback_ = [owner, handler](Ref* sender) {
            if constexpr (std::is_same_v<Arg, Ref>) {
                (owner->*handler)(sender);
            } else {
                (owner->*handler)(dynamic_cast<Arg*>(sender));
            }
        };
    }

    /// Calls the callback with this item when the item is enabled.
    virtual void activate();
    /// The finger came onto the item / left it.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }

    /// A disabled item shows its disabled look and is never selected or activated.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    /// True when the design-space point lies on the item (its content rectangle, with every
    /// ancestor's transform applied). An item squeezed to nothing (a scale of 0 on it or an
    /// ancestor) contains no point.
    bool containsWorldPoint(const Vec2& world);

  private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace eng
