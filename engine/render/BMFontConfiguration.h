#pragma once
// An AngelCode bitmap font read from its text .fnt file: glyph rectangles on the page pictures,
// offsets and advances, kerning pairs and the line height, all in the file's pixels. Fonts are
// cached by file name; a missing or unreadable file gives null with a log line naming it.
//
// A font file may name a TrueType face for the characters its pages lack (a line of our own,
// `fallback face="ipag.ttf" size=32 bold=1 outline=3 top=ffffff bottom=d8d6e4
// outlineColor=140c1c`): a font loaded with create() then draws such a character from that face
// the first time it is asked for, in the same size and style, and keeps it (see GlyphFallback).
// The characters of its pages cost nothing more.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/GlyphFallback.h"
#include "engine/render/Texture2D.h"

namespace eng {

struct BMFontGlyph {
    Rect rect;  // on its page, pixels, y down from the picture's top
    float xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
};

class BMFontConfiguration : public Ref {
public:
    /// The font of `fntFile` (an asset name), parsed on first use and cached. Null when the file
    /// is missing or holds no glyph, or a page picture is missing (logged).
    static BMFontConfiguration* create(const std::string& fntFile);
    /// Parses .fnt text without loading pages (the start check, tests and tools). Nothing, with
    /// `error`, when the text is not a usable font. create() of the same name and text later
    /// takes this parse rather than parsing again.
    static BMFontConfiguration* createWithText(const std::string& text, const std::string& name,
                                               std::string* error);
    static void purgeCache();

    /// The glyph of `codepoint`: from the pages, else drawn from the fallback face; null when
    /// neither has it.
    const BMFontGlyph* glyph(char32_t codepoint) const;
    /// The glyph when the font's own pages hold it (the fallback face is not asked).
    const BMFontGlyph* pageGlyph(char32_t codepoint) const;
    /// The style of the fallback face the file names, if it names one.
    const std::optional<GlyphFallbackStyle>& getFallbackStyle() const { return fallbackStyle_; }
    /// The glyph drawn for characters the font lacks: U+FFFD, else '?', else the first glyph.
    char32_t fallbackCodepoint() const { return fallback_; }
    /// Kerning added between `first` and `second` (pixels; usually negative).
    float kerning(char32_t first, char32_t second) const;

    float getLineHeight() const { return lineHeight_; }
    float getBase() const { return base_; }
    const std::string& getName() const { return name_; }
    const std::vector<std::string>& getPageFiles() const { return pageFiles_; }
    /// The picture of page `page`, or null when it was not loaded.
    Texture2D* getPageTexture(int page) const;
    size_t glyphCount() const { return glyphs_.size(); }

    /// Logs, once per font and character, that a character is drawn with the fallback glyph.
    void reportMissing(char32_t codepoint) const;

private:
    static BMFontConfiguration* parseText(const std::string& text, const std::string& name,
                                          std::string* error);
    bool parse(const std::string& text, std::string* error);
    bool loadPages(const std::string& fntPath);

    std::string name_;
    float lineHeight_ = 0, base_ = 0;
    // Glyphs drawn from the fallback face join the pages' glyphs when first asked for (node
    // based: a glyph's address stays put while others join).
    mutable std::unordered_map<char32_t, BMFontGlyph> glyphs_;
    std::optional<GlyphFallbackStyle> fallbackStyle_;
    std::unique_ptr<GlyphFallback> fallbackFace_;  // only for fonts loaded with their pages
    std::unordered_map<uint64_t, float> kernings_;
    std::vector<std::string> pageFiles_;
    std::vector<RefPtr<Texture2D>> pages_;
    char32_t fallback_ = 0;
    char32_t firstGlyph_ = 0;
    mutable std::vector<char32_t> reported_;
};

}  // namespace eng
