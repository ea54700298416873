#pragma once
// UTF-8 reading and writing shared by text layout, text entry and the Java bridge, so every
// place treats a malformed byte the same way: one bad byte is one rejected character.
#include <cstddef>
#include <string>

namespace eng::utf8 {

/// Reads the code point of `text` starting at byte `i` into `out` and moves `i` past it.
/// On a malformed, overlong, surrogate or cut-short sequence returns false and moves `i` on by
/// one byte only, so the next call resumes at the following byte.
bool decodeNext(const std::string& text, size_t& i, char32_t& out);

/// True when all of `text` is well-formed UTF-8 (no overlong, surrogate or cut-short sequence).
bool isValid(const std::string& text);

/// Appends `cp` (at most U+10FFFF) to `out` in UTF-8.
void append(std::string& out, char32_t cp);

/// `text` with every malformed byte replaced by U+FFFD (for logs and other UTF-8 sinks).
std::string sanitized(const std::string& text);

}  // namespace eng::utf8
