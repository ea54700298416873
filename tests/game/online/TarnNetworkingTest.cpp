// The API client on its own: the form body and the parameters every call carries, the single
// APIKEY header as it arrives at a loopback server, the request-type mapping, and the reading
// wrapper over valid, incomplete and garbled answers.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/RefPtr.h"
#include "engine/base/String.h"
#include "engine/io/UserDefault.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpResponse.h"
#include "online/TarnJSON.h"
#include "online/TarnNetworking.h"
#include "support/LoopbackHttpServer.h"
#include "support/OnlineFixture.h"

namespace {

using testsupport::OnlineFixture;

// Objects autoreleased inside a test body go away at its end.
struct Pool {
    // Tying the pool to a scope means it is popped on each way out, including the early return of
    // a failing ASSERT.
    Pool() { eng::AutoreleasePool::pushPool(); }
    ~Pool() { eng::AutoreleasePool::popPool(); }
};

// The parameters a caller passes, the id and secret in the settings store, and the exact body
// expected. An empty id or secret stands for one that is not stored yet.
struct BodyCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> params;
    const char* userId;
    const char* secret;
    const char* body;
};
std::ostream& operator<<(std::ostream& out, const BodyCase& c) { return out << c.name; }

class FormBodyTest : public OnlineFixture, public ::testing::WithParamInterface<BodyCase> {};

// addCommonParameters() reads the id and the secret from the settings store, so they are set
// first. It adds to the caller's dictionary, and createPostString() then writes out each entry as
// key=value followed by "&", the last one included.
TEST_P(FormBodyTest, OwnParametersComeFirstThenTheCommonOnesAllPercentEncoded) {
    const BodyCase& c = GetParam();
    eng::UserDefault* store = eng::UserDefault::getInstance();
    store->setStringForKey("user_id", c.userId);
    store->setStringForKey("user_secret", c.secret);
    eng::Dictionary* params = eng::Dictionary::create();
    for (const auto& [key, value] : c.params) params->setString(value, key);
    TarnNetworking::addCommonParameters(params);
    EXPECT_EQ(TarnNetworking::createPostString(params), c.body);
}

