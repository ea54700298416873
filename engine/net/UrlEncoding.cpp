/*
 * Escapes text one byte at a time, copying unreserved characters and writing two hex digits for
 * the others.
 */
#include "engine/net/UrlEncoding.h"

namespace eng::url {

std::string percentEncode(const std::string& text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned bytes keep c >> 4 within 0..15 above 0x7F too: 0xE9 becomes %E9.
    for (const unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

}  // namespace eng::url
