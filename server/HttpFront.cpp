#include "server/HttpFront.h"

#include <pthread.h>
#include <sys/resource.h>

#include <array>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <thread>

namespace server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using namespace std::chrono_literals;

std::optional<std::string> HttpRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (beast::iequals(key, name)) return value;
    }
    return std::nullopt;
}

namespace {

// Beyond the header limit, room for body bytes that arrive with the header; the read buffer
// never grows past this, so a connection holds at most a few kilobytes.
constexpr std::size_t kBufferSlack = 4096;
constexpr std::size_t kFirstRead = 1024;
// After an answer that closes the connection, what the client still sends is read and thrown
// away for a moment, so closing does not reset the connection before the client has read the
// answer.
constexpr auto kLingerTime = 1s;
constexpr std::size_t kLingerBytes = 1 << 20;
// Connections over the cap being answered 503 at one time; beyond that they are just closed.
constexpr std::size_t kMaxRefusing = 64;
// Connections taken from the listen queue in one go.
constexpr int kAcceptBurst = 256;
// Descriptors kept free of connections (the database, the log, accepting).
constexpr std::size_t kReservedFds = 64;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The path part of a target, %XX decoded; a broken escape stays as it was sent.
std::string decodePath(std::string_view target) {
    target = target.substr(0, target.find('?'));
    std::string out;
    out.reserve(target.size());
    for (std::size_t i = 0; i < target.size(); ++i) {
        if (target[i] == '%' && i + 2 < target.size()) {
            const int hi = hexValue(target[i + 1]), lo = hexValue(target[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(target[i]);
    }
    return out;
}

std::string serialize(const HttpResponse& res, bool headRequest, bool close, bool http10) {
    const auto status = http::int_to_status(static_cast<unsigned>(res.status));
    std::string out = "HTTP/1.1 " + std::to_string(res.status) + " ";
    out.append(http::obsolete_reason(status));
    out += "\r\n";
    if (!res.contentType.empty()) out += "Content-Type: " + res.contentType + "\r\n";
    for (const auto& [name, value] : res.headers) out += name + ": " + value + "\r\n";
    out += "Content-Length: " + std::to_string(res.body.size()) + "\r\n";
    if (close) {
        out += "Connection: close\r\n";
    } else if (http10) {
        out += "Connection: keep-alive\r\n";
    }
    out += "\r\n";
    if (!headRequest) out += res.body;
    return out;
}

// Reads one request into an HttpRequest, keeping only what fits the limits: the header fields
// are counted as they come, the body is refused the moment it would pass its limit, whatever
// its transfer encoding (a chunk is refused from its size line, before its bytes are read).
class RequestParser : public http::basic_parser<true> {
  public:
    RequestParser(const HttpLimits& limits, HttpRequest& req)
        : maxCount_(limits.maxHeaderCount), maxBody_(limits.maxBodyBytes), req_(req) {
        header_limit(static_cast<std::uint32_t>(limits.maxHeaderBytes));
        // The declared length is judged by the front once the key has been checked.
        body_limit(boost::none);
    }
    int version() const { return version_; }

  private:
    void on_request_impl(http::verb, beast::string_view method, beast::string_view target,
                         int version, beast::error_code&) override {
        req_.method.assign(method.data(), method.size());
        req_.target.assign(target.data(), target.size());
        version_ = version;
    }
    void on_response_impl(int, beast::string_view, int, beast::error_code&) override {}
    void on_field_impl(http::field, beast::string_view name, beast::string_view value,
                       beast::error_code& ec) override {
        if (req_.headers.size() >= maxCount_) {
            ec = http::error::header_limit;
            return;
        }
        req_.headers.emplace_back(std::string(name.data(), name.size()),
                                  std::string(value.data(), value.size()));
    }
    void on_header_impl(beast::error_code&) override {}
    void on_body_init_impl(const boost::optional<std::uint64_t>& length,
                           beast::error_code& ec) override {
        if (length && *length > maxBody_) {
            ec = http::error::body_limit;
        } else if (length) {
            req_.body.reserve(static_cast<std::size_t>(*length));
        }
    }
    std::size_t on_body_impl(beast::string_view body, beast::error_code& ec) override {
        return append(body, ec);
    }
    void on_chunk_header_impl(std::uint64_t size, beast::string_view,
                              beast::error_code& ec) override {
        if (size > maxBody_ - req_.body.size()) ec = http::error::body_limit;
    }
    std::size_t on_chunk_body_impl(std::uint64_t, beast::string_view body,
                                   beast::error_code& ec) override {
        return append(body, ec);
    }
    void on_finish_impl(beast::error_code&) override {}

    std::size_t append(beast::string_view body, beast::error_code& ec) {
        if (body.size() > maxBody_ - req_.body.size()) {
            ec = http::error::body_limit;
            return 0;
        }
        req_.body.append(body.data(), body.size());
        return body.size();
    }

    std::size_t maxCount_;
    std::size_t maxBody_;
    HttpRequest& req_;
    int version_ = 11;
};

}  // namespace

struct HttpFront::State {
    HttpLimits limits;
    HttpHandlers handlers;
    std::atomic<std::size_t> connections{0};
    std::atomic<std::size_t> refusing{0};
    std::size_t cap = 0;
    net::io_context ioc;
    tcp::acceptor acceptor{ioc};
    net::steady_timer tick{ioc};
    net::steady_timer acceptPause{ioc};
    // Last, so it is joined first: no call is still running when the rest goes.
    net::thread_pool calls;
    explicit State(int callThreads) : calls(static_cast<std::size_t>(callThreads)) {}
};

namespace {

using State = HttpFront::State;

// The pool's threads are Asio's own: each is named by the first call it runs.
void nameCallThread() {
    static thread_local bool named = false;
    if (named) return;
    named = true;
    pthread_setname_np(pthread_self(), "http-call");
}

class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(State& state, tcp::socket socket, bool overCap)
        : s_(state),
          stream_(std::move(socket)),
          buffer_(state.limits.maxHeaderBytes + kBufferSlack),
          overCap_(overCap) {
        ++(overCap_ ? s_.refusing : s_.connections);
        beast::error_code ec;
        auto address = stream_.socket().remote_endpoint(ec).address();
        if (!ec) {
            if (address.is_v6() && address.to_v6().is_v4_mapped())
                address = net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
            remote_ = address.to_string();
        }
    }
    ~Session() { --(overCap_ ? s_.refusing : s_.connections); }

    void start() {
        if (overCap_) {
            req_.remoteAddress = remote_;
            refuse(FrontRefusal::TooManyConnections);
            return;
        }
        waitForRequest();
    }

  private:
    void waitForRequest() {
        parser_.reset();
        req_ = HttpRequest{};
        std::string().swap(out_);
        if (buffer_.size() > 0) {  // the next request came with the last one
            beginRequest();
            return;
        }
        buffer_.shrink_to_fit();
        stream_.expires_after(s_.limits.idleTimeout);
        stream_.async_read_some(buffer_.prepare(kFirstRead),
                                [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                    if (ec) return self->close();
                                    self->buffer_.commit(n);
                                    self->beginRequest();
                                });
    }

    void beginRequest() {
        stream_.expires_after(s_.limits.requestDeadline);
        req_.remoteAddress = remote_;
        parser_.emplace(s_.limits, req_);
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHead(ec); });
    }

    void onHead(beast::error_code ec) {
        if (ec) return failRead(ec, false);
        req_.path = decodePath(req_.target);
        const auto length = parser_->content_length();
        const bool hasBody = parser_->chunked() || length.value_or(0) > 0;
        HttpResponse res;
        bool answered = false;
        try {
            answered = s_.handlers.head(req_, res);
        } catch (const std::exception&) {
            res = HttpResponse{500, "text/plain", "server error", {}};
            answered = true;
        }
        if (answered) return answer(res, !hasBody && parser_->keep_alive());
        if (length && *length > s_.limits.maxBodyBytes) return refuse(FrontRefusal::BodyTooLarge);
        if (parser_->is_done()) return onRequest();
        const auto expect = req_.header("Expect");
        if (expect && beast::iequals(*expect, "100-continue")) {
            static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            net::async_write(stream_, net::buffer(kContinue),
                             [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                 if (ec) return self->close();
                                 self->readBody();
                             });
            return;
        }
        readBody();
    }

    void readBody() {
        parser_->body_limit(s_.limits.maxBodyBytes);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) {
                             if (ec) return self->failRead(ec, true);
                             self->onRequest();
                         });
    }

    void onRequest() {
        // Nothing reads from this connection until the answer is out: the call thread has the
        // request to itself, and the answer comes back to the connection's strand.
        stream_.expires_never();
        net::post(s_.calls, [self = shared_from_this()] {
            nameCallThread();
            auto res = std::make_shared<HttpResponse>();
            try {
                self->s_.handlers.request(self->req_, *res);
            } catch (const std::exception&) {
                *res = HttpResponse{500, "text/plain", "server error", {}};
            }
            net::post(self->stream_.get_executor(),
                      [self, res] { self->answer(*res, self->parser_->keep_alive()); });
        });
    }

    void failRead(beast::error_code ec, bool inBody) {
        if (ec == beast::error::timeout) {
            HttpResponse ignored;
            s_.handlers.refused(FrontRefusal::Deadline, req_, ignored);
            return close();
        }
        if (ec == http::error::header_limit || (!inBody && ec == http::error::buffer_overflow))
            return refuse(FrontRefusal::HeadersTooLarge);
        if (ec == http::error::body_limit) return refuse(FrontRefusal::BodyTooLarge);
        if (ec == http::error::end_of_stream || ec == http::error::partial_message ||
            ec.category() != http::make_error_code(http::error::bad_target).category())
            return close();  // the client went away or the connection failed
        refuse(FrontRefusal::BadRequest);
    }

    void refuse(FrontRefusal why) {
        HttpResponse res;
        s_.handlers.refused(why, req_, res);
        answer(res, false);
    }

    void answer(const HttpResponse& res, bool keepOpen) {
        const bool http10 = parser_ && parser_->version() == 10;
        out_ = serialize(res, req_.method == "HEAD", !keepOpen, http10);
        // A client that does not read its answer holds the connection no longer than a request.
        stream_.expires_after(s_.limits.requestDeadline);
        net::async_write(stream_, net::buffer(out_),
                         [self = shared_from_this(), keepOpen](beast::error_code ec, std::size_t) {
                             if (ec) return self->close();
                             if (!keepOpen) return self->lingerClose();
                             self->waitForRequest();
                         });
    }

    void lingerClose() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.expires_after(kLingerTime);
        drain_ = std::make_unique<std::array<char, 4096>>();
        drain();
    }
    void drain() {
        stream_.async_read_some(net::buffer(*drain_),
                                [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                    self->drained_ += n;
                                    if (ec || self->drained_ > kLingerBytes) return self->close();
                                    self->drain();
                                });
    }

    void close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.close();
    }

    State& s_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    bool overCap_;
    std::string remote_;
    HttpRequest req_;
    std::optional<RequestParser> parser_;
    std::string out_;
    std::unique_ptr<std::array<char, 4096>> drain_;
    std::size_t drained_ = 0;
};