// An id or a secret that is not stored is left out entirely and not sent as an empty value. In the
// hostile case "&" becomes "%26" and "=" becomes "%3D", so the server reads one value,
// "x&user_id=evil", and not a second user_id. Keys are encoded in the same way as values.
INSTANTIATE_TEST_SUITE_P(
    Bodies, FormBodyTest,
    ::testing::Values(
        BodyCase{"empty", {}, "", "", "app_name=Embervale&"},
        BodyCase{"present",
                 {{"present_id", "12"}},
                 "Ab3dE6gH",
                 "s3cr3t",
                 "present_id=12&app_name=Embervale&user_id=Ab3dE6gH&user_secret=s3cr3t&"},
        BodyCase{"noUserYet", {{"present_id", "12"}}, "", "", "present_id=12&app_name=Embervale&"},
        // A typed invitation id cannot add or override a parameter.
        BodyCase{"hostileValue",
                 {{"to_user_id", "x&user_id=evil"}},
                 "Ab3dE6gH",
                 "",
                 "to_user_id=x%26user_id%3Devil&app_name=Embervale&user_id=Ab3dE6gH&"},
        BodyCase{"blanksAndKeys",
                 {{"a key", "b c=d"}},
                 "",
                 "",
                 "a%20key=b%20c%3Dd&app_name=Embervale&"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnlineFixture, TheRequestCarriesExactlyTheApiKeyHeaderAndTheFormBody) {
    test::LoopbackHttpServer server;
    std::string body, apiKey, userIdHeader;
    // The handler only takes notes, and the checks follow on the test's thread after the wait. An
    // expectation that fails would otherwise be reported from inside the server.
    server.server().Post("/users/present/check",
                         [&](const httplib::Request& req, httplib::Response& res) {
                             body = req.body;
                             apiKey = req.get_header_value("APIKEY");
                             userIdHeader = req.get_header_value("user_id");
                             res.set_content(R"({"content":{}})", "application/json");
                         });
    ASSERT_TRUE(server.start());
    eng::UserDefault::getInstance()->setStringForKey("user_id", "Ab3dE6gH");
    eng::UserDefault::getInstance()->setStringForKey("user_secret", "hidden");
    int delivered = 0;
    long status = 0;
    // The client serves as the target of its own request, so the test holds a reference to it
    // until the answer has been delivered.
    eng::RefPtr<TarnNetworking> client(
        TarnNetworking::createToCustomServer(server.url("/"), "key-123"));
    // The path has no leading slash because the server's address already ends in one. No
    // parameters are passed, and the body must still carry the common ones.
    client->request("users/present/check", kHttpRequestTypePost, nullptr, client.get(),
                    [&](eng::HttpClient*, eng::HttpResponse* response) {
                        ++delivered;
                        status = response->getResponseCode();
                    });
    ASSERT_TRUE(awaitNetwork());
    // Counted and not just flagged, so that a callback run twice for one request shows up.
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(apiKey, "key-123");
    // The server library returns an empty text for a header that was not sent.
    EXPECT_EQ(userIdHeader, "") << "the user id travels only in the body";
    EXPECT_EQ(body, "app_name=Embervale&user_id=Ab3dE6gH&user_secret=hidden&");
    EXPECT_EQ(client->createHeader(), std::vector<std::string>{"APIKEY: key-123"});
    // What may be logged of that body never holds the secret.
    eng::Dictionary* params = eng::Dictionary::create();
    // The same parameters that went over the wire are put together again, secret included, so the
    // search below would find it if loggableBody() let it through.
    TarnNetworking::addCommonParameters(params);
    EXPECT_EQ(TarnNetworking::loggableBody(params).find("hidden"), std::string::npos);
}

// A server (or anyone on the way) that answers a call with a redirect must not receive the key
// and the secret a second time at the host it names: the call fails with the redirect's status.
TEST_F(OnlineFixture, ARedirectIsAFailedCallAndTheCredentialsGoNowhereElse) {
    test::LoopbackHttpServer elsewhere;
    int elsewhereHits = 0;
    std::string stolen;
    // A pre-routing handler sees every method and path. That matters because a client that follows
    // a 301, 302 or 303 may turn the POST into a GET, which a Post route would miss.
    elsewhere.server().set_pre_routing_handler(
        [&](const httplib::Request& req, httplib::Response& res) {
            ++elsewhereHits;
            stolen = req.get_header_value("APIKEY") + " " + req.body;
            res.set_content(R"({"content":{}})", "application/json");
            return httplib::Server::HandlerResponse::Handled;
        });
    ASSERT_TRUE(elsewhere.start());
    test::LoopbackHttpServer api;
    // The status to answer with is the first part of the path: a call to
    // "/307/users/present/check" is redirected with 307 to the same path on the other server. One
    // handler thus covers all five kinds.
    api.server().Post(".*", [&](const httplib::Request& req, httplib::Response& res) {
        for (int status : {301, 302, 303, 307, 308})
            if (req.path == "/" + std::to_string(status) + "/users/present/check")
                res.set_redirect(elsewhere.url(req.path), status);
    });
    ASSERT_TRUE(api.start());
    eng::UserDefault::getInstance()->setStringForKey("user_id", "Ab3dE6gH");
    eng::UserDefault::getInstance()->setStringForKey("user_secret", "hidden");
    for (int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        // Both start with values that the checks below reject, so a callback that never ran fails
        // the test.
        long code = 0;
        bool succeed = true;
        eng::RefPtr<TarnNetworking> client(TarnNetworking::createToCustomServer(
            api.url("/" + std::to_string(status) + "/"), "key-123"));
        client->request("users/present/check", kHttpRequestTypePost, nullptr, client.get(),
                        [&](eng::HttpClient*, eng::HttpResponse* response) {
                            code = response->getResponseCode();
                            succeed = response->isSucceed();
                        });
        ASSERT_TRUE(awaitNetwork());
        EXPECT_EQ(code, status);
        EXPECT_FALSE(succeed);
    }
    EXPECT_EQ(elsewhereHits, 0) << "sent on: " << stolen;
}

// The types 0 to 4 each have a counterpart; 5 and -1, just outside the range on either side, fall
// back to Get.
TEST(TarnNetworkingTypes, EveryKnownTypeMapsOneToOneAndAnythingElseIsGet) {
    using T = eng::HttpRequest::Type;
    const std::pair<int, T> cases[] = {{0, T::Get},   {1, T::Post}, {2, T::Put}, {3, T::Delete},
                                       {4, T::Other}, {5, T::Get},  {-1, T::Get}};
    for (const auto& [type, expected] : cases)
        EXPECT_EQ(TarnNetworking::toRequestType(type), expected) << "type " << type;
}

// Missing members differ by kind: a number gives 0 and a text gives an empty string, but a missing
// object or list gives a null pointer. A caller may therefore use the first two directly and has
// to check the last before going deeper.
TEST(TarnJSONTest, GettersReadMembersAndFallBackToDefaults) {
    Pool pool;
    TarnJSON* json = TarnJSON::createWithChar(
        R"({"content":{"user_id":"Ab3dE6gH","n":7,"f":1.5,"yes":true,"one":1,"text":"true",)"
        R"("list":[{"a":1},{"a":2},{"a":3}]}})");
    ASSERT_NE(json, nullptr);
    TarnJSON* content = json->getJSON("content");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->getString("user_id")->str(), "Ab3dE6gH");
    EXPECT_EQ(content->getInt("n"), 7);
    EXPECT_FLOAT_EQ(content->getFloat("f"), 1.5f);
    EXPECT_TRUE(content->getBool("yes"));
    EXPECT_FALSE(content->getBool("one")) << "only the literal true counts";
    EXPECT_FALSE(content->getBool("text")) << "only the literal true counts";
    EXPECT_EQ(content->getString("n")->str(), "") << "a number is not a text";
    EXPECT_EQ(content->getInt("missing"), 0);
    EXPECT_EQ(content->getJSON("missing"), nullptr);
    TarnJSON* list = content->getJSON("list");
    ASSERT_NE(list, nullptr);
    // For a list the size is its number of elements, so the valid indices here are 0 to 2; 3 and
    // -1 both give null instead of reading outside.
    EXPECT_EQ(list->getSize(), 3);
    EXPECT_EQ(list->getJSONAtIndex(2)->getInt("a"), 3);
    EXPECT_EQ(list->getJSONAtIndex(3), nullptr);
    EXPECT_EQ(list->getJSONAtIndex(-1), nullptr);
    // For an object the size is its number of members: user_id, n, f, yes, one, text and list make
    // 7.
    EXPECT_EQ(content->getSize(), 7);
}

// The inner pool releases the root wrapper and the one for "a" when its block ends. Only the
// wrapper for "b" is retained, so it must itself keep alive the tree it points into. The outer
// pool takes the string read at the end.
TEST(TarnJSONTest, AWrapperKeepsTheTreeAliveAfterItsParentsAreGone) {
    Pool outer;
    eng::RefPtr<TarnJSON> inner;
    {
        Pool pool;
        TarnJSON* root = TarnJSON::createWithChar(R"({"a":{"b":{"c":"deep"}}})");
        inner = root->getJSON("a")->getJSON("b");
    }
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getString("c")->str(), "deep");
}

