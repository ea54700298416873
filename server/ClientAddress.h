#pragma once
// Whose request it is: the connection's peer, or, behind a load balancer that is trusted, the
// client it names in X-Forwarded-For.
#include <string>
#include <vector>

#include "server/HttpFront.h"

namespace server {

/// The address a request is counted and logged under. From a peer in `trustedProxies` it is the
/// last address of its X-Forwarded-For fields (all of them, in order) that is not itself a
/// trusted proxy; from anyone else, or when the header names nothing usable, the peer's own.
/// A client cannot make itself look like another: only the proxies' own additions are read.
/// Addresses are compared and returned in their canonical text (an IPv4 address mapped into
/// IPv6 as IPv4).
std::string clientAddress(const HttpRequest& req, const std::vector<std::string>& trustedProxies);

/// The canonical text of an IP address; empty when `text` is not one.
std::string canonicalAddress(const std::string& text);

}  // namespace server
