#pragma once
// The look shared by the treasure screen's reward rows (PresentGetBtn, AppToAppBtn): the
// message-box picture with the common pressed and disabled looks, a caption right of the middle
// and an icon at the left end.
#include "engine/ui/MenuItemImage.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

namespace treasurerow {

constexpr int kLabelTag = 1;
constexpr int kIconTag = 2;
/// The row picture (every row of the treasure list has its size).
constexpr const char* kPicture = "Box_MessageBtn.png";
/// The caption's bitmap font.
constexpr const char* kFont = "LevelUp.fnt";

/// Sets `item` up with the row picture and the common look; false when the picture is missing.
bool initPicture(eng::MenuItemImage& item, eng::MenuItem::Callback callback);
/// Adds `label` at the caption's place and `icon` at the left end, scaled down to at most
/// `iconMaxHeight`; either may be null.
void addParts(eng::MenuItemImage& item, eng::Node* label, eng::Sprite* icon, float iconMaxHeight);

}  // namespace treasurerow
