// Paths callers send reach the server's log only as printable UTF-8: malformed bytes, C0 and
// C1 control characters become "?", while well-formed text (accents, kana) stays as it is.
#include <gtest/gtest.h>

#include "support/ApiTestClient.h"
#include "support/LocalApiServer.h"

namespace {

TEST(ServerLogTest, PathsAndIdsAreLoggedAsPrintableUtf8) {
    test::LocalApiServer server;
    ASSERT_TRUE(server.start());
    test::ApiTestClient api(server.port(), test::LocalApiServer::kDevelopmentKey);
    const httplib::Headers key = {{"APIKEY", test::LocalApiServer::kDevelopmentKey}};
    struct Case {
        const char* path;
        const char* logged;
    };
    const Case cases[] = {
        {"/bad%FF%FEbytes", "/bad??bytes"},
        {"/c1%C2%85control", "/c1?control"},
        {"/caf%C3%A9-%E3%81%82", "/café-あ"},
    };
    for (const Case& c : cases) EXPECT_EQ(api.raw(c.path, "app_name=Embervale&", key).status, 404);
    // A terminal escape in a path.
    EXPECT_EQ(api.raw("/esc%1B[31mred", "app_name=Embervale&", key).status, 404);
    const std::string log = server.log();
    for (const Case& c : cases) EXPECT_NE(log.find(c.logged), std::string::npos) << c.path << log;
    EXPECT_EQ(log.find('\xFF'), std::string::npos);
    EXPECT_EQ(log.find("\xC2\x85"), std::string::npos);
    EXPECT_EQ(log.find('\x1B'), std::string::npos);
    EXPECT_NE(log.find("/esc?[31mred"), std::string::npos) << log;
}

// A long path costs the log a kilobyte at most, however long the path.
TEST(ServerLogTest, ALongPathIsCutInTheLog) {
    test::LocalApiServer server;
    ASSERT_TRUE(server.start());
    test::ApiTestClient api(server.port(), test::LocalApiServer::kDevelopmentKey);
    const std::string path = "/long-" + std::string(7000, 'a');
    EXPECT_EQ(api.raw(path, "app_name=Embervale&", {}).status, 404);
    const std::string log = server.log();
    const auto at = log.find("/long-");
    ASSERT_NE(at, std::string::npos) << log;
    const auto lineEnd = log.find('\n', at);
    EXPECT_LT((lineEnd == std::string::npos ? log.size() : lineEnd) - at, 1100u);
    EXPECT_NE(log.find("aaa...", at), std::string::npos);
}

}  // namespace
