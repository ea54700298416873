/*
 * Each requested code point is rendered into a cell as tall as the whole line, styled, and trimmed
 * to its visible pixels. The trimmed pictures are then packed onto one page, and the page is saved
 * together with a text description of where each glyph lies. The glyph list stays in code point
 * order throughout and only a separate index list is sorted for packing, so the packing fills in
 * positions that the text output reads afterwards. Page height is known only once packing ends, so
 * the text is built last.
 */
#include "BitmapFont.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace assetgen {

namespace {

// A glyph with nothing visible keeps an empty img and is written with zero size and just its
// advance.
struct Packed {
    uint32_t cp;
    Image img;
    int x = 0, y = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
    Face face = Face::Latin;
};

// The bounding box of non-transparent pixels, or an empty rectangle.
void bounds(const Image& img, int& x0, int& y0, int& x1, int& y1) {
    x0 = img.width();
    y0 = img.height();
    // These values survive when no pixel is visible, and the caller tests x1 < 0 for that case.
    x1 = -1;
    y1 = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.at(x, y).a) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
}

}  // namespace

bool writeBitmapFont(FontSet& fonts, const BitmapFontSpec& spec, const std::string& dir) {
    const int px = spec.px, r = spec.style.outlinePx;
    // Taking the larger metric of the two faces gives one baseline and one line height that fit
    // both.
    const int asc = std::max(fonts.ascent(Face::Latin, px), fonts.ascent(Face::Japanese, px));
    const int desc = std::max(fonts.descent(Face::Latin, px), fonts.descent(Face::Japanese, px));
    const int base = asc + r;
    const int lineHeight = asc + desc + 2 * r;
    // Widens the advance by about half an outline: r = 3 gives 2, and r = 4 also gives 2.
    const int spacing = (r + 1) / 2;

    std::set<uint32_t> chars = spec.chars;
    chars.insert(32);
    std::vector<Packed> glyphs;
    std::vector<uint32_t> missing;
    for (uint32_t cp : chars) {
        Face face;
        // Japanese text and the symbol blocks come from the Japanese face, so marks such as
        // "●" and "◯" share one width.
        bool cjk = cp >= 0x2E80 || (cp >= 0x2190 && cp <= 0x27BF);
        Glyph g = fonts.glyph(cp, px, cjk ? Face::Japanese : spec.preferred, &face);
        if (!g.provided) {
            missing.push_back(cp);
            continue;
        }
        Packed p;
        p.cp = cp;
        p.face = face;
        p.xadvance = g.advance + spacing;
        if (cp == 32 || g.alpha.empty()) {
            glyphs.push_back(std::move(p));
            continue;
        }
        // Line-aligned coverage with room for the outline, so the gradient and the outline are
        // the same for every glyph whichever face drew it.
        int top = asc - g.ascent;
        Image cover(g.alpha.width() + 2 * r, lineHeight);
        cover.copy(g.alpha, r, r + top);
        Image styled = styleGlyph(cover, spec.style, r, asc + desc);
        int x0, y0, x1, y1;
        bounds(styled, x0, y0, x1, y1);
        if (x1 < 0) {
            glyphs.push_back(std::move(p));
            continue;
        }
        // The bounds are inclusive, hence the + 1.
        p.img = styled.cropped(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
        // x0 is measured in the padded cell, so the left padding and the pen position are taken
        // off. yoffset needs no such correction because the cell starts at the top of the line.
        p.xoffset = x0 - r - g.penX;
        p.yoffset = y0;
        glyphs.push_back(std::move(p));
    }
    // A missing glyph is only reported; it does not make the function return false.
    for (uint32_t cp : missing) std::fprintf(stderr, "asset-gen: %s: no glyph for U+%04X\n", spec.name.c_str(), cp);

    // Shelf packing by height, stable by code point.
    std::vector<size_t> order(glyphs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return glyphs[a].img.height() > glyphs[b].img.height(); });
    const int gap = 2;
    int x = gap, y = gap, shelf = 0;
    for (size_t i : order) {
        Packed& p = glyphs[i];
        if (p.img.empty()) continue;
        // The gap must also fit on the right: at x = 1000 on a 1024 page, a 24-pixel glyph needs
        // 1026 and opens a new shelf.
        if (x + p.img.width() + gap > spec.pageWidth) {
            x = gap;
            y += shelf + gap;
            shelf = 0;
        }
        p.x = x;
        p.y = y;
        x += p.img.width() + gap;
        shelf = std::max(shelf, p.img.height());
    }
    // Rounds up to a multiple of 4: y 2, shelf 41 and gap 2 make 45, which becomes 48.
    int pageH = (y + shelf + gap + 3) / 4 * 4;
    Image page(spec.pageWidth, pageH);
    for (const Packed& p : glyphs)
        if (!p.img.empty()) page.copy(p.img, p.x, p.y);

    std::string fnt;
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "info face=\"%s\" size=%d bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 "
                  "aa=1 padding=0,0,0,0 spacing=%d,%d outline=%d\n"
                  "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0 alphaChnl=0 "
                  "redChnl=0 greenChnl=0 blueChnl=0\n"
                  "page id=0 file=\"%s.png\"\n",
                  spec.name.c_str(), px, gap, gap, r, lineHeight, base, spec.pageWidth, pageH, spec.name.c_str());
    fnt += buf;
    // Not an AngelCode tag: the game's reader draws a character this font lacks from the named
    // face at run time, styled as here (the line metrics come from the "common" line).
    if (!spec.fallbackFace.empty()) {
        // Alpha is dropped; the colours are written as six hex digits, red first.
        auto hex = [](const Rgba& c) { return (unsigned(c.r) << 16) | (unsigned(c.g) << 8) | unsigned(c.b); };
        std::snprintf(buf, sizeof buf,
                      "fallback face=\"%s\" size=%d bold=1 outline=%d top=%06x bottom=%06x outlineColor=%06x\n",
                      spec.fallbackFace.c_str(), px, r, hex(spec.style.top), hex(spec.style.bottom),
                      hex(spec.style.outline));
        fnt += buf;
    }
    std::snprintf(buf, sizeof buf, "chars count=%zu\n", glyphs.size());
    fnt += buf;
    for (const Packed& p : glyphs) {
        std::snprintf(buf, sizeof buf,
                      "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15\n",
                      p.cp, p.x, p.y, p.img.width(), p.img.height(), p.xoffset, p.yoffset, p.xadvance);
        fnt += buf;
    }
    // Kerning between Latin letters of the Latin face; Japanese text is set without kerning.
    std::vector<std::string> kerns;
    // Lines are collected first because their count has to be written ahead of them.
    for (const Packed& a : glyphs) {
        if (a.face != Face::Latin || a.cp > 0x7e) continue;
        for (const Packed& b : glyphs) {
            if (b.face != Face::Latin || b.cp > 0x7e) continue;
            int k = fonts.kerning(Face::Latin, px, a.cp, b.cp);
            if (k == 0) continue;
            std::snprintf(buf, sizeof buf, "kerning first=%u second=%u amount=%d\n", a.cp, b.cp, k);
            kerns.emplace_back(buf);
        }
    }
    std::snprintf(buf, sizeof buf, "kernings count=%zu\n", kerns.size());
    fnt += buf;
    for (const std::string& k : kerns) fnt += k;

    // When the page cannot be saved, the .fnt is not written either.
    return page.savePng(dir + "/" + spec.name + ".png") && writeFile(dir + "/" + spec.name + ".fnt", fnt);
}

}  // namespace assetgen
