#pragma once
// Pieces the widget tests share: tiny pictures written at test time, drawing a scene on an
// offscreen renderer (one pixel per design unit) and reading its pixels.
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"
#include "support/TestFiles.h"
#include "support/TestPictures.h"

namespace eng {
class Node;
}

namespace widgettest {

using testsupport::PixelFn;
using testsupport::writePng;
using testsupport::writeText;

/// Draws `root` on a fresh 320 x 568 offscreen renderer cleared to black and returns the pixels.
eng::SurfacePtr drawOffscreen(eng::Node* root);
/// The pixel under the design point (x, y) (y up) of a frame from drawOffscreen.
eng::Color4B pixelAt(SDL_Surface* frame, float x, float y);

/// A node that fills its content rectangle with one colour (axis-aligned).
eng::Node* makeFill(eng::Color4B color, eng::Size size);

}  // namespace widgettest
