// The game's text font for server and typed texts on the real assets: every character of
// JIS X 0208 (the whole row/cell table as the C library's EUC-JP decoder reads it) and of
// Latin-1 gets a real glyph, from the pages or drawn from IPA Gothic at run time; the glyphs
// drawn at run time match the pages the asset generator renders; a face that is not installed
// leaves the fallback mark.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdlib>
#include <set>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/BMFontConfiguration.h"
#include "engine/render/GlyphFallback.h"
#include "engine/render/TextLayout.h"
#include "support/HeadlessFixture.h"

namespace {

using eng::BMFontConfiguration;
using eng::BMFontGlyph;

// Every character of JIS X 0208: rows and cells 1-94, the byte pairs 0xa1-0xfe of EUC-JP.
std::set<char32_t> jisX0208() {
    std::set<char32_t> out;
    iconv_t cd = iconv_open("UTF-32LE", "EUC-JP");
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    for (int row = 0xa1; row <= 0xfe; ++row) {
        for (int cell = 0xa1; cell <= 0xfe; ++cell) {
            char in[2] = {static_cast<char>(row), static_cast<char>(cell)};
            unsigned char u[4] = {};
            char* ip = in;
            char* op = reinterpret_cast<char*>(u);
            size_t il = sizeof in, ol = sizeof u;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || ol != 0) continue;
            out.insert(char32_t(u[0]) | char32_t(u[1]) << 8 | char32_t(u[2]) << 16 |
                       char32_t(u[3]) << 24);
        }
    }
    iconv_close(cd);
    return out;
}

Uint32 pixel(SDL_Surface* s, int x, int y) {
    return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
}

class FallbackGlyphTest : public testsupport::HeadlessFixture {
  protected:
    BMFontConfiguration* levelUp() {
        BMFontConfiguration* font = BMFontConfiguration::create("LevelUp.fnt");
        EXPECT_NE(font, nullptr);
        return font;
    }
    static std::string hex(char32_t c) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
        return buf;
    }
};

TEST_F(FallbackGlyphTest, EveryJisX0208AndLatin1CharacterGetsARealGlyph) {
    std::set<char32_t> all = jisX0208();
    ASSERT_EQ(all.size(), 6879u) << "the C library's EUC-JP table";
    for (char32_t c = 0x20; c <= 0x7e; ++c) all.insert(c);
    for (char32_t c = 0xa0; c <= 0xff; ++c) all.insert(c);
    BMFontConfiguration* font = levelUp();
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(font->getFallbackStyle().has_value()) << "LevelUp.fnt names its face";
    const BMFontGlyph* mark = font->glyph(font->fallbackCodepoint());
    size_t fromFace = 0;
    std::string lacking;
    for (char32_t c : all) {
        const BMFontGlyph* g = font->glyph(c);
        const bool blank = c == U' ' || c == 0xa0 || c == 0x3000 || c == 0xad;
        if (!g || g == mark || (!blank && g->rect.size.width <= 0) ||
            !font->getPageTexture(g->page)) {
            lacking.append(" ").append(hex(c));
            continue;
        }
        if (!font->pageGlyph(c)) ++fromFace;
    }
    EXPECT_TRUE(lacking.empty()) << "no glyph for" << lacking;
    EXPECT_GT(fromFace, 5000u) << "most kanji come from the face, not the pages";
    // Asked again, a drawn glyph is the one kept, not drawn anew.
    EXPECT_EQ(font->glyph(U'達'), font->glyph(U'達'));
}

TEST_F(FallbackGlyphTest, ServerTextsLayOutWithoutTheFallbackMark) {
    BMFontConfiguration* font = levelUp();
    ASSERT_NE(font, nullptr);
    const BMFontGlyph* mark = font->glyph(font->fallbackCodepoint());
    for (const char* text : {"リリース記念", "友達が招待IDを入力しました", "Ærøskøbing café ½ ©",
                             "鬱蒼とした森で竜の鱗を拾った"}) {
        SCOPED_TRACE(text);
        eng::TextLayoutOptions options;
        const eng::TextLayoutResult laid = eng::TextLayout::layout(*font, text, options);
        ASSERT_FALSE(laid.glyphs.empty());
        for (const eng::PlacedGlyph& g : laid.glyphs) {
            EXPECT_NE(g.glyph, mark) << hex(g.codepoint);
            EXPECT_GT(g.quad.size.width, 0) << hex(g.codepoint);
        }
    }
    // The glyph drawn for 達 is on a page of its own with the fill and the outline in it.
    const BMFontGlyph* g = font->glyph(U'達');
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(font->pageGlyph(U'達'), nullptr);
    eng::Texture2D* page = font->getPageTexture(g->page);
    ASSERT_NE(page, nullptr);
    SDL_Surface* s = page->getSurface();
    int light = 0, dark = 0;
    for (int y = 0; y < static_cast<int>(g->rect.size.height); ++y) {
        for (int x = 0; x < static_cast<int>(g->rect.size.width); ++x) {
            const Uint32 p = pixel(s, static_cast<int>(g->rect.origin.x) + x,
                                   static_cast<int>(g->rect.origin.y) + y);
            if ((p >> 24) < 250) continue;
            const int red = (p >> 16) & 0xff;
            if (red > 0xd0) ++light;
            if (red < 0x30) ++dark;
        }
    }
    EXPECT_GT(light, 40) << "fill";
    EXPECT_GT(dark, 40) << "outline";
}

