#pragma once
// Shared pieces of the drawing tests: a temporary asset folder, tiny pictures written at test
// time, an offscreen renderer at the game's 640 x 1136 pixels, and pixel reads.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"

namespace rendertest {

using PixelFn = std::function<eng::Color4B(int x, int y)>;

/// Writes a w x h PNG whose pixel (x, y) (y down, as in the file) is fn(x, y).
void writePng(const std::string& path, int w, int h, const PixelFn& fn);
void writeText(const std::string& path, const std::string& text);

/// A 2 x 2 quarter picture: top-left red, top-right green, bottom-left blue, bottom-right white.
eng::Color4B quarters(int x, int y, int w, int h);

constexpr eng::Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

/// Reads pixel (x, y) of an ARGB8888 surface (y down).
eng::Color4B pixelAt(SDL_Surface* surface, int x, int y);
/// The pixel under world design point (x, y) on a 640 x 1136 frame (scale 2, y up).
eng::Color4B designPixel(SDL_Surface* surface, float x, float y);

/// Asserts two colours match within `tolerance` per channel.
::testing::AssertionResult near(eng::Color4B actual, eng::Color4B expected, int tolerance = 2);

/// A temporary asset root (also the writable directory), an offscreen renderer, empty caches.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string asset(const std::string& name) const { return root_ + "/" + name; }
    /// Draws nothing, just starts and ends a frame around `draw`, then reads the pixels.
    eng::SurfacePtr frame(const std::function<void(eng::Renderer&)>& draw,
                          eng::Color4B clear = kBlack);
    /// Lines logged since SetUp (the log goes to a file in the temp folder too).
    std::string logText() const;

    std::string root_;
    std::unique_ptr<eng::Renderer> renderer_;

private:
    std::string savedRoot_, savedWritable_;
    std::vector<std::string> savedSearch_;
};

}  // namespace rendertest
