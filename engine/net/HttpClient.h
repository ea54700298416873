#pragma once
// Asynchronous HTTP on libcurl. Requests run on one worker thread (several transfers at once
// through a curl multi handle); finished responses wait in a queue until the main thread calls
// dispatchResponses(), which the Director does at the start of every frame. Callbacks,
// targets and every reference count are touched on the main thread only.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

namespace eng {

class HttpClient {
  public:
    /// Limits copied into every request when it is sent.
    struct Limits {
        std::chrono::milliseconds connectTimeout{10000};
        /// The whole request, from connecting to the last body byte.
        std::chrono::milliseconds requestTimeout{30000};
        /// A transfer slower than lowSpeedBytes per second for lowSpeedTime is aborted.
        long lowSpeedBytes = 1;
        std::chrono::seconds lowSpeedTime{20};
        long maxRedirects = 5;
        /// A body larger than this fails the request instead of filling memory.
        size_t maxResponseBytes = 64u * 1024u * 1024u;
    };

    /// The game's client. It delivers its responses at the start of every Director frame: the
    /// hook is registered on start() and again on send() after a Director::reset() dropped it.
    static HttpClient* getInstance();

    /// A client of its own (tests): delivers only when dispatchResponses() is called.
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Starts the worker thread (and registers dispatchResponses as a frame-start hook of the
    /// Director). send() starts the client when needed; calling start twice is harmless.
    void start();
    /// Cancels what is still running, joins the worker, and drops undelivered responses
    /// together with the references their requests and targets held. Main thread only.
    void stop();
    bool isRunning() const { return worker_.joinable(); }
    /// Blocks until a started client's worker has loaded and set curl up (at once when it has,
    /// or when the client is not running); true when curl is ready. Main thread only.
    bool waitUntilSetUp();

    /// Queues `request` (retained until its response is delivered). Main thread only.
    void send(HttpRequest* request);

    /// Runs the callback of every finished request, in the order the requests were sent
    /// (not the order the worker finished them, which depends on thread timing). Main thread
    /// only. Returns the number delivered. Callbacks may send new requests; those are
    /// delivered by a later call. The game's client (delivering at frame start) never delivers
    /// an answer in the frame that sent its request (a scene entering at the frame's start
    /// may send one before the delivery runs), however fast the server answered.
    size_t dispatchResponses();

    /// Blocks until at least `count` finished responses wait for dispatch or `timeout` has
    /// passed; true when they do. For headless drivers and tests that wait for the network.
    bool waitForResponses(size_t count, std::chrono::milliseconds timeout);

    /// Blocks until every request sent so far has its response (or failure) waiting for
    /// dispatch, or `timeout` has passed; true when all are there. A headless run calls it
    /// before each frame so that an answer is handled at the frame after its request whatever
    /// the wall clock did: the seed, the clock, the script and the server's answers then
    /// decide the run. Main thread only.
    bool waitForAllResponses(std::chrono::milliseconds timeout);

    /// Requests sent whose responses have not been delivered yet.
    size_t pendingCount() const { return inFlight_.size(); }

    void setTimeoutForConnect(std::chrono::milliseconds timeout) {
        limits_.connectTimeout = timeout;
    }
    void setTimeoutForRead(std::chrono::milliseconds timeout) { limits_.requestTimeout = timeout; }
    void setLimits(const Limits& limits) { limits_ = limits; }
    const Limits& getLimits() const { return limits_; }

    /// Transfers run at the same time on the worker (at least 1). Takes effect for requests
    /// started after the call.
    void setMaxConcurrentTransfers(int count);

    struct Job;
    struct Result;

  private:
    void workerLoop();
    /// Waits until the worker has set curl up; true when it could.
    bool waitUntilReady();
    void attachFrameHook();
    void detachFrameHook();

    Limits limits_;
    std::thread worker_;
    void* multi_ = nullptr;  // CURLM*, owned by the client, used by the worker
    // Set by the worker (under mutex_) once it has loaded and set up curl, or failed to.
    bool ready_ = false;
    std::condition_variable readyChanged_;

    // Main thread only: what every in-flight request id stands for.
    struct InFlight {
        RefPtr<HttpRequest> request;
        uint64_t sentInFrame = 0;  // Director::getFramesBegun() at send
    };
    std::map<uint64_t, InFlight> inFlight_;
    uint64_t nextId_ = 1;
    bool deliverOnFrameStart_ = false;
    int frameHookId_ = -1;
    // Owned by the registered hook; expires when the Director drops the hook.
    std::weak_ptr<void> frameHookAlive_;

    // Shared with the worker.
    mutable std::mutex mutex_;
    std::condition_variable resultReady_;
    std::deque<std::unique_ptr<Job>> jobs_;
    std::deque<std::unique_ptr<Result>> results_;
    bool stopping_ = false;
    int maxConcurrent_ = 6;
};

}  // namespace eng
