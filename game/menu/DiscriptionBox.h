#pragma once
// What the description boxes of the weapon and companion screens share: the picture
// "Box_Discription.png", the selected thing's picture at its left and texts beside it.
#include <string>

#include "engine/render/Sprite.h"

class DiscriptionBox : public eng::Sprite {
  protected:
    /// The box's own picture; false when "Box_Discription.png" cannot be loaded.
    bool initBox();
    /// Puts `picture` (null: none) 0.6 of its own width from the box's left edge, centred in
    /// height, with `tag`. Its size (zero without one): the texts beside it start at 1.3 times
    /// its width.
    eng::Size addPicture(eng::Sprite* picture, int tag);
    /// A label of `text` in `font` at scale 0.8, squeezed to `limit`, anchored at `anchor` at
    /// (x, y) of `parent`, with `tag`.
    static void addText(eng::Node* parent, const std::string& text, const char* font, float limit,
                        const eng::Vec2& anchor, float x, float y, int tag);
};
