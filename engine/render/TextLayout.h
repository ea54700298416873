#pragma once
// Lays a UTF-8 text out in a bitmap font: lines broken at '\n' and, given a width, wrapped at
// spaces (or between any two characters, for texts without spaces such as Japanese, keeping the
// Japanese rules: no line starts with a closing mark or small kana, none ends with an opening
// mark), each line
// aligned left, centred or right within the longest line. Characters the font lacks are drawn
// with its fallback glyph. Positions are design units, origin at the bottom left of the text.
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/BMFontConfiguration.h"

namespace eng {

enum class TextAlignment { Left, Center, Right };

struct PlacedGlyph {
    char32_t codepoint = 0;           // the character of the text
    const BMFontGlyph* glyph = nullptr;  // the glyph drawn for it (the fallback when missing)
    Rect quad;                        // where it is drawn, design units, y up
    int line = 0;
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;  // visible glyphs only (spaces have none)
    std::vector<std::u32string> lines;
    std::vector<float> lineWidths;
    Size size;  // longest line x (lines x line height)
};

struct TextLayoutOptions {
    float maxWidth = 0;  // design units; 0 = no wrapping
    TextAlignment alignment = TextAlignment::Left;
    bool breakAnywhere = false;  // allow a line break between any two characters
    float contentScale = 2;      // font pixels per design unit
};

class TextLayout {
public:
    /// UTF-8 to code points; a byte sequence that is not UTF-8 becomes U+FFFD.
    static std::u32string decodeUtf8(const std::string& text);
    static TextLayoutResult layout(const BMFontConfiguration& font, const std::string& text,
                                   const TextLayoutOptions& options);
};

}  // namespace eng
