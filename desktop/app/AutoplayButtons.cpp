/*
 * Answers where a node would be tapped and whether that tap would count, judging the item, its
 * menu and its scrolling list in turn.
 */
#include "desktop/app/AutoplayButtons.h"

#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/UiSupport.h"
#include "menu/MenuEx.h"
#include "menu/MenuScene.h"
#include "menu/TabBtn.h"

namespace embervale::desktop {

eng::Vec2 centreOf(const eng::Node* node) {
    // The middle is taken in the node's own space and then converted, so scaling and moving of its
    // ancestors are included.
    const eng::Size size = node->getContentSize();
    return node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
}

bool tappable(const eng::Node* node) {
    auto* item = dynamic_cast<const eng::MenuItem*>(node);
    // A null node fails the cast, so callers may pass lookup results unchecked.
    if (!item || !item->isEnabled() || !eng::isVisibleOnScreen(item)) return false;
    auto* menu = dynamic_cast<const eng::Menu*>(item->getParent());
    if (menu && !menu->isEnabled()) return false;
    if (auto* list = dynamic_cast<const MenuEx*>(menu)) {
        // The centre decides: a half-hidden icon passes while its middle is inside the view.
        if (!list->getViewRect().containsPoint(centreOf(item))) return false;
    }
    return true;
}

eng::Node* tappableOrNull(eng::Node* node) { return tappable(node) ? node : nullptr; }

eng::Node* hubTab(eng::Node* hub, int index) {
    eng::Node* tabs = hub ? hub->getChildByTag(MenuScene::kTagTabMenu) : nullptr;
    if (!tabs) return nullptr;
    for (const auto& child : tabs->getChildren()) {
        auto* tab = dynamic_cast<TabBtn*>(child.get());
        // Matched by the tab's own index, not its position among the children.
        if (tab && tab->getTabBtnIndex() == index) return tab;
    }
    return nullptr;
}

}  // namespace embervale::desktop
