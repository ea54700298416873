// Load client for bench/server-abuse.sh: holds slowloris connections (a request whose headers
// come one byte a second, opened again whenever the server drops it) and idle connections
// (connected, nothing sent) open against embervale-server, while a few normal clients make the
// offer-list call over kept-alive connections and time every call. Prints one RESULT line.
//   abuse_client PORT KEY SLOWLORIS IDLE CLIENTS SECONDS
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

int port = 0;

int connectNonBlocking() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 &&
        errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

struct Held {
    int fd = -1;
    bool slow = false;
    std::size_t sent = 0;
    Clock::time_point nextByte;
};

std::atomic<bool> stopping{false};
std::atomic<int> slowOpen{0}, idleOpen{0};
std::atomic<long> reopened{0};

// One thread keeps every held connection: new ones are opened in steps (no SYN flood), a
// dropped one is opened again, and each slow one gets its next header byte once a second.
void holdConnections(int slowloris, int idle) {
    const std::string slowHead = "POST /users/present/check HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const int ep = epoll_create1(0);
    std::vector<Held> held(static_cast<std::size_t>(slowloris + idle));
    for (std::size_t i = 0; i < held.size(); ++i)
        held[i].slow = i < static_cast<std::size_t>(slowloris);
    auto open = [&](std::size_t i) {
        Held& h = held[i];
        h.fd = connectNonBlocking();
        h.sent = 0;
        h.nextByte = Clock::now();
        if (h.fd < 0) return;
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLRDHUP;
        ev.data.u64 = i;
        epoll_ctl(ep, EPOLL_CTL_ADD, h.fd, &ev);
        ++(h.slow ? slowOpen : idleOpen);
    };
    auto drop = [&](std::size_t i) {
        Held& h = held[i];
        if (h.fd < 0) return;
        epoll_ctl(ep, EPOLL_CTL_DEL, h.fd, nullptr);
        ::close(h.fd);
        h.fd = -1;
        --(h.slow ? slowOpen : idleOpen);
    };
    std::size_t opened = 0;
    std::vector<epoll_event> events(1024);
    while (!stopping) {
        // Up to 200 new connections every 20 ms.
        for (int n = 0; n < 200 && opened < held.size(); ++n) open(opened++);
        const int ready = epoll_wait(ep, events.data(), static_cast<int>(events.size()), 20);
        for (int e = 0; e < ready; ++e) {
            const std::size_t i = events[static_cast<std::size_t>(e)].data.u64;
            char buffer[4096];
            const ssize_t n = ::recv(held[i].fd, buffer, sizeof buffer, 0);
            if (n <= 0 && !(n < 0 && errno == EAGAIN)) {
                drop(i);
                ++reopened;
                open(i);
            }
        }
        const auto now = Clock::now();
        for (std::size_t i = 0; i < opened; ++i) {
            Held& h = held[i];
            if (h.fd < 0) {
                open(i);
                continue;
            }
            if (!h.slow || now < h.nextByte) continue;
            const char byte = h.sent < slowHead.size() ? slowHead[h.sent] : 'x';
            if (::send(h.fd, &byte, 1, MSG_NOSIGNAL) == 1) {
                ++h.sent;
                h.nextByte = now + 1s;
            } else if (errno != EAGAIN && errno != ENOTCONN) {
                drop(i);
                ++reopened;
                open(i);
            }
        }
    }
    for (std::size_t i = 0; i < held.size(); ++i) drop(i);
    ::close(ep);
}

struct Calls {
    std::mutex mutex;
    std::vector<double> millis;
    long errors = 0;
};

int connectBlocking() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    return fd;
}

// One call on `fd`: true when a whole 200 answer came within 5 s.
bool call(int fd, const std::string& request) {
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size()))
        return false;
    std::string got;
    const auto end = Clock::now() + 5s;
    char buffer[8192];
    while (Clock::now() < end) {
        const auto headEnd = got.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            const auto at = got.find("Content-Length: ");
            if (at == std::string::npos || at > headEnd) return false;
            const std::size_t length = std::strtoul(got.c_str() + at + 16, nullptr, 10);
            if (got.size() >= headEnd + 4 + length) return got.rfind("HTTP/1.1 200 ", 0) == 0;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return false;
}

void normalClient(const std::string& key, Calls& calls, const std::atomic<bool>& measuring) {
    const std::string body = "app_name=Embervale&";
    const std::string request =
        "POST /masterdata/app2app/Android HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "APIKEY: " +
        key +
        "\r\nContent-Type: application/x-www-form-urlencoded\r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body;
    int fd = -1;
    std::vector<double> mine;
    long errors = 0;
    while (!stopping) {
        const auto start = Clock::now();
        if (fd < 0) fd = connectBlocking();
        const bool ok = fd >= 0 && call(fd, request);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!ok && fd >= 0) {
            ::close(fd);
            fd = -1;
        }
        if (measuring) {
            mine.push_back(ms);
            if (!ok) ++errors;
        }
        std::this_thread::sleep_for(5ms);  // a player's pace, not a load test
    }
    if (fd >= 0) ::close(fd);
    std::lock_guard lock(calls.mutex);
    calls.millis.insert(calls.millis.end(), mine.begin(), mine.end());
    calls.errors += errors;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: abuse_client PORT KEY SLOWLORIS IDLE CLIENTS SECONDS\n");
        return 2;
    }
    port = std::atoi(argv[1]);
    const std::string key = argv[2];
    const int slowloris = std::atoi(argv[3]), idle = std::atoi(argv[4]);
    const int clients = std::atoi(argv[5]);
    const int seconds = std::atoi(argv[6]);

    std::thread holder(holdConnections, slowloris, idle);
    // Measuring starts once every held connection is open (at most 20 s of waiting).
    const auto waitUntil = Clock::now() + 20s;
    while (Clock::now() < waitUntil && (slowOpen < slowloris || idleOpen < idle))
        std::this_thread::sleep_for(50ms);
    std::this_thread::sleep_for(1s);
    Calls calls;
    std::atomic<bool> measuring{true};
    std::vector<std::thread> normal;
    for (int i = 0; i < clients; ++i)
        normal.emplace_back(normalClient, key, std::ref(calls), std::cref(measuring));
    int minSlow = slowloris, minIdle = idle;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        std::this_thread::sleep_for(100ms);
        minSlow = std::min(minSlow, slowOpen.load());
        minIdle = std::min(minIdle, idleOpen.load());
    }
    measuring = false;
    stopping = true;
    for (auto& t : normal) t.join();
    holder.join();

    auto& ms = calls.millis;
    std::sort(ms.begin(), ms.end());
    auto pct = [&](double p) {
        if (ms.empty()) return 0.0;
        return ms[std::min(ms.size() - 1,
                           static_cast<std::size_t>(p * static_cast<double>(ms.size())))];
    };
    std::printf(
        "RESULT slowloris=%d idle=%d min_open_slowloris=%d min_open_idle=%d slowloris_reopened=%ld "
        "calls=%zu errors=%ld p50_ms=%.2f p99_ms=%.2f max_ms=%.2f\n",
        slowloris, idle, minSlow, minIdle, reopened.load(), ms.size(), calls.errors, pct(0.5),
        pct(0.99), ms.empty() ? 0.0 : ms.back());
    return 0;
}