void admit(State& s, tcp::socket socket) {
    beast::error_code ignored;
    // Answers go out in one write, but without this a kept-alive connection's next answer can
    // wait for the client's delayed ACK.
    socket.set_option(tcp::no_delay(true), ignored);
    const bool overCap = s.connections.load() >= s.cap;
    if (overCap && s.refusing.load() >= kMaxRefusing) {
        socket.close(ignored);
    } else {
        std::make_shared<Session>(s, std::move(socket), overCap)->start();
    }
}

void accept(State& s) {
    s.acceptor.async_accept(
        net::make_strand(s.ioc), [&s](beast::error_code ec, tcp::socket socket) {
            if (ec == net::error::operation_aborted || !s.acceptor.is_open()) return;
            if (ec) {
                // Out of descriptors or the like: try again shortly instead of spinning.
                s.acceptPause.expires_after(50ms);
                s.acceptPause.async_wait([&s](beast::error_code e) {
                    if (!e) accept(s);
                });
                return;
            }
            admit(s, std::move(socket));
            // A crowd arriving at once waits in the listen queue: take what is there now
            // instead of one connection per turn of the loop, so a new connection's first
            // request (or its 503) does not wait behind the others' traffic.
            for (int n = 0; n < kAcceptBurst; ++n) {
                tcp::socket more(net::make_strand(s.ioc));
                s.acceptor.accept(more, ec);  // the acceptor is non-blocking: none left, an error
                if (ec) break;
                admit(s, std::move(more));
            }
            accept(s);
        });
}

