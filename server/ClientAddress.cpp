/*
 * Works out which address a request is attributed to when proxies may stand between client and
 * server. The peer's address decides first: unless it is a trusted proxy, the headers are not
 * read. Otherwise the forwarded hops are gathered in order and walked from the end, with
 * canonicalAddress() giving each the one spelling the comparison needs.
 */
#include "server/ClientAddress.h"

#include <algorithm>
#include <boost/asio/ip/address.hpp>
#include <boost/beast/core/string.hpp>

namespace server {

std::string canonicalAddress(const std::string& text) {
    boost::system::error_code ec;
    auto address = boost::asio::ip::make_address(text, ec);
    if (ec) return {};
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6());
    return address.to_string();
}

std::string clientAddress(const HttpRequest& req, const std::vector<std::string>& trustedProxies) {
    // Compares plain text, so an entry in trustedProxies matches only if it is already in
    // canonical form.
    const auto trusted = [&](const std::string& address) {
        return std::find(trustedProxies.begin(), trustedProxies.end(), address) !=
               trustedProxies.end();
    };
    if (trustedProxies.empty() || !trusted(canonicalAddress(req.remoteAddress)))
        return req.remoteAddress;
    // Every hop appends; a proxy may add a field of its own instead: read them all, in order.
    std::vector<std::string> hops;
    for (const auto& [name, value] : req.headers) {
        if (!boost::beast::iequals(name, "X-Forwarded-For")) continue;
        std::size_t start = 0;
        // With <=, an empty value or a trailing comma still yields an empty hop, which ends the
        // walk below when reached.
        while (start <= value.size()) {
            std::size_t end = value.find(',', start);
            if (end == std::string::npos) end = value.size();
            std::string hop = value.substr(start, end - start);
            const auto first = hop.find_first_not_of(" \t");
            const auto last = hop.find_last_not_of(" \t");
            hops.push_back(first == std::string::npos ? std::string()
                                                      : hop.substr(first, last - first + 1));
            start = end + 1;
        }
    }
    // With P trusted, "A, B, P" skips P and returns B; A is not looked at.
    for (auto it = hops.rbegin(); it != hops.rend(); ++it) {
        const std::string address = canonicalAddress(*it);
        // Past a hop that is not an address, the rest was written by nobody we trust.
        if (address.empty()) break;
        if (!trusted(address)) return address;
    }
    return req.remoteAddress;
}

}  // namespace server
