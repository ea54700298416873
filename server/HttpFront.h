#pragma once
// The HTTP/1.1 transport of embervale-server: a small fixed pool of threads serving any number
// of connections (Boost.Beast over Asio), with hard limits enforced while a request is read, so
// no client can hold more than a few kilobytes of memory or a connection slot for long:
// - header bytes and header count; body bytes for every transfer encoding, chunked included;
// - a deadline for a whole request from its first byte, and an idle time-out between requests;
// - a connection cap: above it a new connection gets a quick 503 and is closed.
// The application sees each request twice: once its head is read (it may answer then, before
// any body is read, e.g. a wrong key; on a connection thread, so it must be quick), and once
// the body is in (on a call thread).
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

struct HttpLimits {
    std::size_t maxHeaderBytes = 8192;  // request line and header fields together
    std::size_t maxHeaderCount = 64;
    std::size_t maxBodyBytes = 8192;
    /// From a request's first byte until its body is in.
    std::chrono::milliseconds requestDeadline{10000};
    /// How long a kept-alive connection may wait for its next request.
    std::chrono::milliseconds idleTimeout{30000};
    /// Open connections; more get a 503. Lowered at start to what the descriptor limit allows.
    std::size_t maxConnections = 10000;
    /// Threads serving every connection (reading, writing, the head stage).
    int threads = 4;
    /// Threads running whole requests (the store's work, which may wait on the disk), apart
    /// from the connection threads, so a slow call holds up no connection but its own.
    int callThreads = 8;
};

struct HttpRequest {
    std::string method;  // as sent, e.g. "POST"
    std::string target;  // as sent, e.g. "/icons/1.png?x=1"
    std::string path;    // the target before "?", percent-decoded
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string remoteAddress;  // the client's IP address as text
    /// The first header of that name (case-insensitive).
    std::optional<std::string> header(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // beyond the type and length
    void set_content(std::string content, std::string type) {
        body = std::move(content);
        contentType = std::move(type);
    }
};

/// Why the front itself refused a request or a connection.
enum class FrontRefusal {
    BadRequest,          // 400: unreadable request line, header or chunk; a bad Content-Length
    BodyTooLarge,        // 413: a body over the limit, declared or while it streamed in
    HeadersTooLarge,     // 431: header bytes or count over the limit
    TooManyConnections,  // 503: over the connection cap
    Deadline,            // the request was not in by its deadline: dropped without an answer
};

struct HttpHandlers {
    /// Once the head is read, before any body: true when `res` is the answer (the body is not
    /// read; a connection that has one is closed after the answer).
    std::function<bool(const HttpRequest& head, HttpResponse& res)> head;
    /// The whole request, body included; may block (it runs on a call thread).
    std::function<void(const HttpRequest& req, HttpResponse& res)> request;
    /// The answer for one of the front's own refusals (`req` holds what was read of the head,
    /// possibly nothing); also where it is logged. No answer is sent for a deadline.
    std::function<void(FrontRefusal why, const HttpRequest& req, HttpResponse& res)> refused;
    /// Called about once a second while serving, and once when serving ends.
    std::function<void()> tick;
};

class HttpFront {
  public:
    HttpFront(HttpLimits limits, HttpHandlers handlers);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    /// Binds and listens on host:port (port 0: any free one); the bound port, or -1.
    int bind(const std::string& host, int port);
    /// Serves on the pool until stop(); false when nothing was bound.
    bool serve();
    /// Stops serving; safe from any thread, also before serve().
    void stop();
    bool isRunning() const { return running_; }
    const HttpLimits& limits() const { return limits_; }

    struct State;

  private:
    HttpLimits limits_;
    std::shared_ptr<State> state_;
    std::atomic<bool> running_{false};
};

}  // namespace server
