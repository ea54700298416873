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
#include "support/TestFiles.h"
#include "support/TestPictures.h"

namespace rendertest {

using testsupport::PixelFn;
using testsupport::pixelAt;
using testsupport::writePng;
using testsupport::writeText;

/// A tiny bitmap font (page "tiny.png", 64 x 16): A, B, V, ? advance 10 px, space 6, the kana
/// U+3042 and U+3044 12; line height 16; kerning A-V -2.
extern const char* const kTinyFont;

/// A 2 x 2 quarter picture: top-left red, top-right green, bottom-left blue, bottom-right white.
eng::Color4B quarters(int x, int y, int w, int h);

constexpr eng::Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

/// An atlas picture of 32 x 16 pixels with three frames:
///  "plain.png"  8 x 8 quarter picture at (0, 0), untouched;
///  "turned.png" a 12 x 8 quarter picture stored a quarter turn clockwise at (10, 0) (8 x 12);
///  "trim.png"   a 16 x 16 picture trimmed to its 6 x 4 green part at (20, 0), offset (5, -2).
eng::Color4B atlasPixel(int x, int y);

/// A plist atlas text: the frames dictionary's contents, the format and the picture's name.
struct PlistCase {
    const char* name;
    std::string frames;
    int format;
};
std::string plist(const PlistCase& c, const std::string& texture);
/// One frame entry in format 2 / format 3 layout.
std::string v2(const char* name, const char* frame, const char* offset, bool rotated,
               const char* source);
std::string v3(const char* name, const char* frame, const char* offset, bool rotated,
               const char* source);
/// The three frames of atlasPixel in a format.
PlistCase formatCase(const char* name, int format,
                     std::string (*entry)(const char*, const char*, const char*, bool,
                                          const char*));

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
