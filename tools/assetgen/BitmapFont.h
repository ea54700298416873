#pragma once
// Writes AngelCode BMFont text files (.fnt) with one PNG page, rendered from FontSet glyphs.
#include "Text.h"

#include <set>
#include <string>

namespace assetgen {

struct BitmapFontSpec {
    std::string name;          // "LevelUp" -> LevelUp.fnt + LevelUp.png
    int px = 32;               // glyph size in pixels (2x the design units)
    Face preferred = Face::Latin;
    TextStyle style;
    std::set<uint32_t> chars;  // code points to include; 32 (space) is always added
    int pageWidth = 1024;
    // A TrueType face (file name) the game draws the characters this font lacks from, in the
    // same size and style ("" = none).
    std::string fallbackFace;
};

/// Renders every character, packs them and writes "<name>.fnt" and "<name>.png" into `dir`.
/// Characters neither face provides are left out and reported on stderr.
bool writeBitmapFont(FontSet& fonts, const BitmapFontSpec& spec, const std::string& dir);

}  // namespace assetgen
