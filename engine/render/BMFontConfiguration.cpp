/*
 * Turns the text of a .fnt file into glyph, kerning and page tables and answers lookups on them.
 * create() goes from the cache to the file, takes over a matching earlier parse or makes a new
 * one, loads the page pictures, and attaches the fallback face last because its page numbers
 * follow the font's own. Three static maps hold cached fonts, names already logged and waiting
 * parses, and purgeCache() empties them together. Lookups can still change a font: glyph() adds
 * characters drawn by the face, and reportMissing() records what it has logged.
 */
#include "engine/render/BMFontConfiguration.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"

namespace eng {
namespace {

// Holds a reference to each font, so a cached font outlives the autorelease pool until
// purgeCache(). The key is the name as the caller wrote it, not the resolved path.
std::map<std::string, RefPtr<BMFontConfiguration>>& fontCache() {
    static std::map<std::string, RefPtr<BMFontConfiguration>> cache;
    return cache;
}

// Names whose missing or unusable file has been logged, so repeated create() calls for them stay
// quiet. Page picture failures are logged by loadPages() and do not pass through here.
std::set<std::string>& reportedFonts() {
    static std::set<std::string> names;
    return names;
}

// The last font parsed from its text under each name, with that text: the start check parses
// every font the game ships, and create() of the same file with the same text takes that parse
// instead of parsing the file a second time (the fonts are the largest text files read).
struct ParsedText {
    std::string text;
    RefPtr<BMFontConfiguration> font;
};
std::map<std::string, ParsedText>& parsedTexts() {
    static std::map<std::string, ParsedText> parsed;
    return parsed;
}

// One line of a .fnt file: its tag and its key=value pairs (values may be quoted).
struct FntLine {
    std::string tag;
    std::map<std::string, std::string> values;

