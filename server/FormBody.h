#pragma once
// An application/x-www-form-urlencoded body: "k=v&k2=v2&", keys and values percent-encoded.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

class FormBody {
  public:
    /// Decodes a body; nothing when an escape is broken or a key or value is not UTF-8.
    /// Empty pairs (a trailing "&") are skipped; a pair without "=" has an empty value.
    static std::optional<FormBody> parse(std::string_view body);

    /// The first value given for the key.
    std::optional<std::string> get(std::string_view key) const;
    const std::vector<std::pair<std::string, std::string>>& pairs() const { return pairs_; }

  private:
    std::vector<std::pair<std::string, std::string>> pairs_;
};

}  // namespace server
