#pragma once
// Player ids and secrets: drawn from the kernel's secure random source, stored only as hashes,
// compared in constant time.
#include <cstddef>
#include <string>
#include <string_view>

namespace server {

class SecureToken {
  public:
    /// Letters and digits without the look-alikes I, l, 1, O and 0: the alphabet of player ids,
    /// which players copy by eye as invitation ids.
    static constexpr std::string_view kIdAlphabet =
        "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    /// `length` characters from A-Z a-z 0-9, uniform (rejection sampling over getrandom).
    static std::string randomText(std::size_t length);
    /// `length` characters from `alphabet` (2 to 256 distinct bytes), uniform.
    static std::string randomText(std::size_t length, std::string_view alphabet);
    /// Lower-case hex SHA-256 of the text.
    static std::string sha256Hex(std::string_view text);
    /// Equality whose time depends only on the lengths, not on where the texts differ.
    static bool equalConstantTime(std::string_view a, std::string_view b);
    /// True when the text is non-empty and only A-Z a-z 0-9.
    static bool isAlphanumeric(std::string_view text);
};

}  // namespace server
