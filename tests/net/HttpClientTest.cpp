// HttpClient against a real HTTP server on loopback: answers, failures, time-outs, large
// bodies, ordering, lifetime of targets and delivery on the main thread only.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/LazyLibrary.h"
#include "engine/net/HttpClient.h"
#include "support/LoopbackHttpServer.h"

using namespace std::chrono_literals;
using eng::HttpClient;
using eng::HttpRequest;
using eng::HttpResponse;

namespace {

// A copy of what the callback saw, so that a test can look at it after the dispatch. The code
// starts at -1 because 0 is a real result: a request that failed without an HTTP status.
struct Delivered {
    bool succeed = false;
    long code = -1;
    std::string body;
    std::string error;
    std::string tag;
    std::thread::id thread;
};

// A handler that holds its answer until the test opens the gate.
class Gate {
public:
    // Reports its arrival before it blocks, so that waitForWaiter() can tell that a request has
    // reached the handler.
    void wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        // The condition is checked again at each wake-up, because arrivals and the opening share
        // one condition variable. The gate never closes again: once it is open, later waits pass
        // straight through.
        changed_.wait(lock, [this] { return open_; });
    }
    void waitForWaiter() {
        std::unique_lock<std::mutex> lock(mutex_);
        // Gives up after 10 seconds without reporting it, and leaves the failure to the checks
        // that follow in the test. The count never goes down, so after a first arrival this
        // returns at once.
        changed_.wait_for(lock, 10s, [this] { return waiting_ > 0; });
    }
    void open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_ = 0;
    bool open_ = false;
};

// The client transfers in the background and hands its results over in dispatchResponses() on the
// test's thread. The usual path is makeRequest(), send() and deliver(), with the results collected
// in delivered_; fetch() does all three for one request.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = server_.server();
        // Puts the request header into the body, so a test can see that the header arrived.
        s.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("hello " + req.get_header_value("APIKEY"), "text/plain");
        });
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + ":" + req.body, "application/octet-stream");
        };
        s.Post("/echo", echo);
        s.Put("/echo", echo);
        s.Delete("/echo", echo);
        s.Patch("/echo", echo);
        // Answers with the status named in the path and a body, so that tests can see whether a
        // failure keeps both.
        s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("{\"error_message\":\"refused\"}", "application/json");
        });
        // The number counts the redirects still to come: /redirect/2 leads to /redirect/1, then to
        // /redirect/0, which answers "arrived".
        s.Get(R"(/redirect/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const int left = std::stoi(req.matches[1]);
            if (left == 0) {
                res.set_content("arrived", "text/plain");
            } else {
                res.set_redirect("/redirect/" + std::to_string(left - 1));
            }
        });
        s.Get(R"(/number/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.matches[1].str(), "text/plain");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(bigBody(), "application/octet-stream");
        });
        // Keeps its handler blocked until the gate opens, so a test decides when, or whether, the
        // answer comes.
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            stall_.wait();
            res.set_content("too late", "text/plain");
        });
        ASSERT_TRUE(server_.start());
        client_.start();
    }

    void TearDown() override {
        // The gate has to open first: a handler still blocked in it would keep the server from
        // finishing.
        stall_.open();
        client_.stop();
        server_.stop();
        eng::AutoreleasePool::current().drain();
    }

    static const std::string& bigBody() {
        // The server's handler and the test both ask for this body from different threads. A
        // static local is set up exactly once even then, and both get the same bytes.
        static const std::string body = [] {
            std::string b(5 * 1024 * 1024, '\0');
            // Neighbouring stretches differ, so a lost, doubled or swapped piece would show. For
            // example, i = 1 gives 7919 >> 3 = 989, stored as the byte 221.
            for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>((i * 7919u) >> 3);
            return b;
        }();
        return body;
    }

    HttpRequest* makeRequest(const std::string& url,
                             HttpRequest::Type type = HttpRequest::Type::Get) {
        HttpRequest* request = HttpRequest::create();
        request->setUrl(url);
        request->setRequestType(type);
        // The URL serves as the tag unless a test sets another one; that tells the answers apart
        // when several are under way.
        request->setTag(url);
        // The callback captures the fixture and there is no target to keep alive, so the client
        // must be stopped before the fixture goes; TearDown does that.
        request->setResponseCallback(nullptr, [this](HttpClient* client, HttpResponse* response) {
            EXPECT_EQ(client, &client_);
            EXPECT_TRUE(inDispatch_) << "callback ran outside dispatchResponses";
            Delivered d;
            d.succeed = response->isSucceed();
            d.code = response->getResponseCode();
            d.body = response->getResponseDataString();
            d.error = response->getErrorBuffer();
            d.tag = response->getHttpRequest()->getTag();
            d.thread = std::this_thread::get_id();
            delivered_.push_back(d);
        });
        return request;
    }

    // Dispatches until `count` responses have been delivered (or 20 s of real time passed).
    void deliver(size_t count) {
        // The count is the total since delivered_ was last empty, not the number of new responses,
        // which is why callers pass delivered_.size() + 1.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (delivered_.size() < count && std::chrono::steady_clock::now() < deadline) {
            client_.waitForResponses(1, 100ms);
            // The flag is up just around the dispatch, so a callback run from send() or from the
            // wait is caught by the check in makeRequest().
            inDispatch_ = true;
            client_.dispatchResponses();
            inDispatch_ = false;
        }
        // A fatal assertion leaves this function alone and the calling test goes on, so callers
        // check delivered_ themselves before they use its last element.
        ASSERT_EQ(delivered_.size(), count);
    }

    Delivered fetch(const std::string& url, HttpRequest::Type type = HttpRequest::Type::Get) {
        client_.send(makeRequest(url, type));
        deliver(delivered_.size() + 1);
        return delivered_.empty() ? Delivered{} : delivered_.back();
    }

    test::LoopbackHttpServer server_;
    HttpClient client_;
    Gate stall_;
    std::vector<Delivered> delivered_;
    bool inDispatch_ = false;
};

