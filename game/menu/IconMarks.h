#pragma once
// The layout the grid icons (weapons and companions) share inside their 64-unit frame: the
// picture at three quarters in the middle, and strips above and below it, inside the frame's
// border, for the level (bottom right), the spare copies (top right) and the star of the one
// equipped (top left). No mark covers the picture or the border.
#include <string>

namespace eng {
class Node;
}

namespace iconmarks {

/// The picture's scale: a 48-unit picture keeps three screen pixels per art pixel and leaves
/// room for the strips.
constexpr float kPictureScale = 0.75f;
/// The frame's border, design units: nothing is drawn over it.
constexpr float kFrameBorder = 3.0f;

/// Adds `picture` (may be null) at the middle of `icon`, scaled to kPictureScale, with `tag`;
/// returns the height of the strips above and below it.
float addPicture(eng::Node& icon, eng::Node* picture, int tag);
/// A label of the strip's height, its right end at the border: at the bottom (`top` false) or
/// at the top.
void addText(eng::Node& icon, const std::string& text, float strip, bool top, int tag);
/// The star in the top left corner, no taller than the strip.
void addStar(eng::Node& icon, float strip, int tag);

}  // namespace iconmarks
