/*
 * Draws single characters from a TrueType face in the look of a bitmap font and packs them onto
 * page textures of its own. make() opens the face on first need, renders the character as
 * coverage, grows that into an outline, colours both, crops the result and copies it to the spot
 * place() hands out. The pen position and shelf height persist between calls, so glyphs fill a
 * page row by row. Page numbers given out start at firstPage_, and page() turns them back into an
 * index.
 */
#include "engine/render/GlyphFallback.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/BMFontConfiguration.h"

namespace eng {
namespace {

constexpr int kGap = 2;  // pixels between glyphs on a page, so smooth sampling does not bleed

// Grows coverage by a disc of radius r (the outline's coverage), as the bitmap fonts were made.
std::vector<uint8_t> dilate(const std::vector<uint8_t>& a, int w, int h, int r) {
    // Written to a separate buffer, so pixels already grown do not grow again.
    std::vector<uint8_t> out(a.size(), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int best = 0;
            for (int dy = -r; dy <= r && best < 255; ++dy) {
                const int yy = y + dy;
                if (yy < 0 || yy >= h) continue;
                for (int dx = -r; dx <= r; ++dx) {
                    const int xx = x + dx;
                    // The added r rounds the disc: for r = 3 the limit is 12, so the offset (3,1)
                    // with 10 is inside and (3,2) with 13 is outside.
                    if (xx < 0 || xx >= w || dx * dx + dy * dy > r * r + r) continue;
                    best = std::max(best, int(a[size_t(yy) * w + xx]));
                }
            }
            out[size_t(y) * w + x] = uint8_t(best);
        }
    }
    return out;
}

}  // namespace

// Opens nothing yet; a font whose pages hold every character asked for never searches for the
// face.
GlyphFallback::GlyphFallback(GlyphFallbackStyle style, int firstPage)
    : style_(std::move(style)), firstPage_(firstPage) {}

// The font must be closed before SDL_ttf shuts down. TTF_Quit() runs only if this object's own
// TTF_Init() succeeded, as SDL_ttf counts the two in pairs.
GlyphFallback::~GlyphFallback() {
    if (font_) TTF_CloseFont(font_);
    if (ttfStarted_) TTF_Quit();
}

// Looks among the assets first, then in the user's font folder, then in the system's. The folder
// walk compares bare file names, so a name with a directory part can only match as an asset.
std::string GlyphFallback::findFace(const std::string& file) {
    namespace fs = std::filesystem;
    if (file.empty() || file.find("..") != std::string::npos) return "";
    auto* files = FileUtils::getInstance();
    if (files->isFileExist(file)) {
        const std::string path = files->fullPathForFilename(file);
        if (!path.empty()) return path;
    }
    std::vector<fs::path> roots;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        roots.emplace_back(fs::path(data) / "fonts");
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        roots.emplace_back(fs::path(home) / ".local/share/fonts");
    }
    roots.emplace_back("/usr/local/share/fonts");
    roots.emplace_back("/usr/share/fonts");
    std::error_code ec;
    for (const fs::path& root : roots) {
        if (!fs::is_directory(root, ec)) continue;
        // The error_code forms end the walk of an unreadable folder instead of throwing, and the
        // search goes on with the next root.
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (it->path().filename() == file && it->is_regular_file(ec)) return it->path().string();
        }
        ec.clear();
    }
    return "";
}

bool GlyphFallback::open() {
    if (tried_) return font_ != nullptr;
    // Set before any attempt, so a failed search through the font folders and its log line happen
    // once per object.
    tried_ = true;
    const std::string path = findFace(style_.face);
    if (path.empty()) {
        ENG_LOGW("BMFont: the face %s for characters the bitmap fonts lack is not installed "
                 "(Debian: fonts-ipafont-gothic); they are drawn as the fallback mark",
                 style_.face.c_str());
        return false;
    }
    if (TTF_Init() != 0) {
        ENG_LOGE("BMFont: SDL_ttf failed to start: %s", TTF_GetError());
        return false;
    }
    // Recorded before the font is opened, so the destructor balances TTF_Init() even when opening
    // fails.
    ttfStarted_ = true;
    font_ = TTF_OpenFont(path.c_str(), style_.size);
    if (!font_) {
        ENG_LOGE("BMFont: cannot open the face %s: %s", path.c_str(), TTF_GetError());
        return false;
    }
    TTF_SetFontHinting(font_, TTF_HINTING_NORMAL);
    if (style_.bold) TTF_SetFontStyle(font_, TTF_STYLE_BOLD);
    return true;
}

// Fills shelves from left to right. A first glyph of 20x30 lands at (2,2), the next at x = 24, and
// a new shelf below them starts at y = 2 + 30 + 2 = 34.
bool GlyphFallback::place(int width, int height, int& page, int& x, int& y) {
    // A glyph that cannot fit an empty page with its gaps is refused; otherwise a new page would
    // be made for nothing.
    if (width + 2 * kGap > kPageSize || height + 2 * kGap > kPageSize) return false;
    if (pages_.empty() || penX_ + width + kGap > kPageSize) {
        penX_ = kGap;
        penY_ += shelf_ + kGap;
        shelf_ = 0;
    }
    if (pages_.empty() || penY_ + height + kGap > kPageSize) {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, kPageSize, kPageSize, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface) SDL_FillRect(surface, nullptr, 0);
        Texture2D* texture = Texture2D::createWithSurface(
            surface, style_.face + " page " + std::to_string(pages_.size()));
        if (!texture) return false;
        pages_.emplace_back(texture);
        penX_ = penY_ = kGap;
        shelf_ = 0;
    }
    page = static_cast<int>(pages_.size()) - 1;
    x = penX_;
    y = penY_;
    penX_ += width + kGap;
    shelf_ = std::max(shelf_, height);
    return true;
}

