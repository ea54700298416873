// Bitmap fonts and text layout on a tiny font written by the test (pixels at content scale 2,
// so every pixel figure below is half a design unit).
#include "RenderTestUtil.h"
#include "engine/render/BMFontConfiguration.h"
#include "engine/render/TextLayout.h"

namespace rendertest {
namespace {

using eng::TextAlignment;
using eng::TextLayout;
using eng::TextLayoutOptions;

class TextLayoutTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        writePng(asset("HD/tiny.png"), 64, 16, [](int, int) { return kWhite; });
        writeText(asset("HD/tiny.fnt"), kTinyFont);
        font_ = eng::BMFontConfiguration::create("tiny.fnt");
        ASSERT_NE(font_, nullptr);
    }
    eng::TextLayoutResult lay(const std::string& text, float width = 0,
                              TextAlignment align = TextAlignment::Left, bool anywhere = false) {
        TextLayoutOptions o;
        o.maxWidth = width;
        o.alignment = align;
        o.breakAnywhere = anywhere;
        return TextLayout::layout(*font_, text, o);
    }
    eng::BMFontConfiguration* font_ = nullptr;
};

TEST_F(TextLayoutTest, FontFileParsesGlyphsKerningLineHeightAndPage) {
    EXPECT_EQ(font_->getLineHeight(), 16);
    EXPECT_EQ(font_->getBase(), 12);
    EXPECT_EQ(font_->glyphCount(), 7u);
    ASSERT_NE(font_->glyph(U'あ'), nullptr);
    EXPECT_EQ(font_->glyph(U'あ')->rect, eng::Rect(32, 0, 12, 12));
    EXPECT_EQ(font_->kerning(U'A', U'V'), -2);
    EXPECT_EQ(font_->kerning(U'V', U'A'), 0);
    EXPECT_EQ(font_->fallbackCodepoint(), U'?');
    ASSERT_NE(font_->getPageTexture(0), nullptr);
    EXPECT_EQ(font_->getPageTexture(0)->getPixelsWide(), 64);
    EXPECT_EQ(eng::BMFontConfiguration::create("tiny.fnt"), font_);  // cached
}

// The start check parses every font from its text; loading the same file afterwards takes that
// parse when the file still holds the text checked, and parses the file when it changed since.
TEST_F(TextLayoutTest, AFontLoadedAfterItsCheckTakesTheCheckedParseOnlyWhileTheFileMatches) {
    std::string taller = kTinyFont;
    taller.replace(taller.find("lineHeight=16"), 13, "lineHeight=20");
    const struct {
        const char* name;
        std::string checkedText;
        bool sameParse;
    } cases[] = {{"the file as checked", kTinyFont, true},
                 {"the file changed after the check", taller, false}};
    for (const auto& c : cases) {
        eng::BMFontConfiguration::purgeCache();
        std::string error;
        eng::BMFontConfiguration* checked =
            eng::BMFontConfiguration::createWithText(c.checkedText, "tiny.fnt", &error);
        ASSERT_NE(checked, nullptr) << c.name << ": " << error;
        EXPECT_EQ(checked->getPageTexture(0), nullptr) << c.name << ": a check loads no page";
        eng::BMFontConfiguration* loaded = eng::BMFontConfiguration::create("tiny.fnt");
        ASSERT_NE(loaded, nullptr) << c.name;
        EXPECT_EQ(loaded == checked, c.sameParse) << c.name;
        EXPECT_EQ(loaded->getLineHeight(), 16) << c.name << ": the file's own line height";
        EXPECT_EQ(loaded->glyphCount(), 7u) << c.name;
        ASSERT_NE(loaded->getPageTexture(0), nullptr) << c.name;
        EXPECT_EQ(loaded->getPageTexture(0)->getPixelsWide(), 64) << c.name;
        EXPECT_EQ(eng::BMFontConfiguration::create("tiny.fnt"), loaded) << c.name;
    }
}

struct WrapCase {
    const char* name;
    std::string text;
    float width;
    bool anywhere;
    std::vector<std::u32string> lines;
    float contentWidth;
};