TEST_F(HttpClientTest, GetDeliversStatusBodyAndTagAndSendsHeaders) {
    HttpRequest* request = makeRequest(server_.url("/hello"));
    request->setHeaders({"APIKEY: k3y"});
    request->setTag("greeting");
    client_.send(request);
    deliver(1);
    const Delivered& d = delivered_[0];
    EXPECT_TRUE(d.succeed);
    EXPECT_EQ(d.code, 200);
    EXPECT_EQ(d.body, "hello k3y");
    EXPECT_EQ(d.error, "");
    EXPECT_EQ(d.tag, "greeting");
    EXPECT_EQ(d.thread, std::this_thread::get_id());
}

TEST_F(HttpClientTest, EachRequestTypeSendsItsMethodAndBodyBytes) {
    // The length is given because the constructor would otherwise stop at the zero byte after 6 of
    // the 10 bytes.
    const std::string body("a=1&b=\0x&c", 10);  // an embedded zero byte must survive
    struct Case {
        HttpRequest::Type type;
        const char* custom;
        const char* method;
    };
    // Type::Other takes its method name from setCustomMethod(); the other types bring their own
    // and leave it empty.
    const Case cases[] = {
        {HttpRequest::Type::Post, "", "POST"},
        {HttpRequest::Type::Put, "", "PUT"},
        {HttpRequest::Type::Delete, "", "DELETE"},
        {HttpRequest::Type::Other, "PATCH", "PATCH"},
    };
    for (const Case& c : cases) {
        HttpRequest* request = makeRequest(server_.url("/echo"), c.type);
        request->setCustomMethod(c.custom);
        request->setRequestData(body.data(), body.size());
        client_.send(request);
        deliver(delivered_.size() + 1);
        ASSERT_FALSE(delivered_.empty());
        EXPECT_TRUE(delivered_.back().succeed) << c.method << ": " << delivered_.back().error;
        EXPECT_EQ(delivered_.back().body, std::string(c.method) + ":" + body) << c.method;
    }
}

TEST_F(HttpClientTest, ServerErrorsFailButKeepStatusAndBody) {
    for (int status : {404, 500, 503}) {
        const Delivered d = fetch(server_.url("/status/" + std::to_string(status)));
        EXPECT_FALSE(d.succeed) << status;
        EXPECT_EQ(d.code, status);
        EXPECT_EQ(d.body, "{\"error_message\":\"refused\"}");
        // The transfer itself went well here, so the error text is made from the status.
        EXPECT_EQ(d.error, "HTTP status " + std::to_string(status));
    }
}

