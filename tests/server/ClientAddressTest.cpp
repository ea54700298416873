// Behind a load balancer every request comes from the balancer: the client is the one it names
// in X-Forwarded-For, believed only from a trusted balancer and only for what it added.
#include <gtest/gtest.h>

#include "server/ClientAddress.h"

namespace server {
namespace {

struct Case {
    const char* name;
    const char* peer;
    std::vector<std::pair<std::string, std::string>> headers;
    const char* expected;
};

class ClientAddressTest : public ::testing::TestWithParam<Case> {};

TEST_P(ClientAddressTest, IsTheLastHopNotATrustedProxy) {
    const Case& c = GetParam();
    HttpRequest req;
    req.remoteAddress = c.peer;
    req.headers = c.headers;
    EXPECT_EQ(clientAddress(req, {"127.0.0.1", "10.0.0.2"}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Hops, ClientAddressTest,
    ::testing::Values(
        Case{"NoHeaderIsThePeer", "127.0.0.1", {}, "127.0.0.1"},
        Case{"TheBalancersClient", "127.0.0.1", {{"X-Forwarded-For", "203.0.113.7"}},
             "203.0.113.7"},
        // What the client wrote itself comes first; the balancer's addition is last.
        Case{"AClientsOwnClaimIsPassedOver", "127.0.0.1",
             {{"X-Forwarded-For", "198.51.100.1, 203.0.113.7"}}, "203.0.113.7"},
        Case{"ABalancerAddingAFieldOfItsOwn", "127.0.0.1",
             {{"X-Forwarded-For", "198.51.100.1"}, {"x-forwarded-for", "203.0.113.7"}},
             "203.0.113.7"},
        Case{"TrustedHopsAreSkipped", "127.0.0.1",
             {{"X-Forwarded-For", "203.0.113.7,10.0.0.2"}}, "203.0.113.7"},
        Case{"IPv6AndMappedIPv4", "::ffff:127.0.0.1",
             {{"X-Forwarded-For", "2001:db8::1"}}, "2001:db8::1"},
        Case{"MappedClientIsIPv4", "127.0.0.1", {{"X-Forwarded-For", "::ffff:203.0.113.9"}},
             "203.0.113.9"},
        // Nothing usable: counted as the balancer rather than as a name anyone can make up.
        Case{"GarbageIsThePeer", "127.0.0.1", {{"X-Forwarded-For", "unknown"}}, "127.0.0.1"},
        Case{"GarbageStopsTheWalk", "127.0.0.1",
             {{"X-Forwarded-For", "203.0.113.7, bogus, 10.0.0.2"}}, "127.0.0.1"},
        Case{"OnlyTrustedHopsIsThePeer", "127.0.0.1", {{"X-Forwarded-For", "10.0.0.2"}},
             "127.0.0.1"},
        // Anyone else's header is not believed at all.
        Case{"AnUntrustedPeerIsItself", "192.0.2.50", {{"X-Forwarded-For", "203.0.113.7"}},
             "192.0.2.50"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClientAddressWithoutProxies, TheHeaderIsNeverRead) {
    HttpRequest req;
    req.remoteAddress = "127.0.0.1";
    req.headers = {{"X-Forwarded-For", "203.0.113.7"}};
    EXPECT_EQ(clientAddress(req, {}), "127.0.0.1");
}

}  // namespace
}  // namespace server