// True with an empty rect means a blank character that only advances the pen. False means no face,
// no such glyph in it, or no room; only a glyph the face lacks is remembered in lacking_.
bool GlyphFallback::make(char32_t codepoint, BMFontGlyph& out) {
    if (lacking_.count(codepoint) || !open()) return false;
    const Uint32 cp = static_cast<Uint32>(codepoint);
    if (!TTF_GlyphIsProvided32(font_, cp)) {
        lacking_.insert(codepoint);
        return false;
    }
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(font_, cp, &minx, &maxx, &miny, &maxy, &advance);
    const int r = std::max(0, style_.outline);
    // Half the outline, rounded up, widens the advance: r = 3 adds 2 pixels.
    const int spacing = (r + 1) / 2;
    out = BMFontGlyph();
    out.xAdvance = static_cast<float>(advance + spacing);
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font_, cp, SDL_Color{255, 255, 255, 255});
    // Converted to ARGB8888 so that the coverage can be read from the top byte of each pixel.
    SDL_Surface* glyph =
        rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (rendered) SDL_FreeSurface(rendered);
    if (!glyph) return true;  // a blank glyph (a space): an advance, nothing drawn

    // The coverage set on the font's line with room for the outline, as the pages were made.
    const int lineHeight = static_cast<int>(style_.lineHeight);
    const int ascent = static_cast<int>(style_.base) - r;
    // The r taken off the ascent is added back in cy, so the outline does not move the baseline:
    // with base 30 and a face ascent of 28, row 0 lands on row 2.
    const int top = ascent - TTF_FontAscent(font_);
    const int penX = std::max(0, -minx);
    // The width gets room for the outline on both sides, but the height is the font's line height,
    // so rows falling outside the line are cut.
    const int w = glyph->w + 2 * r, h = std::max(1, lineHeight);
    std::vector<uint8_t> cover(size_t(w) * h, 0);
    SDL_LockSurface(glyph);
    for (int y = 0; y < glyph->h; ++y) {
        const int cy = r + top + y;
        if (cy < 0 || cy >= h) continue;
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(glyph->pixels) +
                                                          y * glyph->pitch);
        for (int x = 0; x < glyph->w; ++x) cover[size_t(cy) * w + r + x] = uint8_t(row[x] >> 24);
    }
    SDL_UnlockSurface(glyph);
    SDL_FreeSurface(glyph);

    const std::vector<uint8_t> ring = r > 0 ? dilate(cover, w, h, r) : std::vector<uint8_t>(cover.size());
    const int gradient = std::max(1, lineHeight - 2 * r);
    std::vector<Uint32> styled(cover.size(), 0);
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        // Blends from top to bottom colour between the outline margins: with line height 38 and r
        // = 3 the span is 32, so row 3 gives 0, row 19 gives 128 and row 35 gives 256.
        const int t = std::clamp((y - r) * 256 / gradient, 0, 256);
        const int fill[3] = {(style_.top.r * (256 - t) + style_.bottom.r * t) / 256,
                             (style_.top.g * (256 - t) + style_.bottom.g * t) / 256,
                             (style_.top.b * (256 - t) + style_.bottom.b * t) / 256};
        const int line[3] = {style_.outlineColor.r, style_.outlineColor.g, style_.outlineColor.b};
        for (int x = 0; x < w; ++x) {
            const int fa = cover[size_t(y) * w + x], oa = ring[size_t(y) * w + x];
            // The fill lies over the outline. With fa = 128 and oa = 255, a is 255; a fill channel
            // of 255 over an outline channel of 20 then gives 137. Dividing by a keeps the colour
            // unmultiplied, and the skip below avoids dividing by zero.
            const int a = fa + oa * (255 - fa) / 255;
            if (a == 0) continue;
            Uint32 px = Uint32(a) << 24;
            for (int c = 0; c < 3; ++c) {
                const int v = (fill[c] * fa + line[c] * oa * (255 - fa) / 255) / a;
                px |= Uint32(std::clamp(v, 0, 255)) << (16 - 8 * c);
            }
            styled[size_t(y) * w + x] = px;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return true;
    const int gw = x1 - x0 + 1, gh = y1 - y0 + 1;
    int page = 0, px = 0, py = 0;
    // Placed only after cropping to the visible box, so empty margins take no page space.
    if (!place(gw, gh, page, px, py)) return false;
    Texture2D* texture = pages_[size_t(page)].get();
    SDL_Surface* surface = texture->getSurface();
    SDL_LockSurface(surface);
    for (int y = 0; y < gh; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(surface->pixels) +
                                              (py + y) * surface->pitch);
        std::copy_n(&styled[size_t(y0 + y) * w + x0], gw, row + px);
    }
    SDL_UnlockSurface(surface);
    texture->pixelsChanged();
    out.rect = Rect(float(px), float(py), float(gw), float(gh));
    // Undoes the crop, the outline margin and any part left of the pen: x0 = 0, r = 3 and minx =
    // -2 give -5. The y offset is simply y0, as the buffer starts at the top of the line.
    out.xOffset = float(x0 - r - penX);
    out.yOffset = float(y0);
    out.page = firstPage_ + page;
    return true;
}

Texture2D* GlyphFallback::page(int page) const {
    const int i = page - firstPage_;
    if (i < 0 || static_cast<size_t>(i) >= pages_.size()) return nullptr;
    return pages_[size_t(i)].get();
}

}  // namespace eng
