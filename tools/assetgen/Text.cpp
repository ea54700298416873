/*
 * Turns a UTF-8 string into a picture of one line of text with a vertical gradient and an outline.
 * renderLine decodes the string, fetches each code point's coverage through glyph, merges the
 * pieces on a shared baseline and hands the result to styleGlyph, which calls dilate for the
 * outline and mixes the colours. Both faces are opened on demand by font and kept in open_ until
 * the FontSet is destroyed. open must succeed before text is measured or drawn, because it starts
 * SDL_ttf and proves that both font files load.
 */
#include "Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>

namespace assetgen {

namespace {
const char* kLatin = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* kJapanese = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
}  // namespace

const char* FontSet::fontPath(Face f) { return f == Face::Latin ? kLatin : kJapanese; }

// Fonts are closed before TTF_Quit, since a TTF_Font must not be touched once the library has shut
// down.
FontSet::~FontSet() {
    for (auto& [key, f] : open_) TTF_CloseFont(f);
    if (TTF_WasInit()) TTF_Quit();
}

bool FontSet::open() {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        std::fprintf(stderr, "asset-gen: SDL_ttf failed to start: %s\n", TTF_GetError());
        return false;
    }
    // Size 16 is the size has() asks for, so these two fonts stay cached for it. If the second
    // face fails, the first remains in open_ and the destructor closes it.
    for (Face f : {Face::Latin, Face::Japanese}) {
        if (!font(f, 16)) {
            std::fprintf(stderr,
                         "asset-gen: cannot open font %s (%s); install fonts-dejavu-core and "
                         "fonts-ipafont-gothic\n",
                         fontPath(f), TTF_GetError());
            return false;
        }
    }
    return true;
}

// Cache lookup by face and pixel size. The returned font belongs to open_, so callers must not
// close it. A failed open returns null and is not cached, so the next call tries the file again.
TTF_Font* FontSet::font(Face f, int px) {
    auto key = std::make_pair(int(f), px);
    auto it = open_.find(key);
    if (it != open_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fontPath(f), px);
    if (font) {
        TTF_SetFontHinting(font, TTF_HINTING_NORMAL);
        TTF_SetFontKerning(font, 1);
        // IPA Gothic has no bold cut; emboldened it matches the weight of DejaVu Sans Bold.
        if (f == Face::Japanese) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        open_[key] = font;
    }
    return font;
}

bool FontSet::has(uint32_t cp) {
    return TTF_GlyphIsProvided32(font(Face::Latin, 16), cp) || TTF_GlyphIsProvided32(font(Face::Japanese, 16), cp);
}

int FontSet::ascent(Face f, int px) { return TTF_FontAscent(font(f, px)); }
// SDL_ttf reports the descent as a negative number, so -4 becomes 4 here and can be added to the
// ascent.
int FontSet::descent(Face f, int px) { return -TTF_FontDescent(font(f, px)); }

int FontSet::kerning(Face f, int px, uint32_t a, uint32_t b) {
    return TTF_GetFontKerningSizeGlyphs32(font(f, px), a, b);
}

Glyph FontSet::glyph(uint32_t cp, int px, Face preferred, Face* usedFace) {
    Face face = preferred;
    TTF_Font* ft = font(face, px);
    // When neither face has the code point the preferred one is kept, usedFace names it, and
    // provided ends up false.
    if (!TTF_GlyphIsProvided32(ft, cp)) {
        Face other = preferred == Face::Latin ? Face::Japanese : Face::Latin;
        if (TTF_GlyphIsProvided32(font(other, px), cp)) {
            face = other;
            ft = font(other, px);
        }
    }
    if (usedFace) *usedFace = face;
    Glyph g;
    g.provided = TTF_GlyphIsProvided32(ft, cp) != 0;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    TTF_GlyphMetrics32(ft, cp, &minx, &maxx, &miny, &maxy, &adv);
    g.advance = adv;
    g.ascent = TTF_FontAscent(ft);
    // SDL_ttf puts the pen at x = -minx when the glyph reaches left of it, else at 0.
    g.penX = std::max(0, -minx);
    SDL_Surface* s = TTF_RenderGlyph32_Blended(ft, cp, SDL_Color{255, 255, 255, 255});
    // A failed render still returns the metrics, so renderLine draws nothing for this glyph but
    // moves the pen on by its advance.
    if (!s) return g;
    // The fixed format puts alpha in the top byte of each 32-bit pixel, which the shift by 24
    // below relies on.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!conv) return g;
    g.alpha = Image(conv->w, conv->h);
    SDL_LockSurface(conv);
    for (int y = 0; y < conv->h; ++y) {
        // pitch counts bytes and may include padding, so the row address is worked out on a char
        // pointer.
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const char*>(conv->pixels) + y * conv->pitch);
        for (int x = 0; x < conv->w; ++x) g.alpha.at(x, y) = {255, 255, 255, uint8_t(row[x] >> 24)};
    }
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    return g;
}

// Each output pixel takes the highest alpha found within the disc around it, so soft edges stay
// soft. The output has the input's size, and growth past the border is lost.
Image dilate(const Image& a, int r) {
    Image out(a.width(), a.height());
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            int best = 0;
            for (int dy = -r; dy <= r; ++dy) {
                for (int dx = -r; dx <= r; ++dx) {
                    int d2 = dx * dx + dy * dy;
                    // The extra r rounds the disc out. With r = 2 the limit is 6, so offset (2,1)
                    // at 5 counts and the corner (2,2) at 8 does not.
                    if (d2 > r * r + r) continue;
                    if (!a.inside(x + dx, y + dy)) continue;
                    best = std::max(best, int(a.at(x + dx, y + dy).a));
                }
            }
            out.at(x, y) = {255, 255, 255, uint8_t(best)};
        }
    }
    return out;
}

