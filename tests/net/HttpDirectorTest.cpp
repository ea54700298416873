// The game's HttpClient delivers at the start of Director frames, also after a Director reset.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"
#include "support/LoopbackHttpServer.h"

using namespace std::chrono_literals;
using eng::Director;
using eng::HttpClient;
using eng::HttpRequest;
using eng::HttpResponse;

namespace {

// Checks against a loopback server that a finished response waits until a frame runs and is then
// handed over inside mainLoop. sendPing queues a request on the shared client, and its callback
// records the body and the frame count, so a test can tell which frame delivered it. Waiting and
// delivering are separate steps: waitForResponses returns once a response is ready but runs no
// callback.
class HttpDirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.server().Get("/ping", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("pong", "text/plain");
        });
        ASSERT_TRUE(server_.start());
        Director::getInstance()->reset();
    }
    void TearDown() override {
        // The client stops first, since callbacks still queued would hold this fixture's address
        // and the shared client outlives the test.
        HttpClient::getInstance()->stop();
        Director::getInstance()->reset();
        server_.stop();
    }

    void sendPing() {
        HttpRequest* request = HttpRequest::create();
        request->setUrl(server_.url("/ping"));
        request->setResponseCallback(nullptr, [this](HttpClient*, HttpResponse* response) {
            bodies_.push_back(response->getResponseDataString());
            framesAtDelivery_.push_back(Director::getInstance()->getFrameCount());
        });
        HttpClient::getInstance()->send(request);
    }

    test::LoopbackHttpServer server_;
    std::vector<std::string> bodies_;
    std::vector<uint64_t> framesAtDelivery_;
};

TEST_F(HttpDirectorTest, ResponsesArriveAtTheStartOfTheNextFrame) {
    sendPing();
    ASSERT_TRUE(HttpClient::getInstance()->waitForResponses(1, 20s));
    EXPECT_TRUE(bodies_.empty());
    Director::getInstance()->mainLoop(1.0f / 60);
    ASSERT_EQ(bodies_, std::vector<std::string>{"pong"});
    // SetUp's reset put the count back to zero and the loop raises it before delivering, so the
    // first frame reads 1.
    EXPECT_EQ(framesAtDelivery_[0], 1u);

    // A reset drops every frame hook; the next request brings the client's back.
    Director::getInstance()->reset();
    sendPing();
    ASSERT_TRUE(HttpClient::getInstance()->waitForResponses(1, 20s));
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(bodies_.size(), 2u);

    // Once stopped, the client no longer takes part in frames.
    HttpClient::getInstance()->stop();
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(bodies_.size(), 2u);
}

}  // namespace
