/*
 * Turns each request into plain data that a worker thread can run, and the worker's outcome back
 * into a callback on the sender's side. send() copies the request into a Job under a fresh id,
 * workerLoop() runs jobs as Transfers on one curl multi handle and queues a Result, and
 * dispatchResponses() uses the id to find the request again in inFlight_. mutex_ guards both
 * queues, while inFlight_ needs no lock because the worker only carries the id. The multi handle
 * exists once ready_ is set, so callers wait for that before using it, and stop() joins the worker
 * before freeing it.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace eng {

// What the worker needs to run one request: plain data, no reference-counted objects, so the
// worker never touches a reference count.
struct HttpClient::Job {
    uint64_t id = 0;
    HttpRequest::Type type = HttpRequest::Type::Get;
    std::string method;  // for Type::Other
    std::string url;
    std::vector<std::string> headers;
    // Owned copy that must live as long as the transfer: setMethod() gives curl a pointer into it,
    // not a copy.
    std::vector<char> body;
    bool followRedirects = true;
    // Copied at send, so a later setLimits() does not change a job that is already queued.
    Limits limits;
};

// The outcome on its way from the worker to dispatchResponses(). It starts out as a failure with
// code 0, so a request that never reached a server only needs its error text filled in.
struct HttpClient::Result {
    uint64_t id = 0;
    bool succeed = false;
    long code = 0;
    std::vector<char> body;
    std::string header;
    std::string error;
};

namespace {

// One running transfer on the worker.
struct Transfer {
    std::unique_ptr<HttpClient::Job> job;
    std::unique_ptr<HttpClient::Result> result;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    // curl writes here while the transfer runs, and the callbacks receive the Transfer's address,
    // so a Transfer must stay at one place in memory until its handle is gone.
    char errorText[CURL_ERROR_SIZE] = {};
    bool tooLarge = false;

    // The easy handle goes first because it still points at the header list. The job's strings and
    // body are members, so they outlive both calls.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

// Called once per received piece, so the limit is checked against the running total. With a limit
// of 10 bytes and 8 stored, a piece of 2 is kept, while a piece of 3 makes 11 and aborts.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    auto& body = transfer->result->body;
    if (body.size() + bytes > transfer->job->limits.maxResponseBytes) {
        transfer->tooLarge = true;
        return 0;  // aborts the transfer with CURLE_WRITE_ERROR
    }
    body.insert(body.end(), data, data + bytes);
    return bytes;
}

// Keeps up to 256 KiB of header text. A line that would pass that is left out whole, yet its full
// size is returned, because a smaller number would make curl abort the transfer.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    auto& header = transfer->result->header;
    if (header.size() + bytes <= 256u * 1024u) header.append(data, bytes);
    return bytes;
}

// The name goes into the request line as it is, so only HTTP token characters pass: "PURGE" does,
// "GET /x" fails on the space. The lambda takes unsigned char because isalnum is undefined for
// negative values.
bool isMethodToken(const std::string& method) {
    if (method.empty()) return false;
    return std::all_of(method.begin(), method.end(), [](unsigned char c) {
        return std::isalnum(c) || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
    });
}

// Why a request cannot be sent as it is, or empty when it can.
std::string validate(const HttpRequest& request) {
    if (request.getUrl().empty()) return "the request has no URL";
    for (const std::string& line : request.getHeaders()) {
        // curl sends each line as given, so a line break inside one would start another header.
        if (line.find_first_of("\r\n") != std::string::npos)
            return "header line holds a line break: " + line.substr(0, line.find_first_of("\r\n"));
    }
    if (request.getRequestType() == HttpRequest::Type::Other &&
        !isMethodToken(request.getCustomMethod()))
        return "request type Other needs a method name (setCustomMethod), got \"" +
               request.getCustomMethod() + "\"";
    return {};
}

// Passing POSTFIELDS also turns the handle into a POST, which is why Put and Delete then name
// their own verb through CUSTOMREQUEST.
void setMethod(Transfer& t) {
    const auto& job = *t.job;
    // data() of an empty vector may be null, and with null fields curl would ask a read callback
    // for the body instead.
    const char* body = job.body.empty() ? "" : job.body.data();
    auto sendBody = [&] {
        curl_easy_setopt(t.easy, CURLOPT_POSTFIELDS, body);
        // The explicit size lets a body contain zero bytes; without it curl would measure the body
        // with strlen.
        curl_easy_setopt(t.easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(job.body.size()));
    };
    switch (job.type) {
        case HttpRequest::Type::Get:
            curl_easy_setopt(t.easy, CURLOPT_HTTPGET, 1L);
            break;
        case HttpRequest::Type::Post:
            sendBody();
            break;
        case HttpRequest::Type::Put:
            sendBody();
            curl_easy_setopt(t.easy, CURLOPT_CUSTOMREQUEST, "PUT");
            break;
        case HttpRequest::Type::Delete:
            // Without this test a Delete with no body would still go through the POST path and
            // announce an empty one.
            if (!job.body.empty()) sendBody();
            curl_easy_setopt(t.easy, CURLOPT_CUSTOMREQUEST, "DELETE");
            break;
        case HttpRequest::Type::Other:
            // HEAD has to use NOBODY: as a mere custom verb, curl would wait for the body that the
            // response's Content-Length announces. Any body set on the request is not sent.
            if (job.method == "HEAD") {
                curl_easy_setopt(t.easy, CURLOPT_NOBODY, 1L);
            } else {
                if (!job.body.empty()) sendBody();
                curl_easy_setopt(t.easy, CURLOPT_CUSTOMREQUEST, job.method.c_str());
            }
            break;
    }
}

bool configure(Transfer& t) {
    t.easy = curl_easy_init();
    if (!t.easy) return false;
    const auto& job = *t.job;
    const auto& limits = job.limits;
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
    // Signals cannot interrupt a worker thread safely (name resolution would otherwise use
    // SIGALRM for its time-out).
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(limits.connectTimeout.count()));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.requestTimeout.count()));
    // These two work as a pair: with the defaults, a transfer that stays below 1 byte per second
    // for 20 seconds is aborted, well before the 30 second total.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytes);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.lowSpeedTime.count()));
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, job.followRedirects ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, limits.maxRedirects);
    // Only web requests: no file://, no other protocol reached through a URL or a redirect.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Embervale");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    for (const std::string& line : job.headers)
        t.headers = curl_slist_append(t.headers, line.c_str());
    // Send bodies at once instead of waiting for a "100 Continue" some servers never send.
    t.headers = curl_slist_append(t.headers, "Expect:");
    // curl keeps this pointer without copying the list, so the Transfer holds the list until its
    // handle is cleaned up.
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    setMethod(t);
    return true;
}

// Fills the Result from curl's final code. It must run while the easy handle still exists, since
// the HTTP status is read from it.
void finish(Transfer& t, CURLcode code) {
    HttpClient::Result& r = *t.result;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.code);
    if (code != CURLE_OK) {
        r.succeed = false;
        // Checked first because curl only knows that the write callback refused data, and its own
        // message would hide the size limit.
        if (t.tooLarge) {
            r.error = "response body larger than " +
                      std::to_string(t.job->limits.maxResponseBytes) + " bytes";
        } else {
            r.error = t.errorText[0] ? t.errorText : curl_easy_strerror(code);
        }
    } else if (r.code < 200 || r.code > 299) {
        // Only 200 to 299 counts as success: 204 passes, 404 fails, and so does a 302 when
        // redirects are not followed. The body and headers received stay in the Result either way.
        r.succeed = false;
        r.error = "HTTP status " + std::to_string(r.code);
    } else {
        r.succeed = true;
    }
    if (!r.succeed) ENG_LOGD("HTTP %s failed: %s", t.job->url.c_str(), r.error.c_str());
}

// Shared by all clients in the process, so curl's global set-up runs once however often clients
// start and stop.
std::once_flag gCurlInit;

}  // namespace

// The instance is never deleted, so its destructor does not run at process exit; the worker ends
// only through an explicit stop().
HttpClient* HttpClient::getInstance() {
    static HttpClient* instance = [] {
        auto* client = new HttpClient();
        client->deliverOnFrameStart_ = true;
        return client;
    }();
    return instance;
}

// The hook's lambda owns `alive` and the client keeps just a weak reference. When the Director
// drops the hook the reference expires, which tells the next call to register again; until then
// repeated calls do nothing.
void HttpClient::attachFrameHook() {
    if (!deliverOnFrameStart_ || !frameHookAlive_.expired()) return;
    auto alive = std::make_shared<int>(0);
    frameHookAlive_ = alive;
    frameHookId_ =
        Director::getInstance()->addFrameStartHook([this, alive] { dispatchResponses(); });
}

void HttpClient::detachFrameHook() {
    if (!frameHookAlive_.expired()) Director::getInstance()->removeFrameStartHook(frameHookId_);
    frameHookAlive_.reset();
    frameHookId_ = -1;
}

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() { stop(); }

void HttpClient::start() {
    // Comes before the running check so that a client whose worker is still alive gets its hook
    // back after a Director reset.
    attachFrameHook();
    if (isRunning()) return;
    {
        // Both flags are reset before the thread exists. A ready_ left over from an earlier run
        // would let waitUntilReady() return before the new worker has made its multi handle.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = false;
        ready_ = false;
    }
    // curl and its TLS stack are loaded and set up on the worker, beside the rest of the
    // program's start-up; the first send waits for that.
    worker_ = std::thread([this] {
        std::call_once(gCurlInit, [] {
            curl_global_init(CURL_GLOBAL_DEFAULT);
            // With CURLOPT_NOSIGNAL libcurl leaves SIGPIPE alone, and a peer that hangs up while
            // TLS writes would otherwise end the process.
            std::signal(SIGPIPE, SIG_IGN);
        });
        CURLM* multi = curl_multi_init();
        if (!multi) ENG_LOGE("HTTP client: curl_multi_init failed; requests will fail");
        {
            // ready_ is set even when multi is null, otherwise waiters would block forever; they
            // tell failure from success by multi_.
            std::lock_guard<std::mutex> lock(mutex_);
            multi_ = multi;
            ready_ = true;
        }
        readyChanged_.notify_all();
        if (multi) workerLoop();
    });
}

// The running check must come first: with no worker, nothing would ever set ready_.
bool HttpClient::waitUntilSetUp() { return isRunning() && waitUntilReady(); }

bool HttpClient::waitUntilReady() {
    std::unique_lock<std::mutex> lock(mutex_);
    readyChanged_.wait(lock, [this] { return ready_; });
    return multi_ != nullptr;
}

void HttpClient::stop() {
    if (isRunning()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            jobs_.clear();
        }
        // The worker may be sleeping in curl_multi_poll for up to a second; the wake-up makes it
        // see stopping_ at once. Waiting for ready_ comes first because multi_ is not set before
        // that.
        if (waitUntilReady()) curl_multi_wakeup(static_cast<CURLM*>(multi_));
        worker_.join();
    }
    // Only after the join, when the worker has taken its easy handles off and no longer uses the
    // multi handle.
    if (multi_) {
        curl_multi_cleanup(static_cast<CURLM*>(multi_));
        multi_ = nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        results_.clear();
        jobs_.clear();
    }
    detachFrameHook();
    // Dropping these releases each request and, with it, the target it kept alive.
    std::map<uint64_t, InFlight> dropped;
    // The swap empties inFlight_ before any reference is released, so a destructor that runs at
    // the end of this function finds no pending requests here.
    dropped.swap(inFlight_);
}

void HttpClient::setMaxConcurrentTransfers(int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Zero and negative counts become 1. Lowering the number stops no running transfer; the worker
    // just starts no new one until enough have finished.
    maxConcurrent_ = std::max(1, count);
}

// A request that cannot be sent still gets a Result in the queue, so its callback runs from a
// later dispatchResponses() and not from inside this call.
void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    start();
    const uint64_t id = nextId_++;
    // Registered before a Result can be queued, since dispatchResponses() skips ids it does not
    // find here.
    inFlight_[id] = {RefPtr<HttpRequest>(request), Director::getInstance()->getFramesBegun()};

    const std::string problem = validate(*request);
    const bool ready = waitUntilReady();
    // A worker that could not set curl up has ended; the next send starts it again.
    if (!ready) worker_.join();
    if (!problem.empty() || !ready) {
        auto result = std::make_unique<Result>();
        result->id = id;
        result->error = problem.empty() ? "the HTTP client could not start" : problem;
        ENG_LOGW("HTTP request to %s not sent: %s", request->getUrl().c_str(),
                 result->error.c_str());
        std::lock_guard<std::mutex> lock(mutex_);
        results_.push_back(std::move(result));
        resultReady_.notify_all();
        return;
    }

    auto job = std::make_unique<Job>();
    job->id = id;
    job->type = request->getRequestType();
    job->method = request->getCustomMethod();
    job->url = request->getUrl();
    job->headers = request->getHeaders();
    job->body = request->getRequestData();
    job->followRedirects = request->getFollowRedirects();
    job->limits = limits_;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    // Comes after the push so the woken worker finds the job. If the worker is not polling at this
    // moment, its next poll returns at once.
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

size_t HttpClient::dispatchResponses() {
    std::deque<std::unique_ptr<Result>> batch;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Most frames have no answer to hand out; they make no lists for none.
        if (results_.empty()) return 0;
        // Taking the whole queue lets callbacks run without the lock, so they can call send(),
        // which locks it too.
        batch.swap(results_);
    }
    // Puts finished results 3, 1, 2 in the order 1, 2, 3. It orders only what has arrived: if 1 is
    // still running, 2 is delivered now and 1 in a later call.
    std::stable_sort(batch.begin(), batch.end(),
                     [](const auto& a, const auto& b) { return a->id < b->id; });
    if (deliverOnFrameStart_) {
        // Answers to requests of this very frame wait for the next one, in their order.
        const uint64_t frame = Director::getInstance()->getFramesBegun();
        std::deque<std::unique_ptr<Result>> later;
        std::erase_if(batch, [&](std::unique_ptr<Result>& result) {
            auto it = inFlight_.find(result->id);
            // A request sent in frame 7 is held back while the frame is 7 and delivered from frame
            // 8 on. Ids that stop() has dropped stay in the batch and are skipped below.
            if (it == inFlight_.end() || it->second.sentInFrame < frame) return false;
            later.push_back(std::move(result));
            return true;
        });
        if (!later.empty()) {
            std::lock_guard<std::mutex> lock(mutex_);
            // Pushing to the front in reverse keeps the order: for 4 and 5, first 5 goes in, then
            // 4, ahead of anything the worker queued meanwhile.
            for (auto it = later.rbegin(); it != later.rend(); ++it)
                results_.push_front(std::move(*it));
        }
    }
    size_t delivered = 0;
    for (auto& result : batch) {
        auto it = inFlight_.find(result->id);
        if (it == inFlight_.end()) continue;  // dropped by stop() from an earlier callback
        RefPtr<HttpRequest> request = it->second.request;
        // Erased before the callback, which may call send() or stop() and change the map; the
        // local reference keeps the request alive meanwhile.
        inFlight_.erase(it);

        auto* raw = new HttpResponse();
        raw->init(request.get());
        RefPtr<HttpResponse> response(raw);
        raw->release();
        response->setSucceed(result->succeed);
        response->setResponseCode(result->code);
        response->setResponseData(std::move(result->body));
        response->setResponseHeader(std::move(result->header));
        response->setErrorBuffer(std::move(result->error));

        HttpRequest::Callback callback = request->getCallback();
        // Holds the target until this round of the loop ends, even if the callback or clearing it
        // releases the other references.
        RefPtr<Ref> target = request->getTarget();
        if (callback) callback(this, response.get());
        request->clearResponseCallback();
        ++delivered;
    }
    return delivered;
}

bool HttpClient::waitForResponses(size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Only counts the queue and takes nothing out. On a time-out the condition is tested once
    // more, so results that arrived at the last moment still give true.
    return resultReady_.wait_for(lock, timeout, [this, count] { return results_.size() >= count; });
}

bool HttpClient::waitForAllResponses(std::chrono::milliseconds timeout) {
    const size_t pending = inFlight_.size();
    if (pending == 0) return true;
    // Every queued result belongs to a request still in flight (stop() drops both together).
    return waitForResponses(pending, timeout);
}

void HttpClient::workerLoop() {
    CURLM* multi = static_cast<CURLM*>(multi_);
    // Owns the running transfers by easy handle, which is how a curl message leads back to its job
    // and Result.
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    auto publish = [this](std::unique_ptr<Result> result) {
        std::lock_guard<std::mutex> lock(mutex_);
        results_.push_back(std::move(result));
        resultReady_.notify_all();
    };

    for (;;) {
        std::vector<std::unique_ptr<Job>> starting;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) break;
            // Jobs being started count against the limit too: with a limit of 6, 4 active and 5
            // queued, 2 start and 3 stay queued.
            while (!jobs_.empty() &&
                   active.size() + starting.size() < static_cast<size_t>(maxConcurrent_)) {
                starting.push_back(std::move(jobs_.front()));
                jobs_.pop_front();
            }
        }
        for (auto& job : starting) {
            auto transfer = std::make_unique<Transfer>();
            transfer->result = std::make_unique<Result>();
            transfer->result->id = job->id;
            transfer->job = std::move(job);
            // On failure the Result is published at once, and the Transfer's destructor frees
            // whatever configure() had already made.
            if (!configure(*transfer) || curl_multi_add_handle(multi, transfer->easy) != CURLM_OK) {
                transfer->result->error = "could not set up a transfer for " + transfer->job->url;
                publish(std::move(transfer->result));
                continue;
            }
            CURL* easy = transfer->easy;
            active[easy] = std::move(transfer);
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        bool finishedAny = false;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            // Handle and code are copied out first, because the message is no longer valid once
            // its handle is removed from the multi handle.
            CURL* easy = message->easy_handle;
            const CURLcode code = message->data.result;
            auto it = active.find(easy);
            if (it == active.end()) continue;
            finish(*it->second, code);
            // The handle must leave the multi handle before erase() destroys the Transfer and
            // cleans it up. After this no callback can reach the Result that is moved out next.
            curl_multi_remove_handle(multi, easy);
            publish(std::move(it->second->result));
            active.erase(it);
            finishedAny = true;
        }
        // A finished transfer frees a place for a queued job: take it before waiting.
        if (!finishedAny) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    // Reached on stop: transfers still running are dropped without a Result, and stop() then drops
    // their requests as well.
    for (auto& [easy, transfer] : active) curl_multi_remove_handle(multi, easy);
    active.clear();
}

}  // namespace eng