TEST_F(HttpClientTest, RefusedConnectionFailsWithoutStatus) {
    const int port = test::LoopbackHttpServer::unusedPort();
    ASSERT_GT(port, 0);
    const Delivered d = fetch("http://127.0.0.1:" + std::to_string(port) + "/x");
    EXPECT_FALSE(d.succeed);
    // No HTTP answer came, so there is no status, unlike the failures with 404 or 500.
    EXPECT_EQ(d.code, 0);
    // The first letter is left out so that the check does not depend on its case; the later checks
    // for "imed out", "edirect" and "rotocol" do the same.
    EXPECT_NE(d.error.find("onnect"), std::string::npos) << d.error;
    EXPECT_TRUE(d.body.empty());
}

TEST_F(HttpClientTest, StalledServerTimesOutWithoutHoldingUpOtherRequests) {
    // Set before sending, and short so that the test does not have to sit out a long time-out.
    client_.setTimeoutForRead(400ms);
    client_.send(makeRequest(server_.url("/stall")));
    // Once the handler is blocked the first transfer is surely under way, so the next request has
    // to be served beside it.
    stall_.waitForWaiter();
    client_.send(makeRequest(server_.url("/hello")));
    deliver(2);
    EXPECT_EQ(delivered_[0].tag, server_.url("/hello"));
    EXPECT_TRUE(delivered_[0].succeed);
    EXPECT_EQ(delivered_[1].tag, server_.url("/stall"));
    EXPECT_FALSE(delivered_[1].succeed);
    EXPECT_EQ(delivered_[1].code, 0);
    EXPECT_NE(delivered_[1].error.find("imed out"), std::string::npos) << delivered_[1].error;
}

TEST_F(HttpClientTest, FiveMegabyteBodyArrivesIntactAndTheSizeCapRefusesIt) {
    const Delivered whole = fetch(server_.url("/big"));
    ASSERT_TRUE(whole.succeed) << whole.error;
    EXPECT_EQ(whole.body.size(), bigBody().size());
    // Compared inside EXPECT_TRUE so that a failure does not print five megabytes twice.
    EXPECT_TRUE(whole.body == bigBody());

    // The limits are read first and one field is changed, so the others keep their values. 1024 *
    // 1024 is the 1048576 in the error text, well below the 5242880 bytes the server sends.
    HttpClient::Limits limits = client_.getLimits();
    limits.maxResponseBytes = 1024 * 1024;
    client_.setLimits(limits);
    const Delivered capped = fetch(server_.url("/big"));
    EXPECT_FALSE(capped.succeed);
    EXPECT_EQ(capped.error, "response body larger than 1048576 bytes");
}

TEST_F(HttpClientTest, ManyRequestsInFlightAreEachDeliveredOnce) {
    const int count = 40;
    for (int i = 0; i < count; ++i)
        client_.send(makeRequest(server_.url("/number/" + std::to_string(i))));
    // Nothing has been dispatched yet, so all 40 still count, including those the server has
    // already answered: a request is pending until its delivery.
    EXPECT_EQ(client_.pendingCount(), static_cast<size_t>(count));
    deliver(count);
    std::vector<int> seen(count, 0);
    for (const Delivered& d : delivered_) {
        ASSERT_TRUE(d.succeed) << d.error;
        // The body names the number that was asked for, so comparing it with the tag shows that no
        // answer went to another request.
        EXPECT_EQ(d.tag, server_.url("/number/" + d.body));
        // at() throws for a number outside 0 to 39. A vector of ones at the end means that none
        // was lost and none came twice.
        ++seen.at(std::stoi(d.body));
    }
    EXPECT_EQ(seen, std::vector<int>(count, 1));
    EXPECT_EQ(client_.pendingCount(), 0u);
}

