/*
 * Splits a form body into decoded pairs kept in body order, which is why get() finds the first of
 * repeated keys. One undecodable pair rejects the whole body.
 */
#include "server/FormBody.h"

#include "engine/base/Utf8.h"

namespace server {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both digits must lie inside the text: "%4" is refused, while "%41" gives 4 * 16 + 1
            // = 65, an "A".
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    // Checked after decoding, because escapes can spell any byte.
    if (!eng::utf8::isValid(out)) return std::nullopt;
    return out;
}

}  // namespace

std::optional<FormBody> FormBody::parse(std::string_view body) {
    FormBody form;
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        // Split before decoding, so an escaped "&" or "=" stays part of its text.
        const std::string_view pair = body.substr(start, end - start);
        if (!pair.empty()) {
            const std::size_t eq = pair.find('=');
            // Without "=", eq is npos and substr takes the whole pair as the key.
            auto key = decode(pair.substr(0, eq));
            auto value =
                decode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
            if (!key || !value) return std::nullopt;
            form.pairs_.emplace_back(std::move(*key), std::move(*value));
        }
        // After the last pair this passes body.size() and ends the loop.
        start = end + 1;
    }
    return form;
}

std::optional<std::string> FormBody::get(std::string_view key) const {
    for (const auto& [k, v] : pairs_) {
        if (k == key) return v;
    }
    return std::nullopt;
}

}  // namespace server
