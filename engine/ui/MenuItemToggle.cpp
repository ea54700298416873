/*
 * Keeps all its sub-items in a list but has just the shown one as a child, under a fixed tag.
 * activate and outside callers both switch through setSelectedIndex, while press and enabled
 * changes are passed on to the sub-items. The toggle runs its own callback, not those of its
 * sub-items.
 */
#include "engine/ui/MenuItemToggle.h"

#include "engine/ui/UiSupport.h"

namespace eng {
namespace {
constexpr int kShownItemTag = -9011;
}

MenuItemToggle* MenuItemToggle::create(Callback callback, std::initializer_list<MenuItem*> items) {
    return create(std::move(callback), std::vector<MenuItem*>(items));
}

MenuItemToggle* MenuItemToggle::create(Callback callback, const std::vector<MenuItem*>& items) {
    return createInitialized<MenuItemToggle>(
        [&](MenuItemToggle* toggle) { return toggle->initWithItems(std::move(callback), items); });
}

bool MenuItemToggle::initWithItems(Callback callback, const std::vector<MenuItem*>& items) {
    if (!initWithCallback(std::move(callback))) return false;
    for (MenuItem* item : items) addSubItem(item);
    if (subItems_.empty()) return false;
    setSelectedIndex(0);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (item) subItems_.emplace_back(item);
    if (subItems_.size() == 1) setSelectedIndex(0);
}

MenuItem* MenuItemToggle::selectedItem() const {
    return selectedIndex_ < subItems_.size() ? subItems_[selectedIndex_].get() : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= subItems_.size()) return;
    // The index starts at 0 before anything is shown, so the flag is what lets the first call for
    // 0 through.
    if (hasShownItem_ && index == selectedIndex_) return;
    // The old item must go before the new one is added, as both use the same tag. The list still
    // holds a reference, so it can be shown again.
    if (hasShownItem_) removeChildByTag(kShownItemTag, false);
    selectedIndex_ = index;
    hasShownItem_ = true;
    MenuItem* item = subItems_[index].get();
    Size size = item->getContentSize();
    setContentSize(size);
    // A MenuItem is anchored at its middle by its initialiser, so this makes it fill the toggle.
    item->setPosition(Vec2(size.width / 2, size.height / 2));
    addChild(item, 0, kShownItemTag);
}

void MenuItemToggle::activate() {
    // Checked here too, since the base check would come after the index had moved.
    if (!isEnabled()) return;
    // With three sub-items, index 2 becomes (2 + 1) % 3 = 0. The index advances even when no
    // callback is set.
    setSelectedIndex((selectedIndex_ + 1) % static_cast<unsigned>(subItems_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = selectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = selectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Hidden sub-items are included, so the next one shown already matches.
    for (auto& item : subItems_) item->setEnabled(enabled);
}

}  // namespace eng