TEST_F(HttpClientTest, ResponsesAreDeliveredInTheOrderTheyWereSent) {
    // One transfer at a time: arrival order is the order of sending.
    client_.setMaxConcurrentTransfers(1);
    for (int i = 0; i < 15; ++i)
        client_.send(makeRequest(server_.url("/number/" + std::to_string(i))));
    deliver(15);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(delivered_[i].body, std::to_string(i));

    // Side by side: the answer held back by the server arrives last, but both wait for the
    // same dispatch and are delivered in the order of sending, whatever the threads' timing.
    client_.setMaxConcurrentTransfers(6);
    delivered_.clear();
    client_.send(makeRequest(server_.url("/stall")));
    stall_.waitForWaiter();
    client_.send(makeRequest(server_.url("/number/7")));
    // Waits until the second answer is in before the gate opens, so that the later request is
    // certain to finish first.
    ASSERT_TRUE(client_.waitForResponses(1, 20s));
    stall_.open();
    ASSERT_TRUE(client_.waitForResponses(2, 20s));
    // The dispatch is called directly here and not through deliver(), so the flag the callbacks
    // check has to be set by hand. Both answers must come out of this one call, because the order
    // of sending holds among responses that are waiting together.
    inDispatch_ = true;
    EXPECT_EQ(client_.dispatchResponses(), 2u);
    inDispatch_ = false;
    ASSERT_EQ(delivered_.size(), 2u);
    EXPECT_EQ(delivered_[0].body, "too late");
    EXPECT_EQ(delivered_[1].body, "7");
}

TEST_F(HttpClientTest, RedirectsAreFollowedUpToFive) {
    // /redirect/5 needs exactly five redirects to arrive; /redirect/6 needs one more than the
    // limit.
    const Delivered five = fetch(server_.url("/redirect/5"));
    EXPECT_TRUE(five.succeed) << five.error;
    EXPECT_EQ(five.body, "arrived");
    const Delivered six = fetch(server_.url("/redirect/6"));
    EXPECT_FALSE(six.succeed);
    EXPECT_NE(six.error.find("edirect"), std::string::npos) << six.error;
}

TEST_F(HttpClientTest, UnsafeOrIncompleteRequestsFailWithoutBeingSent) {
    // Atomic because the handler counts on a server thread while the test reads the number on its
    // own.
    std::atomic<int> hits{0};
    server_.server().Get("/count", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        res.set_content("counted", "text/plain");
    });
    struct Case {
        const char* name;
        std::string url;
        std::vector<std::string> headers;
        HttpRequest::Type type;
        const char* method;
        const char* errorPart;
    };
    // A line break in a header value would end that header and start a second one, and a space in
    // a method name would slip a target of its own into the request line. The last two cases have
    // a URL that is not HTTP and no URL at all.
    const Case cases[] = {
        {"header smuggling",
         server_.url("/count"),
         {"APIKEY: a\r\nX-Evil: 1"},
         HttpRequest::Type::Get,
         "",
         "line break"},
        {"other without method",
         server_.url("/count"),
         {},
         HttpRequest::Type::Other,
         "",
         "needs a method name"},
        {"method with space",
         server_.url("/count"),
         {},
         HttpRequest::Type::Other,
         "GET /x",
         "needs a method name"},
        {"file url", "file:///etc/passwd", {}, HttpRequest::Type::Get, "", "rotocol"},
        {"empty url", "", {}, HttpRequest::Type::Get, "", "no URL"},
    };
    for (const Case& c : cases) {
        HttpRequest* request = makeRequest(c.url, c.type);
        request->setHeaders(c.headers);
        request->setCustomMethod(c.method);
        client_.send(request);
        // Taken after send() because a refused request fails the same way as others do: through a
        // dispatch, not inside send().
        const size_t before = delivered_.size();
        deliver(before + 1);
        ASSERT_GT(delivered_.size(), before);
        EXPECT_FALSE(delivered_.back().succeed) << c.name;
        EXPECT_EQ(delivered_.back().code, 0) << c.name;
        EXPECT_NE(delivered_.back().error.find(c.errorPart), std::string::npos)
            << c.name << ": " << delivered_.back().error;
    }
    EXPECT_EQ(hits.load(), 0);
}

// The flag lives outside the object, so it can still be read after the object is gone. It has to
// outlive the object, as the destructor writes to it.
class Watched : public eng::Ref {
public:
    explicit Watched(bool* alive) : alive_(alive) { *alive_ = true; }
    ~Watched() override { *alive_ = false; }

private:
    bool* alive_;
};

