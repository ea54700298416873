#include "engine/render/TextLayout.h"

#include <algorithm>

#include "engine/base/Utf8.h"

namespace eng {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

class Measurer {
public:
    Measurer(const BMFontConfiguration& font, float scale) : font_(font), scale_(scale) {}

    const BMFontGlyph* glyphFor(char32_t c) const {
        const BMFontGlyph* g = font_.glyph(c);
        return g ? g : font_.glyph(font_.fallbackCodepoint());
    }

    /// Width of a line in units, trailing spaces left out: the pen's end, or the last glyph's
    /// right edge when it reaches further.
    float width(const std::u32string& line) const {
        size_t end = line.size();
        while (end > 0 && line[end - 1] == U' ') --end;
        float pen = 0, extent = 0;
        char32_t prev = 0;
        for (size_t i = 0; i < end; ++i) {
            const BMFontGlyph* g = glyphFor(line[i]);
            if (!g) continue;
            if (prev) pen += font_.kerning(prev, line[i]);
            if (g->rect.size.width > 0) extent = std::max(extent, pen + g->xOffset + g->rect.size.width);
            pen += g->xAdvance;
            prev = line[i];
        }
        return std::max(pen, extent) / scale_;
    }

private:
    const BMFontConfiguration& font_;
    float scale_;
};

// Japanese line-breaking rules for text broken between any two characters: closing marks,
// the prolonged sound mark and small kana never start a line; opening marks never end one.
bool mayNotStartLine(char32_t c) {
    static const std::u32string kClosing =
        U"。、，．！？」』）〕］｝〉》】"
        U"ー・：；…!?),.:;"
        U"ぁぃぅぇぉっゃゅょゎ"
        U"ァィゥェォッャュョヮヵヶ";
    return kClosing.find(c) != std::u32string::npos;
}

bool mayNotEndLine(char32_t c) {
    static const std::u32string kOpening = U"「『（〔［｛〈《【(";
    return kOpening.find(c) != std::u32string::npos;
}

// Moves characters from the end of `line` to the front of `rest` until the break obeys the
// rules above; the line keeps at least one character, so an impossible case breaks anyway.
void applyBreakRules(std::u32string& line, std::u32string& rest) {
    while (line.size() > 1 && !rest.empty() &&
           (mayNotStartLine(rest.front()) || mayNotEndLine(line.back()))) {
        rest.insert(rest.begin(), line.back());
        line.pop_back();
    }
}

// Greedy wrapping of one paragraph (no '\n') at `maxWidth`.
void wrapParagraph(const Measurer& m, const std::u32string& paragraph, const TextLayoutOptions& o,
                   std::vector<std::u32string>& lines) {
    if (o.maxWidth <= 0) {
        lines.push_back(paragraph);
        return;
    }
    std::u32string line;
    for (char32_t c : paragraph) {
        std::u32string candidate = line + c;
        const bool onlySpaces = line.find_first_not_of(U' ') == std::u32string::npos;
        if (c == U' ' || onlySpaces || m.width(candidate) <= o.maxWidth) {
            line = std::move(candidate);
            continue;
        }
        // Breaking between any two characters is for scripts written without spaces; a word
        // of a spaced script still moves down whole when the line holds a space to break at.
        const bool wideScript = c >= 0x2E80;
        size_t space = (o.breakAnywhere && wideScript) ? std::u32string::npos : line.rfind(U' ');
        std::u32string rest;
        if (space != std::u32string::npos) {
            rest = line.substr(space + 1) + c;
            line.erase(space);
        } else {
            rest = std::u32string(1, c);
            if (o.breakAnywhere) applyBreakRules(line, rest);
        }
        size_t last = line.find_last_not_of(U' ');
        line.erase(last == std::u32string::npos ? 0 : last + 1);
        lines.push_back(line);
        // Spaces a wrap moves to the start of the next line are not shown.
        size_t first = rest.find_first_not_of(U' ');
        line = first == std::u32string::npos ? std::u32string() : rest.substr(first);
    }
    lines.push_back(line);
}

}  // namespace

std::u32string TextLayout::decodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        out.push_back(utf8::decodeNext(text, i, cp) ? cp : kReplacement);
    }
    return out;
}

TextLayoutResult TextLayout::layout(const BMFontConfiguration& font, const std::string& text,
                                    const TextLayoutOptions& o) {
    TextLayoutResult r;
    const float scale = o.contentScale > 0 ? o.contentScale : 1;
    Measurer m(font, scale);
    std::u32string all = decodeUtf8(text);
    all.erase(std::remove(all.begin(), all.end(), U'\r'), all.end());
    if (all.empty()) return r;

    size_t start = 0;
    while (true) {
        size_t nl = all.find(U'\n', start);
        wrapParagraph(m, all.substr(start, nl == std::u32string::npos ? nl : nl - start), o,
                      r.lines);
        if (nl == std::u32string::npos) break;
        start = nl + 1;
    }

    const float lineHeight = font.getLineHeight() / scale;
    for (const auto& line : r.lines) {
        r.lineWidths.push_back(m.width(line));
        r.size.width = std::max(r.size.width, r.lineWidths.back());
    }
    r.size.height = lineHeight * static_cast<float>(r.lines.size());

    for (size_t li = 0; li < r.lines.size(); ++li) {
        const std::u32string& line = r.lines[li];
        float shift = 0;
        if (o.alignment == TextAlignment::Center) shift = (r.size.width - r.lineWidths[li]) / 2;
        if (o.alignment == TextAlignment::Right) shift = r.size.width - r.lineWidths[li];
        const float top = r.size.height - lineHeight * static_cast<float>(li);
        float pen = 0;  // pixels
        char32_t prev = 0;
        for (char32_t c : line) {
            const BMFontGlyph* g = font.glyph(c);
            if (!g) {
                font.reportMissing(c);
                g = font.glyph(font.fallbackCodepoint());
                if (!g) continue;
            }
            if (prev) pen += font.kerning(prev, c);
            if (g->rect.size.width > 0 && g->rect.size.height > 0) {
                PlacedGlyph p;
                p.codepoint = c;
                p.glyph = g;
                p.line = static_cast<int>(li);
                float w = g->rect.size.width / scale, h = g->rect.size.height / scale;
                float x = shift + (pen + g->xOffset) / scale;
                float yTop = top - g->yOffset / scale;
                p.quad = Rect(x, yTop - h, w, h);
                r.glyphs.push_back(p);
            }
            pen += g->xAdvance;
            prev = c;
        }
    }
    return r;
}

}  // namespace eng
