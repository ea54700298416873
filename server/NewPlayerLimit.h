#pragma once
// New players per client address and minute (a fixed window from the address's first new
// player); an IPv6 address counts by its /64, which one machine commonly holds whole.
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class NewPlayerLimit {
  public:
    /// `perMinute` 0: no limit.
    explicit NewPlayerLimit(int perMinute);
    /// True (and counted) when `address` may create one more player now.
    bool allow(const std::string& address);
    /// The key an address is counted by: an IPv4 address as it is, an IPv6 one as its /64.
    static std::string addressKey(const std::string& address);

  private:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kWindow = std::chrono::minutes(1);
    static constexpr std::size_t kSweepAbove = 4096;
    struct Window {
        Clock::time_point start{};
        int count = 0;
    };
    int perMinute_;
    std::mutex mutex_;
    std::unordered_map<std::string, Window> windows_;
    std::size_t sweepAbove_ = kSweepAbove;
};

}  // namespace server