TEST_F(HttpClientTest, TargetLivesUntilItsResponseIsDeliveredOnTheMainThread) {
    bool alive = false;
    auto* target = new Watched(&alive);
    // Hands the creating reference to the pool. After the pool is drained, the target lives just
    // as long as the request keeps it.
    target->autorelease();
    bool called = false;
    std::thread::id callbackThread;
    // Built by hand because makeRequest() sets a callback without a target.
    HttpRequest* request = HttpRequest::create();
    request->setUrl(server_.url("/hello"));
    request->setResponseCallback(target, [&](HttpClient*, HttpResponse* response) {
        EXPECT_TRUE(alive);
        EXPECT_EQ(response->getHttpRequest()->getTarget(), target);
        called = true;
        callbackThread = std::this_thread::get_id();
    });
    client_.send(request);
    eng::AutoreleasePool::current().drain();  // the frame ends: only the request holds the target
    EXPECT_TRUE(alive);

    ASSERT_TRUE(client_.waitForResponses(1, 20s));
    EXPECT_FALSE(called) << "a response waiting in the queue is not delivered until dispatch";
    EXPECT_TRUE(alive);
    EXPECT_EQ(client_.dispatchResponses(), 1u);
    EXPECT_TRUE(called);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    EXPECT_FALSE(alive) << "the target is let go once its response was delivered";
}

TEST_F(HttpClientTest, StopDropsUndeliveredResponsesAndReleasesTargets) {
    bool alive = false;
    auto* target = new Watched(&alive);
    target->autorelease();
    bool called = false;
    HttpRequest* request = HttpRequest::create();
    request->setUrl(server_.url("/stall"));
    request->setResponseCallback(target, [&](HttpClient*, HttpResponse*) { called = true; });
    client_.send(request);
    eng::AutoreleasePool::current().drain();
    // The request is now in its handler and the gate stays shut, so stop() meets a transfer that
    // is under way and has no answer.
    stall_.waitForWaiter();
    EXPECT_TRUE(alive);

    client_.stop();
    EXPECT_FALSE(client_.isRunning());
    EXPECT_FALSE(alive);
    EXPECT_EQ(client_.pendingCount(), 0u);
    EXPECT_EQ(client_.dispatchResponses(), 0u);
    EXPECT_FALSE(called);

    // Sending again starts a fresh worker.
    const Delivered d = fetch(server_.url("/hello"));
    EXPECT_TRUE(d.succeed) << d.error;
}

// The game's start waits for the set-up so that no frame runs beside curl's loading; a client that
// was never started must not hold that wait up.
TEST_F(HttpClientTest, WaitingForTheSetUpIsOverAtOnceUnlessStartedAndThenCurlIsReady) {
    client_.stop();  // the fixture started it
    EXPECT_FALSE(client_.waitUntilSetUp());
    EXPECT_FALSE(client_.isRunning()) << "waiting does not start the client";

    client_.start();
    EXPECT_TRUE(client_.waitUntilSetUp());
    EXPECT_TRUE(eng::lazy::isOpen(eng::lazy::kCurl));
    EXPECT_TRUE(client_.waitUntilSetUp()) << "a second wait finds it ready";
    const Delivered d = fetch(server_.url("/hello"));
    EXPECT_TRUE(d.succeed) << d.error;

    client_.stop();
    // Stopping takes the readiness back, so the wait says no again, although the set-up had been
    // finished before.
    EXPECT_FALSE(client_.waitUntilSetUp());
}

TEST_F(HttpClientTest, CallbackMaySendTheNextRequest) {
    HttpRequest* first = makeRequest(server_.url("/number/1"));
    // Replaces the recording callback of makeRequest() with one that sends from inside the
    // dispatch. The second request keeps the recording callback, so deliver(2) has to go on
    // dispatching until that answer has come as well.
    first->setResponseCallback(nullptr, [this](HttpClient* client, HttpResponse* response) {
        Delivered d;
        d.body = response->getResponseDataString();
        delivered_.push_back(d);
        client->send(makeRequest(server_.url("/number/2")));
    });
    client_.send(first);
    deliver(2);
    EXPECT_EQ(delivered_[0].body, "1");
    EXPECT_EQ(delivered_[1].body, "2");
}

}  // namespace
