#pragma once
// A menu item that switches through sub-items: it shows the selected sub-item, and each
// activation moves to the next one (wrapping round) before calling its callback, so the
// callback reads the new index.
#include <initializer_list>
#include <vector>

#include "engine/ui/MenuItem.h"

namespace eng {

class MenuItemToggle : public MenuItem {
  public:
    static MenuItemToggle* create(Callback callback, std::initializer_list<MenuItem*> items);
    static MenuItemToggle* create(Callback callback, const std::vector<MenuItem*>& items);
    template <class Target, class Owner, class Arg>
    static MenuItemToggle* create(Target* target, void (Owner::*handler)(Arg*),
                                  std::initializer_list<MenuItem*> items) {
        MenuItemToggle* toggle = create(Callback(), items);
        if (toggle) toggle->setTarget(target, handler);
        return toggle;
    }
    /// Null sub-items are skipped; a toggle without any fails.
    bool initWithItems(Callback callback, const std::vector<MenuItem*>& items);

    void addSubItem(MenuItem* item);
    const std::vector<RefPtr<MenuItem>>& getSubItems() const { return subItems_; }
    /// Shows sub-item `index` (out of range is ignored) without calling the callback.
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return selectedIndex_; }
    MenuItem* selectedItem() const;

    /// Moves to the next sub-item, then calls the callback.
    void activate() override;
    void selected() override;
    void unselected() override;
    /// Enables or disables every sub-item with the toggle.
    void setEnabled(bool enabled) override;

  private:
    std::vector<RefPtr<MenuItem>> subItems_;
    unsigned selectedIndex_ = 0;
    bool hasShownItem_ = false;
};

}  // namespace eng
