#pragma once
// Percent-encoding for form bodies, query strings and mail links: one rule for every caller, so
// a value typed by the player can never add, end or override a parameter.
#include <string>

namespace eng::url {

/// `text` with every byte except ASCII letters, digits and "-._~" written as %XX (upper-case
/// hex); UTF-8 is encoded byte by byte.
std::string percentEncode(const std::string& text);

}  // namespace eng::url
