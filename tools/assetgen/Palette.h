/*
 * Colours are compile-time constants made from hex literals, and the ramps bundle four of them so
 * that drawing code can take one shading set as a single value. Everything below the named colours
 * copies from them, so changing one colour also changes each ramp that lists it. At run time only
 * the alpha helper does any work, returning a changed copy.
 */
#pragma once
// The one palette every picture of the game is drawn with, and colour ramps built from it.
#include "Image.h"

#include <array>

namespace assetgen::pal {

// The casts keep the low eight bits of each shift, so 0x140c1c splits into 0x14, 0x0c and 0x1c.
// Alpha is never read from the hex value.
constexpr Rgba rgb(uint32_t hex, uint8_t a = 255) {
    return {uint8_t(hex >> 16), uint8_t(hex >> 8), uint8_t(hex), a};
}

// Takes Rgba's own defaults, because rgb() would give it an alpha of 255.
constexpr Rgba clear{};
constexpr Rgba ink = rgb(0x140c1c);       // outlines
constexpr Rgba night = rgb(0x30243c);
constexpr Rgba grey1 = rgb(0x4a4458);
constexpr Rgba grey2 = rgb(0x757088);
constexpr Rgba grey3 = rgb(0xa6a2b8);
constexpr Rgba grey4 = rgb(0xd8d6e4);
constexpr Rgba white = rgb(0xffffff);
constexpr Rgba dkred = rgb(0x5a1a24);
constexpr Rgba red = rgb(0xa8283a);
constexpr Rgba ltred = rgb(0xe4524c);
constexpr Rgba pink = rgb(0xf8a088);
constexpr Rgba dkbrown = rgb(0x4a2a1c);
constexpr Rgba brown = rgb(0x7c4a2c);
constexpr Rgba tan = rgb(0xb8743c);
constexpr Rgba orange = rgb(0xe8a85c);
constexpr Rgba yellow = rgb(0xf8d848);
constexpr Rgba ltyellow = rgb(0xfff4a0);
constexpr Rgba dkgreen = rgb(0x1c3a2c);
constexpr Rgba green = rgb(0x2c6a34);
constexpr Rgba ltgreen = rgb(0x5ca83c);
constexpr Rgba lime = rgb(0xa8e060);
constexpr Rgba dkteal = rgb(0x1c4a5c);
constexpr Rgba teal = rgb(0x2c8a94);
constexpr Rgba cyan = rgb(0x60d0d0);
constexpr Rgba navy = rgb(0x1c2a6c);
constexpr Rgba blue = rgb(0x3458c0);
constexpr Rgba ltblue = rgb(0x6c9cf0);
constexpr Rgba pale = rgb(0xb8d8ff);
constexpr Rgba dkpurple = rgb(0x3c1c5c);
constexpr Rgba purple = rgb(0x7038a8);
constexpr Rgba ltpurple = rgb(0xb070e0);
constexpr Rgba magenta = rgb(0xe070b0);
constexpr Rgba skin = rgb(0xf0c8a0);
constexpr Rgba skinShade = rgb(0xc89070);

/// Four shades of one hue, darkest first.
struct Ramp {
    Rgba dark, mid, light, shine;
};

// Initialisers are positional, so their order must follow dark, mid, light, shine.
constexpr Ramp greens{dkgreen, green, ltgreen, lime};
constexpr Ramp blues{navy, blue, ltblue, pale};
constexpr Ramp reds{dkred, red, ltred, pink};
constexpr Ramp purples{dkpurple, purple, ltpurple, magenta};
constexpr Ramp browns{dkbrown, brown, tan, orange};
constexpr Ramp teals{dkteal, teal, cyan, pale};
constexpr Ramp greys{grey1, grey2, grey3, grey4};
constexpr Ramp golds{brown, tan, yellow, ltyellow};
constexpr Ramp roses{dkpurple, magenta, pink, ltyellow};
constexpr Ramp shadows{ink, night, grey1, purple};
constexpr Ramp embers{dkred, ltred, orange, yellow};
constexpr Ramp frost{teal, ltblue, pale, white};

// Replaces the alpha outright and leaves the colour channels unscaled.
inline Rgba withAlpha(Rgba c, uint8_t a) { return {c.r, c.g, c.b, a}; }

}  // namespace assetgen::pal