    // Reads the leading decimal digits, so "12px" gives 12. A missing key, or a value with no
    // number at its start, gives `fallback`.
    long integer(const char* key, long fallback = 0) const {
        auto it = values.find(key);
        if (it == values.end()) return fallback;
        char* end = nullptr;
        long v = std::strtol(it->second.c_str(), &end, 10);
        return end == it->second.c_str() ? fallback : v;
    }
    bool has(const char* key) const { return values.count(key) != 0; }
};

// For `char id=65 x="3"` this gives the tag "char" and the values id -> 65 and x -> 3. Carriage
// returns count as spaces, so files with CRLF line ends read the same.
FntLine splitLine(const std::string& line) {
    FntLine out;
    size_t i = 0, n = line.size();
    auto skipSpaces = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skipSpaces();
    size_t start = i;
    while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    out.tag = line.substr(start, i - start);
    // Each pass moves i forward, by a key character or by the '=' itself, so a stray "=5" cannot
    // stall the loop.
    while (true) {
        skipSpaces();
        if (i >= n) break;
        size_t keyStart = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string key = line.substr(keyStart, i - keyStart);
        std::string value;
        if (i < n && line[i] == '=') {
            ++i;
            if (i < n && line[i] == '"') {
                size_t close = line.find('"', i + 1);
                // An unclosed quote takes the rest of the line; the min() below then keeps i from
                // stepping past the end.
                if (close == std::string::npos) close = n;
                value = line.substr(i + 1, close - i - 1);
                i = std::min(n, close + 1);
            } else {
                size_t valueStart = i;
                while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
                value = line.substr(valueStart, i - valueStart);
            }
        }
        // A key without '=' is stored with an empty value, so has() finds it while integer() gives
        // its fallback. When a key is repeated, the last value stays.
        if (!key.empty()) out.values[key] = value;
    }
    return out;
}

// The first character fills the high 32 bits, so the order counts: 'A','V' gives
// 0x0000004100000056, and 'V','A' is a different key.
uint64_t pairKey(char32_t a, char32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }

}  // namespace

BMFontConfiguration* BMFontConfiguration::create(const std::string& fntFile) {
    auto& cache = fontCache();
    // A hit returns before the file is looked at, so a changed .fnt is not seen until
    // purgeCache().
    if (auto it = cache.find(fntFile); it != cache.end()) return it->second.get();
    auto* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(fntFile);
    auto data = path.empty() ? std::nullopt : files->getFileData(path);
    if (!data) {
        if (reportedFonts().insert(fntFile).second) {
            ENG_LOGE("BMFont: font file %s not found", fntFile.c_str());
        }
        return nullptr;
    }
    std::string error;
    BMFontConfiguration* font = nullptr;
    // Taken only as parsed: a font without pages gains no glyphs, and none reported missing.
    if (auto parsed = parsedTexts().find(fntFile); parsed != parsedTexts().end() &&
                                                   parsed->second.text == *data &&
                                                   parsed->second.font->reported_.empty()) {
        font = parsed->second.font.get();
        // Pins the font before the erase below drops the map's reference, which may be the last
        // one. The autorelease leaves it in the same state as a font fresh from parseText().
        font->retain();
        font->autorelease();
        parsedTexts().erase(parsed);
    } else {
        font = parseText(*data, fntFile, &error);
    }
    if (!font) {
        if (reportedFonts().insert(fntFile).second) {
            ENG_LOGE("BMFont: %s is not a usable bitmap font: %s", path.c_str(), error.c_str());
        }
        return nullptr;
    }
    // A font whose pages fail is not cached, so the next create() reads the file and tries again.
    if (!font->loadPages(path)) return nullptr;
    if (font->fallbackStyle_) {
        // Needs the final page count: with two pages of its own, the font's face numbers its pages
        // from 2.
        font->fallbackFace_ = std::make_unique<GlyphFallback>(
            *font->fallbackStyle_, static_cast<int>(font->pages_.size()));
    }
    cache[fntFile] = font;
    return font;
}

// On failure the new object is released here; on success it goes to the autorelease pool, so
// whoever wants to keep it must retain it.
BMFontConfiguration* BMFontConfiguration::parseText(const std::string& text,
                                                    const std::string& name,
                                                    std::string* error) {
    auto* font = new BMFontConfiguration();
    font->name_ = name;
    if (!font->parse(text, error)) {
        font->release();
        return nullptr;
    }
    font->autorelease();
    return font;
}

BMFontConfiguration* BMFontConfiguration::createWithText(const std::string& text,
                                                         const std::string& name,
                                                         std::string* error) {
    BMFontConfiguration* font = parseText(text, name, error);
    // Replaces an earlier parse under the same name. The text is kept beside the font because
    // create() compares it with the file's content before taking the parse.
    if (font) parsedTexts()[name] = {text, font};
    return font;
}

// Drops only the references held by the maps; a font retained elsewhere lives on, while the next
// create() of its name loads a separate object and may log its failures again.
void BMFontConfiguration::purgeCache() {
    fontCache().clear();
    reportedFonts().clear();
    parsedTexts().clear();
}

// Lines with other tags are skipped, and so are page, char, fallback and kerning lines lacking
// what they need. Only a missing line height or an empty glyph table fails the whole font; `error`
// may be null.
bool BMFontConfiguration::parse(const std::string& text, std::string* error) {
    std::istringstream in(text);
    std::string raw;
    bool sawCommon = false;
    while (std::getline(in, raw)) {
        FntLine line = splitLine(raw);
        if (line.tag == "common") {
            lineHeight_ = static_cast<float>(line.integer("lineHeight"));
            base_ = static_cast<float>(line.integer("base"));
            sawCommon = true;
        } else if (line.tag == "page") {
            long id = line.integer("id", -1);
            auto file = line.values.find("file");
            if (id < 0 || id > 255 || file == line.values.end()) continue;
            // Page lines may come in any order, and the size test keeps a lower id from cutting
            // off higher ones. A lone id=2 makes three entries, the first two with empty names.
            if (pageFiles_.size() <= static_cast<size_t>(id)) pageFiles_.resize(id + 1);
            pageFiles_[id] = file->second;
        } else if (line.tag == "char") {
            if (!line.has("id")) continue;
            long id = line.integer("id", -1);
            if (id < 0 || id > 0x10FFFF) continue;
            BMFontGlyph g;
            g.rect = Rect(static_cast<float>(line.integer("x")),
                          static_cast<float>(line.integer("y")),
                          static_cast<float>(line.integer("width")),
                          static_cast<float>(line.integer("height")));
            g.xOffset = static_cast<float>(line.integer("xoffset"));
            g.yOffset = static_cast<float>(line.integer("yoffset"));
            g.xAdvance = static_cast<float>(line.integer("xadvance"));
            g.page = static_cast<int>(line.integer("page"));
            // Remembered in file order, because the unordered map cannot tell later which glyph
            // came first.
            if (glyphs_.empty()) firstGlyph_ = static_cast<char32_t>(id);
            glyphs_[static_cast<char32_t>(id)] = g;
        } else if (line.tag == "fallback") {
            auto face = line.values.find("face");
            if (face == line.values.end() || face->second.empty()) continue;
            GlyphFallbackStyle style;
            style.face = face->second;
            // Sizes are held to 4..256 and outlines to 0..16: size=300 becomes 256, and a line
            // without a size gets 32.
            style.size = static_cast<int>(std::clamp(line.integer("size", 32), 4L, 256L));
            style.bold = line.integer("bold") != 0;
            style.outline = static_cast<int>(std::clamp(line.integer("outline"), 0L, 16L));
            // Takes exactly six characters that must all be consumed as hex: "140c1c" gives 20,
            // 12, 28. Anything else leaves the style's default colour.
            auto colour = [&](const char* key, Color3B fallback) {
                auto it = line.values.find(key);
                if (it == line.values.end() || it->second.size() != 6) return fallback;
                char* end = nullptr;
                const unsigned long v = std::strtoul(it->second.c_str(), &end, 16);
                if (end != it->second.c_str() + 6) return fallback;
                return Color3B(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
            };
            style.top = colour("top", style.top);
            style.bottom = colour("bottom", style.bottom);
            style.outlineColor = colour("outlineColor", style.outlineColor);
            fallbackStyle_ = style;
        } else if (line.tag == "kerning") {
            long first = line.integer("first", -1), second = line.integer("second", -1);
            if (first < 0 || second < 0) continue;
            kernings_[pairKey(static_cast<char32_t>(first), static_cast<char32_t>(second))] =
                static_cast<float>(line.integer("amount"));
        }
    }
    if (!sawCommon || lineHeight_ <= 0) {
        if (error) *error = "no \"common\" line with a lineHeight";
        return false;
    }
    if (glyphs_.empty()) {
        if (error) *error = "no \"char\" lines";
        return false;
    }
    for (char32_t candidate : {char32_t(0xFFFD), char32_t('?')}) {
        if (glyphs_.count(candidate)) {
            // U+FFFD is tried before '?', and the first hit ends the search. The table is not
            // empty at this point, so the code chosen here or just below has a glyph in it.
            fallback_ = candidate;
            break;
        }
    }
    if (!fallback_) fallback_ = firstGlyph_;
    // Copied after the loop, since the "common" line may stand below the "fallback" line.
    if (fallbackStyle_) {
        fallbackStyle_->lineHeight = lineHeight_;
        fallbackStyle_->base = base_;
    }
    return true;
}

bool BMFontConfiguration::loadPages(const std::string& fntPath) {
    namespace fs = std::filesystem;
    if (pageFiles_.empty()) {
        ENG_LOGE("BMFont: %s names no page picture", fntPath.c_str());
        return false;
    }
    auto* files = FileUtils::getInstance();
    // Pictures are added in the order of pageFiles_, so an index into pages_ equals the page id in
    // the glyphs.
    for (const std::string& file : pageFiles_) {
        // A picture next to the .fnt file wins; otherwise the bare name goes to the texture cache.
        std::string beside = (fs::path(fntPath).parent_path() / file).string();
        Texture2D* texture = TextureCache::getInstance()->addImage(
            !file.empty() && files->isFileExist(beside) ? beside : file);
        if (!texture) {
            ENG_LOGE("BMFont: page picture %s of %s is missing", file.c_str(), fntPath.c_str());
            return false;
        }
        pages_.emplace_back(texture);
    }
    return true;
}

const BMFontGlyph* BMFontConfiguration::pageGlyph(char32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    // Pictures drawn by the fallback face share this table but carry page numbers from the font's
    // page count upwards, so this test leaves them out.
    if (it == glyphs_.end() || it->second.page >= static_cast<int>(pageFiles_.size())) {
        return nullptr;
    }
    return &it->second;
}

// A character drawn by the face is stored, so the next request finds it in the table. A failed one
// is not stored here, and GlyphFallback::make() is asked again.
const BMFontGlyph* BMFontConfiguration::glyph(char32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return &it->second;
    // Control characters and non-characters are never drawn from the face.
    if (!fallbackFace_ || codepoint < 0x20 || (codepoint >= 0x7f && codepoint < 0xa0) ||
        codepoint == 0xFFFD || codepoint > 0x10FFFF) {
        return nullptr;
    }
    BMFontGlyph made;
    if (!fallbackFace_->make(codepoint, made)) return nullptr;
    return &glyphs_.emplace(codepoint, made).first->second;
}

float BMFontConfiguration::kerning(char32_t first, char32_t second) const {
    if (kernings_.empty()) return 0;
    auto it = kernings_.find(pairKey(first, second));
    return it == kernings_.end() ? 0 : it->second;
}

// Numbers past the loaded pages belong to the fallback face. A font that was only parsed has
// neither pages nor face and gives null for every number.
Texture2D* BMFontConfiguration::getPageTexture(int page) const {
    if (page < 0) return nullptr;
    if (static_cast<size_t>(page) >= pages_.size()) {
        return fallbackFace_ ? fallbackFace_->page(page) : nullptr;
    }
    return pages_[page].get();
}

// The list belongs to this font object. Once it holds an entry, create() no longer takes this
// object over as a waiting parse.
void BMFontConfiguration::reportMissing(char32_t codepoint) const {
    if (std::find(reported_.begin(), reported_.end(), codepoint) != reported_.end()) return;
    reported_.push_back(codepoint);
    ENG_LOGW("BMFont: %s has no glyph for U+%04X; drawing its fallback glyph U+%04X",
             name_.c_str(), static_cast<unsigned>(codepoint), static_cast<unsigned>(fallback_));
}

}  // namespace eng
