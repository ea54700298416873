#pragma once
// How the autoplay bot and its shoppers find and judge the buttons they press: one test of
// whether a tap on a button would land, and the hub's tab buttons.
#include "engine/base/Geometry.h"

namespace eng {
class Node;
}

namespace embervale::desktop {

/// The node's centre in world coordinates: where the bot taps it.
eng::Vec2 centreOf(const eng::Node* node);

/// A tap at the node's centre would press it: it is an enabled menu item, it and every ancestor
/// are visible, its menu is enabled, and inside a scrolling list it lies in the visible part.
bool tappable(const eng::Node* node);

/// `node` when it is tappable, else null.
eng::Node* tappableOrNull(eng::Node* node);

/// The hub's tab button with the given index (kTabBtnArm and the others), or null.
eng::Node* hubTab(eng::Node* hub, int index);

}  // namespace embervale::desktop
