#pragma once
// Draws the characters a bitmap font lacks from a TrueType face at run time, in the font's own
// size and style: the glyph set on the font's line (its ascent taken from the font's base), a
// fill gradient from the top to the bottom of the line and an outline under it, written onto
// picture pages of its own. Nothing is opened before the first character is asked for, and a
// character is drawn once; a face that cannot be found is logged once and then asks nothing.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

struct BMFontGlyph;

struct GlyphFallbackStyle {
    std::string face;        // a file name: looked up among the assets, then the system fonts
    int size = 32;           // pixels, as the bitmap font was rendered
    bool bold = false;       // emboldened by the renderer
    int outline = 0;         // outline radius, pixels
    Color3B top{255, 255, 255}, bottom{255, 255, 255}, outlineColor{0, 0, 0};
    float lineHeight = 0;    // the bitmap font's line height and base, pixels
    float base = 0;
};

class GlyphFallback {
  public:
    /// Pages it writes are numbered from `firstPage` (after the bitmap font's own pages).
    GlyphFallback(GlyphFallbackStyle style, int firstPage);
    ~GlyphFallback();
    GlyphFallback(const GlyphFallback&) = delete;
    GlyphFallback& operator=(const GlyphFallback&) = delete;

    /// Draws `codepoint` onto a page and describes it in `out`; false when the face lacks it or
    /// cannot be opened.
    bool make(char32_t codepoint, BMFontGlyph& out);
    /// Page `page` (numbered as in the glyphs it made), or null.
    Texture2D* page(int page) const;
    /// The face file found for `file`: among the assets, then the system's font folders; "" when
    /// there is none.
    static std::string findFace(const std::string& file);
    const GlyphFallbackStyle& style() const { return style_; }

    /// Side of a square page, pixels.
    static constexpr int kPageSize = 1024;

  private:
    bool open();
    bool place(int width, int height, int& page, int& x, int& y);

    GlyphFallbackStyle style_;
    int firstPage_;
    TTF_Font* font_ = nullptr;
    bool tried_ = false;
    bool ttfStarted_ = false;
    std::vector<RefPtr<Texture2D>> pages_;
    int penX_ = 0, penY_ = 0, shelf_ = 0;
    std::unordered_set<char32_t> lacking_;
};

}  // namespace eng