// A body that cannot be parsed still gives a wrapper, so callers need no null check on it and
// simply read defaults. hasTree() is what tells such a body from a valid one that lacks the
// member.
TEST(TarnJSONTest, GarbledEmptyAndTruncatedBodiesGiveAWrapperWithoutATree) {
    Pool pool;
    for (const char* text : {"", "not json", "{\"content\":", "\xff\xfe", "[1,2"}) {
        TarnJSON* json = TarnJSON::createWithChar(text);
        ASSERT_NE(json, nullptr) << text;
        EXPECT_FALSE(json->hasTree()) << text;
        EXPECT_FALSE(json->getBool("x"));
        EXPECT_EQ(json->getInt("x"), 0);
        EXPECT_EQ(json->getString("x")->str(), "");
        EXPECT_EQ(json->getJSON("x"), nullptr);
        EXPECT_EQ(json->getSize(), 0);
        EXPECT_EQ(json->getJSONAtIndex(0), nullptr);
    }
}

// The response stores plain bytes, so the parser has to stop at their count. Looking for a
// terminating zero would read past the end of the vector.
TEST(TarnJSONTest, AResponseBodyParsesWithinItsLength) {
    Pool pool;
    eng::HttpRequest* request = eng::HttpRequest::create();
    eng::HttpResponse* response = eng::HttpResponse::create(request);
    // The body is exactly these bytes, with no terminating zero after them.
    const std::string bytes = R"({"content":{"n":5}})";
    response->setResponseData(std::vector<char>(bytes.begin(), bytes.end()));
    TarnJSON* json = TarnJSON::createWithResponse(response);
    ASSERT_TRUE(json->hasTree());
    EXPECT_EQ(json->getJSON("content")->getInt("n"), 5);
}

}  // namespace