// Characters the pages hold, drawn again from the face with the font's style: the same
// metrics and (within rounding) the same pixels, so the two kinds of glyph sit side by side.
TEST_F(FallbackGlyphTest, GlyphsDrawnAtRunTimeMatchThePagesOfTheGenerator) {
    BMFontConfiguration* font = levelUp();
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(font->getFallbackStyle().has_value());
    eng::GlyphFallback face(*font->getFallbackStyle(), 10);
    for (char32_t c : {U'招', U'待', U'あ', U'ア', U'武', U'器', U'。'}) {
        SCOPED_TRACE(hex(c));
        const BMFontGlyph* page = font->pageGlyph(c);
        ASSERT_NE(page, nullptr) << "on LevelUp's page";
        BMFontGlyph made;
        ASSERT_TRUE(face.make(c, made));
        EXPECT_EQ(made.page, 10);
        EXPECT_EQ(made.rect.size, page->rect.size);
        EXPECT_EQ(made.xOffset, page->xOffset);
        EXPECT_EQ(made.yOffset, page->yOffset);
        EXPECT_EQ(made.xAdvance, page->xAdvance);
        if (made.rect.size != page->rect.size) continue;
        SDL_Surface* a = font->getPageTexture(page->page)->getSurface();
        SDL_Surface* b = face.page(made.page)->getSurface();
        int worst = 0;
        for (int y = 0; y < static_cast<int>(made.rect.size.height); ++y) {
            for (int x = 0; x < static_cast<int>(made.rect.size.width); ++x) {
                const Uint32 pa = pixel(a, static_cast<int>(page->rect.origin.x) + x,
                                        static_cast<int>(page->rect.origin.y) + y);
                const Uint32 pb = pixel(b, static_cast<int>(made.rect.origin.x) + x,
                                        static_cast<int>(made.rect.origin.y) + y);
                for (int shift = 0; shift < 32; shift += 8) {
                    worst = std::max(worst, std::abs(static_cast<int>((pa >> shift) & 0xff) -
                                                     static_cast<int>((pb >> shift) & 0xff)));
                }
            }
        }
        EXPECT_LE(worst, 2);
    }
}

TEST_F(FallbackGlyphTest, WithoutItsFaceACharacterKeepsTheFallbackMark) {
    const std::string fnt =
        "common lineHeight=43 base=33\n"
        "page id=0 file=\"LevelUp.png\"\n"
        "fallback face=\"no-such-face.ttf\" size=32 bold=1 outline=3 top=ffffff "
        "bottom=d8d6e4 outlineColor=140c1c\n"
        "char id=63 x=0 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=10 page=0\n";
    std::string error;
    eng::RefPtr<BMFontConfiguration> parsed(
        BMFontConfiguration::createWithText(fnt, "probe.fnt", &error));
    ASSERT_NE(parsed, nullptr) << error;
    ASSERT_TRUE(parsed->getFallbackStyle().has_value());
    const eng::GlyphFallbackStyle& style = *parsed->getFallbackStyle();
    EXPECT_EQ(style.face, "no-such-face.ttf");
    EXPECT_EQ(style.size, 32);
    EXPECT_TRUE(style.bold);
    EXPECT_EQ(style.outline, 3);
    EXPECT_EQ(style.bottom, eng::Color3B(0xd8, 0xd6, 0xe4));
    EXPECT_EQ(style.outlineColor, eng::Color3B(0x14, 0x0c, 0x1c));
    EXPECT_EQ(style.base, 33);
    // Parsed without its pages (as the asset checks read fonts), nothing is drawn from a face.
    EXPECT_EQ(parsed->glyph(U'達'), nullptr);

    eng::GlyphFallback face(style, 1);
    BMFontGlyph made;
    EXPECT_FALSE(face.make(U'達', made));
    EXPECT_FALSE(face.make(U'友', made));  // asked again: no second search, still nothing
    EXPECT_EQ(face.page(1), nullptr);
    EXPECT_EQ(eng::GlyphFallback::findFace("../etc/passwd"), "");
    EXPECT_NE(eng::GlyphFallback::findFace("ipag.ttf"), "") << "fonts-ipafont-gothic";
}

}  // namespace
