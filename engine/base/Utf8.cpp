/*
 * Converts between UTF-8 bytes and code points. decodeNext is the strict reader behind isValid and
 * sanitized: it moves i past a whole sequence on success and by one byte on failure, so their
 * loops always end.
 */
#include "engine/base/Utf8.h"

namespace eng::utf8 {

// The index must be below the text size on entry; out is left unchanged on failure.
bool decodeNext(const std::string& text, size_t& i, char32_t& out) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    // The top bits of the first byte give the number of continuation bytes; a stray continuation
    // byte gives -1.
    const int extra = b0 < 0x80           ? 0
                      : (b0 >> 5) == 0x6  ? 1
                      : (b0 >> 4) == 0xE  ? 2
                      : (b0 >> 3) == 0x1E ? 3
                                          : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
        ++i;
        return false;
    }
    // The mask drops the length bits. For E2 82 AC it leaves 2, and the loop then builds 0x82 and
    // 0x20AC.
    char32_t c = extra == 0 ? b0 : (b0 & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + static_cast<size_t>(k));
        if ((b & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        c = (c << 6) | (b & 0x3F);
    }
    static constexpr char32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, such as C0 80 for zero, as well as surrogates and values past the
    // Unicode range.
    if (c < kMinForLength[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += static_cast<size_t>(extra) + 1;
    out = c;
    return true;
}

bool isValid(const std::string& text) {
    char32_t cp = 0;
    for (size_t i = 0; i < text.size();) {
        if (!decodeNext(text, i, cp)) return false;
    }
    return true;
}

// Picks the shortest form but does not check for surrogates or too large values.
void append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string sanitized(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    char32_t cp = 0;
    for (size_t i = 0; i < text.size();) {
        // Each rejected byte gets its own replacement: a text ending in a cut-off E2 82 yields
        // two.
        append(out, decodeNext(text, i, cp) ? cp : U'\uFFFD');
    }
    return out;
}

}  // namespace eng::utf8
