#pragma once
// Text rasterised with SDL_ttf from the two Debian font families (DejaVu Sans Bold for Latin
// text, IPA Gothic for Japanese), with a hand-made outline so that the result does not depend
// on the outline quirks of the library.
#include "Image.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace assetgen {

enum class Face { Latin, Japanese };

struct Glyph {
    Image alpha;      // white glyph, coverage in alpha, pen origin at (penX, ascent)
    int penX = 0;     // x of the pen origin inside `alpha`
    int ascent = 0;   // baseline row inside `alpha`
    int advance = 0;
    bool provided = false;
};

struct TextStyle {
    Rgba top = {255, 255, 255, 255};     // fill colour at the top of a line
    Rgba bottom = {255, 255, 255, 255};  // fill colour at the bottom of a line
    Rgba outline = {20, 12, 28, 255};
    int outlinePx = 2;
};

class FontSet {
public:
    FontSet() = default;
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    /// Opens the font files; false with a message naming the missing file.
    bool open();
    static const char* fontPath(Face f);

    /// The glyph from the preferred face, or from the other face when the preferred one
    /// lacks it. `usedFace` tells which face drew it.
    Glyph glyph(uint32_t cp, int px, Face preferred, Face* usedFace = nullptr);
    /// True when either face has a glyph for the code point.
    bool has(uint32_t cp);
    int ascent(Face f, int px);
    int descent(Face f, int px);  // positive, below the baseline
    int kerning(Face f, int px, uint32_t a, uint32_t b);

    /// One line of text, filled with the style's vertical gradient and outlined.
    Image renderLine(const std::string& utf8, int px, const TextStyle& style, Face preferred = Face::Latin);

private:
    TTF_Font* font(Face f, int px);
    std::map<std::pair<int, int>, TTF_Font*> open_;
};

/// Code points of a UTF-8 text (invalid bytes are skipped).
std::vector<uint32_t> decodeUtf8(const std::string& s);

/// Grows the coverage of `alpha` by a disc of radius r: the outline's coverage.
Image dilate(const Image& alpha, int r);

/// Fills coverage with the style: gradient over rows [lineTop, lineTop + lineHeight) and the
/// outline under it. `alpha` must already have the outline margin around the glyph.
Image styleGlyph(const Image& alpha, const TextStyle& style, int lineTop, int lineHeight);

}  // namespace assetgen
