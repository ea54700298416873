#pragma once
// Pieces the widget tests share: tiny pictures written at test time, drawing a scene on an
// offscreen renderer (one pixel per design unit) and reading its pixels.
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"

namespace eng {
class Node;
}

namespace widgettest {

using PixelFn = std::function<eng::Color4B(int x, int y)>;

/// Writes a w x h PNG whose pixel (x, y) (y down, as in the file) is fn(x, y).
void writePng(const std::string& path, int w, int h, const PixelFn& fn);
void writeText(const std::string& path, const std::string& text);

/// Draws `root` on a fresh 320 x 568 offscreen renderer cleared to black and returns the pixels.
eng::SurfacePtr drawOffscreen(eng::Node* root);
/// The pixel under the design point (x, y) (y up) of a frame from drawOffscreen.
eng::Color4B pixelAt(SDL_Surface* frame, float x, float y);

/// A node that fills its content rectangle with one colour (axis-aligned).
eng::Node* makeFill(eng::Color4B color, eng::Size size);

}  // namespace widgettest

namespace widgettest {
/// Writes a bitmap font `name`.fnt (with its page picture) into `dir`: every printable ASCII
/// character and hiragana あ to こ, each a plain box, line height 20 pixels.
void writeTestFont(const std::string& dir, const std::string& name);
}  // namespace widgettest
