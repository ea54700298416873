#pragma once
// Small stand-in pictures and bitmap fonts written at test time, so screen tests lay out real
// sprites and labels without depending on the shipped artwork, and pixel reads of drawn frames.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Geometry.h"

namespace testsupport {

using PixelFn = std::function<eng::Color4B(int x, int y)>;

/// Writes a w x h PNG whose pixel (x, y) (y down, as in the file) is fn(x, y); directories are
/// created.
void writePng(const std::string& path, int w, int h, const PixelFn& fn);

/// Writes a w x h pixel PNG of one colour to `path` (directories are created).
void writeSolidPng(const std::string& path, int w, int h, eng::Color4B color);

/// Writes a real 1 x 1 PNG to `path` whose header (IHDR, its checksum made right) claims
/// `width` x `height` pixels: about 70 bytes that a decoder trusting the header would allocate
/// gigabytes for. Directories are created.
void writePngClaimingSize(const std::string& path, uint32_t width, uint32_t height);

/// Writes `name`.fnt with its page `name`.png into `dir`: printable ASCII and the hiragana
/// U+3042..U+3093, every glyph a box advancing 8 pixels, line height 20 pixels.
void writeBoxFont(const std::string& dir, const std::string& name);

/// The pixel width one glyph of writeBoxFont advances, and its line height.
inline constexpr int kBoxFontAdvance = 8;
inline constexpr int kBoxFontLineHeight = 20;

/// Reads pixel (x, y) (y down) of an ARGB8888 surface, as the offscreen renderer reads back.
eng::Color4B pixelAt(SDL_Surface* surface, int x, int y);

}  // namespace testsupport
