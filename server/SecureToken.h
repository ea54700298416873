#pragma once
// Player ids and secrets: drawn from the kernel's secure random source, stored only as hashes,
// compared in constant time.
#include <cstddef>
#include <string>
#include <string_view>

namespace server {

class SecureToken {
  public:
    /// `length` characters from A-Z a-z 0-9, uniform (rejection sampling over getrandom).
    static std::string randomText(std::size_t length);
    /// Lower-case hex SHA-256 of the text.
    static std::string sha256Hex(std::string_view text);
    /// Equality whose time depends only on the lengths, not on where the texts differ.
    static bool equalConstantTime(std::string_view a, std::string_view b);
    /// True when the text is non-empty and only A-Z a-z 0-9.
    static bool isAlphanumeric(std::string_view text);
};

}  // namespace server