class TextWrapTest : public TextLayoutTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(TextWrapTest, LinesAndContentSize) {
    const WrapCase& c = GetParam();
    auto r = lay(c.text, c.width, TextAlignment::Left, c.anywhere);
    EXPECT_EQ(r.lines, c.lines) << c.name;
    EXPECT_FLOAT_EQ(r.size.width, c.contentWidth) << c.name;
    EXPECT_FLOAT_EQ(r.size.height, 8.0f * static_cast<float>(c.lines.size())) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextWrapTest,
    ::testing::Values(
        WrapCase{"one_line", "AB", 0, false, {U"AB"}, 10},
        WrapCase{"kerning_narrows", "AV", 0, false, {U"AV"}, 9},
        WrapCase{"newline", "A\nBB", 0, false, {U"A", U"BB"}, 10},
        // "AB AB" is 46 px = 23 units, fits 24; the third word goes down.
        WrapCase{"wrap_at_spaces", "AB AB AB", 24, false, {U"AB AB", U"AB"}, 23},
        WrapCase{"spaces_at_a_wrap_vanish", "AB   AB", 12, false, {U"AB", U"AB"}, 10},
        WrapCase{"no_width_no_wrap", "AB AB AB", 0, false, {U"AB AB AB"}, 36},
        // A word longer than the width is broken between characters rather than overflowing.
        WrapCase{"long_word_breaks", "ABABAB", 20, false, {U"ABAB", U"AB"}, 20},
        // Three kana of 12 px fit 20 units (40 px); no spaces needed.
        WrapCase{"anywhere_japanese", "あいあいあ", 20, true, {U"あいあ", U"いあ"}, 18},
        WrapCase{"anywhere_ignores_word_bounds", "AB AB", 12, true, {U"AB", U"AB"}, 10},
        // English in a label that may break anywhere still wraps at its spaces.
        WrapCase{"anywhere_keeps_spaced_words_whole", "AB ABAB", 24, true, {U"AB", U"ABAB"}, 20},
        WrapCase{
            "anywhere_breaks_a_word_without_a_space", "ABABAB", 20, true, {U"ABAB", U"AB"}, 20},
        // Japanese breaking rules (the marks the font lacks are drawn with "?", 10 px): a
        // closing mark or a small kana takes the character before it down to the next line...
        WrapCase{"closing_mark_never_starts_a_line", "あいあ！", 20, true, {U"あい", U"あ！"}, 12},
        WrapCase{"small_kana_never_starts_a_line", "あいあっ", 20, true, {U"あい", U"あっ"}, 12},
        WrapCase{"two_closing_marks_move_together", "あい。」", 20, true, {U"あ", U"い。」"}, 16},
        // ... an opening mark moves down to the text it opens...
        WrapCase{
            "opening_mark_never_ends_a_line", "あい「あい", 20, true, {U"あい", U"「あい"}, 17},
        // ... and a line of nothing but marks still breaks rather than never ending.
        WrapCase{"marks_alone_still_break", "あ！！！", 10, true, {U"あ", U"！", U"！！"}, 10},
        WrapCase{"empty", "", 0, false, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextLayoutTest, GlyphsSitOnTheirLineWithOffsetsAndKerning) {
    auto r = lay("AV\nB");
    ASSERT_EQ(r.glyphs.size(), 3u);
    // Content 9 x 16 units. 'A': x = 1 px; its top 2 px (1 unit) under the line's top (16).
    EXPECT_EQ(r.glyphs[0].quad, eng::Rect(0.5f, 10, 4, 5));
    // 'V' after A's advance and the kerning: (10 - 2 + 1) px.
    EXPECT_EQ(r.glyphs[1].quad, eng::Rect(4.5f, 10, 4, 5));
    // 'B' on the second line: 8 units lower.
    EXPECT_EQ(r.glyphs[2].quad, eng::Rect(0.5f, 2, 4, 5));
    EXPECT_EQ(r.glyphs[2].line, 1);
}

struct AlignCase {
    TextAlignment alignment;
    float secondLineX;  // x of the second line's first glyph
};

class TextAlignTest : public TextLayoutTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignTest, ShorterLinesAlignWithinTheLongest) {
    // "AB AB" (23 units) over "AB" (10 units): 13 units to share.
    auto r = lay("AB AB AB", 24, GetParam().alignment);
    ASSERT_EQ(r.lines.size(), 2u);
    ASSERT_EQ(r.glyphs.size(), 6u);
    EXPECT_FLOAT_EQ(r.glyphs[0].quad.origin.x, 0.5f);
    EXPECT_FLOAT_EQ(r.glyphs[4].quad.origin.x, GetParam().secondLineX);
    EXPECT_FLOAT_EQ(r.size.width, 23);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextAlignTest,
                         ::testing::Values(AlignCase{TextAlignment::Left, 0.5f},
                                           AlignCase{TextAlignment::Center, 7.0f},
                                           AlignCase{TextAlignment::Right, 13.5f}));

TEST_F(TextLayoutTest, MissingCharactersAndBadBytesDrawTheFallbackGlyph) {
    auto r = lay("AZ\xff" "B");
    ASSERT_EQ(r.glyphs.size(), 4u);
    EXPECT_EQ(r.glyphs[1].codepoint, U'Z');
    EXPECT_EQ(r.glyphs[1].glyph, font_->glyph(U'?'));
    EXPECT_EQ(r.glyphs[2].codepoint, char32_t(0xFFFD));
    EXPECT_EQ(r.glyphs[2].glyph, font_->glyph(U'?'));
    EXPECT_FLOAT_EQ(r.size.width, 20);  // the fallback takes its own advance
    lay("ZZZ");
    std::string log = logText();
    size_t first = log.find("U+005A");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("U+005A", first + 1), std::string::npos) << "logged once per character";
}

TEST(TextLayoutUtf8, DecodesAndReplacesInvalidSequences) {
    EXPECT_EQ(TextLayout::decodeUtf8("a\xc3\xa9\xe3\x81\x82\xf0\x9f\x98\x80"),
              std::u32string(U"aéあ😀"));
    EXPECT_EQ(TextLayout::decodeUtf8("\xe3\x81"), std::u32string(U"\uFFFD\uFFFD"));  // cut short
    EXPECT_EQ(TextLayout::decodeUtf8("\xc0\xaf"), std::u32string(U"\uFFFD\uFFFD"));  // overlong
    EXPECT_EQ(TextLayout::decodeUtf8("\xed\xa0\x80x"), std::u32string(U"\uFFFD\uFFFD\uFFFDx"));
}

TEST_F(TextLayoutTest, UnusableFontFilesGiveNullWithTheirNameLogged) {
    writeText(asset("nocommon.fnt"), "page id=0 file=\"tiny.png\"\nchar id=65 width=2 height=2\n");
    writeText(asset("nochars.fnt"), "common lineHeight=10 base=8\npage id=0 file=\"tiny.png\"\n");
    writeText(asset("nopage.fnt"),
              "common lineHeight=10 base=8\npage id=0 file=\"absent.png\"\nchar id=65 width=2\n");
    for (const char* name : {"nocommon.fnt", "nochars.fnt", "nopage.fnt", "nofile.fnt"}) {
        EXPECT_EQ(eng::BMFontConfiguration::create(name), nullptr) << name;
        EXPECT_NE(logText().find(name), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace rendertest