Image styleGlyph(const Image& alpha, const TextStyle& st, int lineTop, int lineHeight) {
    Image ring = st.outlinePx > 0 ? dilate(alpha, st.outlinePx) : Image(alpha.width(), alpha.height());
    Image out(alpha.width(), alpha.height());
    for (int y = 0; y < alpha.height(); ++y) {
        // Weight of the bottom colour in 256ths. With lineTop 2 and lineHeight 20, row 12 gives 10
        // * 256 / 20 = 128, an even mix. Rows in the outline margin clamp to a pure end colour.
        int t = std::clamp((y - lineTop) * 256 / std::max(1, lineHeight), 0, 256);
        Rgba fill{uint8_t((st.top.r * (256 - t) + st.bottom.r * t) / 256),
                  uint8_t((st.top.g * (256 - t) + st.bottom.g * t) / 256),
                  uint8_t((st.top.b * (256 - t) + st.bottom.b * t) / 256), 255};
        for (int x = 0; x < alpha.width(); ++x) {
            int fa = alpha.at(x, y).a, oa = ring.at(x, y).a * st.outline.a / 255;
            // Fill over outline, both as coverage.
            int a = fa + oa * (255 - fa) / 255;
            // Skipping empty pixels also keeps mix from dividing by zero.
            if (a == 0) continue;
            // Weights each colour by its share of the coverage, then divides by the total so the
            // result is not premultiplied. With fa = 128 and oa = 255, a is 255 and the fill
            // counts 128 parts against 127 for the outline.
            auto mix = [&](int f, int o) { return uint8_t((f * fa + o * oa * (255 - fa) / 255) / a); };
            out.at(x, y) = {mix(fill.r, st.outline.r), mix(fill.g, st.outline.g), mix(fill.b, st.outline.b), uint8_t(a)};
        }
    }
    return out;
}

Image FontSet::renderLine(const std::string& utf8, int px, const TextStyle& st, Face preferred) {
    std::vector<uint32_t> cps = decodeUtf8(utf8);
    // Both faces are measured even if only one is used, so all lines of one size and outline width
    // have equal height and baseline.
    int asc = std::max(ascent(Face::Latin, px), ascent(Face::Japanese, px));
    int desc = std::max(descent(Face::Latin, px), descent(Face::Japanese, px));
    int r = st.outlinePx;
    struct Placed {
        Glyph g;
        int x;
    };
    std::vector<Placed> placed;
    int pen = 0;
    uint32_t prev = 0;
    Face prevFace = preferred;
    for (uint32_t cp : cps) {
        Face used;
        Glyph g = glyph(cp, px, preferred, &used);
        // Kerning is looked up inside a single font, so a pair drawn from two faces gets none.
        if (prev && used == prevFace) pen += kerning(used, px, prev, cp);
        placed.push_back({g, pen});
        // Half the outline width, rounded up, is added after each glyph to make room for the
        // outline: 1 for r = 2, 2 for r = 3.
        pen += g.advance + (r + 1) / 2;
        prev = cp;
        prevFace = used;
    }
    // Leaves r pixels on every side for dilate to grow into, plus two spare columns. Empty text
    // still gives an image 2 * r + 2 wide.
    int w = pen + 2 * r + 2, h = asc + desc + 2 * r;
    Image cover(w, h);
    for (const Placed& p : placed) {
        // Lines up the pen origins and puts each baseline on row r + asc. With r = 2, asc = 30 and
        // a glyph ascent of 28, its image starts at row 4.
        int ox = r + p.x - p.g.penX, oy = r + asc - p.g.ascent;
        for (int y = 0; y < p.g.alpha.height(); ++y)
            for (int x = 0; x < p.g.alpha.width(); ++x) {
                if (!cover.inside(ox + x, oy + y)) continue;
                Rgba& c = cover.at(ox + x, oy + y);
                // Taking the maximum keeps the empty corner of one glyph's box from erasing a
                // neighbour it overlaps.
                c = {255, 255, 255, std::max(c.a, p.g.alpha.at(x, y).a)};
            }
    }
    return styleGlyph(cover, st, r, asc + desc);
}

std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        uint8_t c = uint8_t(s[i]);
        // n is the number of continuation bytes the lead byte promises, or -1 if it cannot start a
        // sequence.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        bool ok = n >= 0 && i + size_t(n) < s.size();
        // The mask keeps the lead byte's payload: 0x1f, 0x0f or 0x07 for n = 1, 2 or 3. The bytes
        // E3 81 82 start from 3 and become 0x3042.
        uint32_t cp = n <= 0 ? c : c & (0x3f >> n);
        for (int k = 1; ok && k <= n; ++k) {
            uint8_t cc = uint8_t(s[i + size_t(k)]);
            ok = (cc & 0xc0) == 0x80;
            cp = (cp << 6) | (cc & 0x3f);
        }
        if (!ok) {
            // Only one byte is dropped, so a valid character right after a broken sequence is
            // still read.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(n) + 1;
    }
    return out;
}

}  // namespace assetgen