void tick(State& s) {
    s.tick.expires_after(1s);
    s.tick.async_wait([&s](beast::error_code ec) {
        if (ec) return;
        if (s.handlers.tick) s.handlers.tick();
        tick(s);
    });
}

// The connection cap that the process's descriptor limit allows, after raising the soft limit
// as far as the hard one lets it.
std::size_t capForDescriptors(std::size_t wanted) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return wanted;
    const rlim_t needed = static_cast<rlim_t>(wanted + kMaxRefusing + kReservedFds);
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < needed) {
        const rlim_t raised =
            limit.rlim_max == RLIM_INFINITY ? needed : std::min(needed, limit.rlim_max);
        rlimit want = limit;
        want.rlim_cur = raised;
        if (setrlimit(RLIMIT_NOFILE, &want) == 0) limit.rlim_cur = raised;
    }
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= needed) return wanted;
    const rlim_t spare = kMaxRefusing + kReservedFds;
    return limit.rlim_cur > spare + 1 ? static_cast<std::size_t>(limit.rlim_cur - spare) : 1;
}

}  // namespace

HttpFront::HttpFront(HttpLimits limits, HttpHandlers handlers)
    : limits_(limits) {
    if (limits_.threads < 1) limits_.threads = 1;
    if (limits_.callThreads < 1) limits_.callThreads = 1;
    state_ = std::make_shared<State>(limits_.callThreads);
    limits_.maxConnections = capForDescriptors(std::max<std::size_t>(limits_.maxConnections, 1));
    state_->limits = limits_;
    state_->handlers = std::move(handlers);
    state_->cap = limits_.maxConnections;
}

