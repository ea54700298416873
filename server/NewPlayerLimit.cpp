#include "server/NewPlayerLimit.h"

#include <algorithm>
#include <boost/asio/ip/address.hpp>
#include <iterator>

namespace server {

NewPlayerLimit::NewPlayerLimit(int perMinute) : perMinute_(perMinute) {}

bool NewPlayerLimit::allow(const std::string& address) {
    if (perMinute_ <= 0) return true;
    const auto now = Clock::now();
    std::lock_guard lock(mutex_);
    // Old windows are dropped whenever the table has doubled since the last sweep, so it stays
    // small and a sweep costs each call a constant share.
    if (windows_.size() > sweepAbove_) {
        for (auto it = windows_.begin(); it != windows_.end();) {
            it = now - it->second.start >= kWindow ? windows_.erase(it) : std::next(it);
        }
        sweepAbove_ = std::max(kSweepAbove, 2 * windows_.size());
    }
    Window& w = windows_[addressKey(address)];
    if (w.count == 0 || now - w.start >= kWindow) w = {now, 0};
    if (w.count >= perMinute_) return false;
    ++w.count;
    return true;
}

std::string NewPlayerLimit::addressKey(const std::string& address) {
    boost::system::error_code ec;
    const auto parsed = boost::asio::ip::make_address(address, ec);
    if (ec || !parsed.is_v6()) return address;
    auto bytes = parsed.to_v6().to_bytes();
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return boost::asio::ip::address_v6(bytes).to_string() + "/64";
}

}  // namespace server