HttpFront::~HttpFront() {
    stop();
    // Pending handlers (and the connections they keep) go with the io_context, while the state
    // they point at is still whole.
    state_.reset();
}

int HttpFront::bind(const std::string& host, int port) {
    beast::error_code ec;
    tcp::resolver resolver(state_->ioc);
    const auto found = resolver.resolve(
        host, std::to_string(port), tcp::resolver::numeric_service | tcp::resolver::passive, ec);
    if (ec || found.empty()) return -1;
    const tcp::endpoint endpoint = found.begin()->endpoint();
    tcp::acceptor& acceptor = state_->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    if (ec) return -1;
    // Address reuse only (no SO_REUSEPORT): a second server must fail to bind a port in use.
    acceptor.set_option(net::socket_base::reuse_address(true), ec);
    acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        acceptor.close(ec);
        return -1;
    }
    return acceptor.local_endpoint(ec).port();
}

bool HttpFront::serve() {
    State& s = *state_;
    if (!s.acceptor.is_open()) return false;
    beast::error_code ec;
    s.acceptor.non_blocking(true, ec);
    running_ = true;
    accept(s);
    tick(s);
    auto run = [&s] {
        pthread_setname_np(pthread_self(), "http-io");
        for (;;) {
            try {
                s.ioc.run();
                return;
            } catch (const std::exception&) {
                // A handler that threw is dropped with its connection; serving goes on.
            }
        }
    };
    std::vector<std::thread> pool;
    for (int i = 1; i < limits_.threads; ++i) pool.emplace_back(run);
    run();
    for (auto& t : pool) t.join();
    running_ = false;
    if (s.handlers.tick) s.handlers.tick();
    return true;
}

void HttpFront::stop() {
    if (state_) state_->ioc.stop();
}

}  // namespace server
