// embervale-server under hostile traffic, as a real child process on a loopback port: bodies
// and headers over their limits refused while the server's memory stays flat, slow clients
// dropped at the deadline, the key checked before any body, a quick 503 over the connection
// cap, new players limited per address, refusals logged in summaries, a log that writes again
// after its disk was full, and the development key kept to loopback.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "support/ApiTestClient.h"
#include "support/LocalApiServer.h"
#include "support/TestFiles.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::readText;

const std::string kKey = test::LocalApiServer::kDevelopmentKey;

// The server program with its standard error in a file.
class Server {
  public:
    Server(const fs::path& dir, std::vector<std::string> flags, const fs::path& logFile = {})
        : portFile_(dir / "port"), log_(logFile.empty() ? dir / "server.log" : logFile) {
        fs::remove(portFile_);
        std::vector<std::string> args = {
            EMBERVALE_SERVER_PROGRAM, "--port", "0", "--port-file", portFile_.string(), "--db",
            (dir / "api.db").string()};
        args.insert(args.end(), flags.begin(), flags.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, log_.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0644);
        if (posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~Server() {
        if (pid_ > 0 && code_ == -1) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    /// The port once it listens, or -1 when it ended or took too long.
    int port() {
        for (int i = 0; i < 2000 && exitCode(0ms) == -1; ++i) {
            std::ifstream in(portFile_);
            int port = 0;
            if (in >> port && port > 0) return port;
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }
    int exitCode(std::chrono::milliseconds wait = 10s) {
        const auto end = std::chrono::steady_clock::now() + wait;
        do {
            int status = 0;
            if (code_ == -1 && waitpid(pid_, &status, WNOHANG) == pid_)
                code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            if (code_ != -1 || wait == 0ms) break;
            std::this_thread::sleep_for(10ms);
        } while (std::chrono::steady_clock::now() < end);
        return code_;
    }
    /// A line of /proc/PID/status in KiB ("VmRSS", "VmHWM").
    long memoryKiB(const std::string& field) const {
        std::istringstream status(readText("/proc/" + std::to_string(pid_) + "/status"));
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
        }
        return -1;
    }
    std::string log() const { return readText(log_); }

  private:
    fs::path portFile_;
    fs::path log_;
    pid_t pid_ = -1;
    int code_ = -1;
};

// A plain TCP connection to the server, for requests no HTTP library would send.
class Connection {
  public:
    explicit Connection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~Connection() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool open() const { return fd_ >= 0; }
    /// Sends all of `bytes`; false once the server has closed or reset the connection.
    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }
    /// True when an answer (or the end of the connection) is waiting to be read.
    bool readable(std::chrono::milliseconds wait = 0ms) {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, static_cast<int>(wait.count())) > 0;
    }
    /// What the server sends until it closes the connection or `wait` passes.
    std::string receive(std::chrono::milliseconds wait = 10s) {
        std::string got;
        const auto end = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < end) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (!readable(std::max(left, 1ms))) continue;
            if (!receiveOnce(got)) break;
        }
        return got;
    }
    /// One answer's head and body, the connection kept open.
    std::string receiveAnswer(std::chrono::milliseconds wait = 10s) {
        std::string got;
        const auto end = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < end) {
            const auto headEnd = got.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                std::smatch m;
                const std::string head = got.substr(0, headEnd);
                const std::size_t length =
                    std::regex_search(head, m, std::regex("Content-Length: (\\d+)"))
                        ? std::stoul(m[1])
                        : 0;
                if (got.size() >= headEnd + 4 + length) return got;
            }
            if (!readable(10ms)) continue;
            if (!receiveOnce(got)) break;
        }
        return got;
    }
    bool closedByServer() const { return closedByServer_; }

  private:
    /// Appends what one read gives; false once the server has closed the connection.
    bool receiveOnce(std::string& got) {
        char buffer[4096];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) {
            closedByServer_ = true;
            return false;
        }
        got.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    int fd_ = -1;
    bool closedByServer_ = false;
};

int statusOf(const std::string& answer) {
    if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12) return 0;
    return std::stoi(answer.substr(9, 3));
}

std::string post(const std::string& path, const std::string& extraHeaders,
                 const std::string& key = kKey) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAPIKEY: " + key + "\r\n" +
           extraHeaders + "\r\n";
}

class ServerLimitsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "embervale-limits-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    /// Starts the server with these flags; its port (the test fails when it did not start).
    std::unique_ptr<Server> start(std::vector<std::string> flags = {}, fs::path log = {}) {
        auto server = std::make_unique<Server>(dir_, std::move(flags), log);
        port_ = server->port();
        EXPECT_GT(port_, 0) << server->log();
        return server;
    }
    /// The server's resident memory once it has served a call (KiB).
    long idleMemory(Server& server) {
        test::ApiTestClient api(port_, kKey);
        EXPECT_EQ(api.call("/masterdata/app2app/Android").status, 200);
        return server.memoryKiB("VmRSS");
    }

    fs::path dir_;
    int port_ = -1;
};

constexpr long kMemoryBoundKiB = 64 * 1024;

// A body over the limit is refused while it streams in, whatever its encoding, before the
// server has held more than a few kilobytes of it: four uploads of 64 MiB each at once leave
// the server's peak memory within 64 MiB of idle.
TEST_F(ServerLimitsTest, BodiesOverTheLimitAreRefusedWhileTheyStreamIn) {
    auto server = start();
    const long idle = idleMemory(*server);
    const std::string chunk = std::string("1000\r\n") + std::string(4096, 'a') + "\r\n";
    struct Case {
        const char* what;
        std::string head;
        std::string piece;  // sent again and again, up to 64 MiB, until the server answers
        int status;
    };
    const std::vector<Case> cases = {
        {"chunked form body",
         post("/users/present/check",
              "Content-Type: application/x-www-form-urlencoded\r\n"
              "Transfer-Encoding: chunked\r\n"),
         chunk, 413},
        {"chunked, no form type", post("/users/present/check", "Transfer-Encoding: chunked\r\n"),
         chunk, 413},
        {"one chunk of 1 GiB", post("/users/present/check", "Transfer-Encoding: chunked\r\n"),
         "40000000\r\n" + std::string(4096, 'a'), 413},
        {"chunked to an unknown path", post("/nothing/here", "Transfer-Encoding: chunked\r\n"),
         chunk, 404},
        {"chunked with a wrong key",
         post("/users/present/check", "Transfer-Encoding: chunked\r\n", "wrong"), chunk, 401},
    };
    for (const Case& c : cases) {
        std::vector<std::thread> uploads;
        std::vector<int> statuses(4, 0);
        for (int i = 0; i < 4; ++i) {
            uploads.emplace_back([&, i] {
                Connection conn(port_);
                if (!conn.send(c.head)) return;
                std::size_t sent = 0;
                while (sent < (64u << 20) && !conn.readable() && conn.send(c.piece))
                    sent += c.piece.size();
                // Refused while the stream was coming, not once it had ended.
                if (sent < (64u << 20))
                    statuses[static_cast<std::size_t>(i)] = statusOf(conn.receiveAnswer());
            });
        }
        for (auto& t : uploads) t.join();
        for (int s : statuses) EXPECT_EQ(s, c.status) << c.what;
        EXPECT_LT(server->memoryKiB("VmHWM") - idle, kMemoryBoundKiB) << c.what;
    }
    // The server still serves.
    test::ApiTestClient api(port_, kKey);
    EXPECT_EQ(api.newPlayer().id.size(), 8u);
}

TEST_F(ServerLimitsTest, HeadersOverTheLimitAreRefusedWithMemoryBounded) {
    auto server = start();
    const long idle = idleMemory(*server);
    struct Case {
        const char* what;
        std::string head;
        std::string piece;  // sent again and again, up to 64 MiB, until the server answers
    };
    const std::vector<Case> cases = {
        {"one endless header line",
         "POST /users/present/check HTTP/1.1\r\nX-Long: ", std::string(65536, 'x')},
        {"a flood of short header lines", "POST /users/present/check HTTP/1.1\r\n",
         [] {
             std::string lines;
             for (int i = 0; i < 4096; ++i) lines += "X-" + std::to_string(i) + ": y\r\n";
             return lines;
         }()},
        {"an endless request line", "GET /", std::string(65536, 'a')},
    };
    for (const Case& c : cases) {
        Connection conn(port_);
        ASSERT_TRUE(conn.send(c.head)) << c.what;
        std::size_t sent = 0;
        while (sent < (64u << 20) && !conn.readable() && conn.send(c.piece)) sent += c.piece.size();
        const std::string answer = conn.receiveAnswer();
        EXPECT_EQ(statusOf(answer), 431) << c.what << ": " << answer.substr(0, 200);
        EXPECT_NE(answer.find("error_message_ja"), std::string::npos) << c.what;
        // Refused while the stream was coming, not once it had ended.
        EXPECT_LT(sent, 64u << 20) << c.what;
    }
    // Many fields that are each small but too many, and fit the byte limit.
    std::string fields;
    for (int i = 0; i < 100; ++i) fields += "X-" + std::to_string(i) + ": y\r\n";
    Connection many(port_);
    ASSERT_TRUE(many.send(post("/users/present/check", fields)));
    EXPECT_EQ(statusOf(many.receiveAnswer()), 431);
    EXPECT_LT(server->memoryKiB("VmHWM") - idle, kMemoryBoundKiB);
}

// A client that never finishes its request is dropped at the request deadline; one that keeps
// its connection without a request, at the idle time-out. Either way the server goes on.
TEST_F(ServerLimitsTest, SlowAndIdleClientsAreDropped) {
    auto server = start({"--request-deadline", "1", "--idle-timeout", "2"});
    struct Case {
        const char* what;
        std::string start;    // sent at once
        std::string trickle;  // then one byte every 200 ms
    };
    const std::vector<Case> cases = {
        {"headers one byte at a time", "POST /users/present/check HTTP/1.1\r\n",
         "X-Slow: " + std::string(100, 'z')},
        {"a body one byte at a time", post("/users/present/check", "Content-Length: 200\r\n"),
         std::string(200, 'a')},
        {"an idle connection", "", ""},
    };
    for (const Case& c : cases) {
        Connection conn(port_);
        ASSERT_TRUE(conn.send(c.start));
        const auto begin = std::chrono::steady_clock::now();
        bool dropped = false;
        for (std::size_t i = 0; i < 50 && !dropped; ++i) {  // 10 s at most
            if (i < c.trickle.size()) dropped = !conn.send(c.trickle.substr(i, 1));
            if (conn.readable(200ms)) {
                conn.receive(1s);
                dropped = conn.closedByServer();
            }
        }
        EXPECT_TRUE(dropped) << c.what;
        // Dropped by the limit, not by the loop running out.
        EXPECT_LT(std::chrono::steady_clock::now() - begin, 8s) << c.what;
    }
    EXPECT_NE(server->log().find("dropped: not in by its deadline"), std::string::npos)
        << server->log();
    test::ApiTestClient api(port_, kKey);
    EXPECT_EQ(api.newPlayer().id.size(), 8u);
}

// The declared length and the key are judged from the headers: the answer comes without any
// body byte sent, never "100 Continue" for a request that will be refused.
TEST_F(ServerLimitsTest, TheHeadIsJudgedBeforeAnyBodyIsRead) {
    auto server = start();
    const std::string form = "app_name=Embervale&";
    struct Case {
        const char* what;
        std::string head;
        int status;
    };
    const std::vector<Case> cases = {
        {"wrong key, huge body",
         post("/users/present/check", "Content-Length: 1000000000000\r\n", "wrong"), 401},
        {"no key, huge body, expecting 100",
         "POST /users/present/check HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000000000\r\n"
         "Expect: 100-continue\r\n\r\n",
         401},
        {"right key, huge body, expecting 100",
         post("/users/present/check", "Content-Length: 1000000000000\r\nExpect: 100-continue\r\n"),
         413},
        {"right key, one byte over", post("/users/present/check", "Content-Length: 8193\r\n"), 413},
        {"length not a number", post("/users/present/check", "Content-Length: abc\r\n"), 400},
        {"two different lengths",
         post("/users/present/check", "Content-Length: 5\r\nContent-Length: 6\r\n"), 400},
    };
    for (const Case& c : cases) {
        Connection conn(port_);
        ASSERT_TRUE(conn.send(c.head)) << c.what;
        const std::string answer = conn.receiveAnswer();
        EXPECT_EQ(statusOf(answer), c.status) << c.what << ": " << answer.substr(0, 120);
        EXPECT_EQ(answer.find("100 Continue"), std::string::npos) << c.what;
    }
    // A request that passes gets its "100 Continue", then its answer.
    Connection conn(port_);
    ASSERT_TRUE(conn.send(
        post("/masterdata/app2app/Android",
             "Content-Length: " + std::to_string(form.size()) + "\r\nExpect: 100-continue\r\n")));
    EXPECT_EQ(conn.receiveAnswer().rfind("HTTP/1.1 100 Continue\r\n\r\n", 0), 0u);
    ASSERT_TRUE(conn.send(form));
    EXPECT_EQ(statusOf(conn.receiveAnswer()), 200);
}

// A call that waits on the database holds up no other connection: with a single connection
// thread, a new player's call waits on a write lock held from outside while another client is
// answered, and is answered itself once the lock is gone.
TEST_F(ServerLimitsTest, ACallWaitingOnTheDatabaseHoldsUpNoOtherConnection) {
    auto server = start({"--threads", "1", "--call-threads", "2"});
    ASSERT_GT(port_, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "api.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::string form = "app_name=Embervale&";
    const std::string length = "Content-Length: " + std::to_string(form.size()) + "\r\n";
    Connection waiting(port_);
    ASSERT_TRUE(waiting.send(post("/users/present/check", length) + form));
    std::this_thread::sleep_for(300ms);  // lets the call reach the database
    Connection other(port_);
    ASSERT_TRUE(other.send(post("/users/present/check", length, "wrong") + form));
    EXPECT_EQ(statusOf(other.receiveAnswer(3s)), 401);
    EXPECT_FALSE(waiting.readable()) << "the call did not wait on the database";
    ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const std::string answer = waiting.receiveAnswer();
    EXPECT_EQ(statusOf(answer), 200) << answer;
    EXPECT_NE(answer.find("user_secret"), std::string::npos);
}

// Requests sent back to back on one connection are each answered, in order; an HTTP/1.0
// request without keep-alive gets its answer and then the end of the connection.
TEST_F(ServerLimitsTest, BackToBackRequestsOnOneConnectionAreAnsweredInOrder) {
    auto server = start();
    const std::string form = "app_name=Embervale&";
    const std::string offers = post("/masterdata/app2app/Android",
                                    "Content-Length: " + std::to_string(form.size()) + "\r\n") +
                               form;
    Connection conn(port_);
    ASSERT_TRUE(conn.send(offers + "GET /icons/999.png HTTP/1.1\r\nHost: x\r\n\r\n" + offers));
    const std::string all = conn.receive(2s);
    std::vector<int> statuses;
    for (std::size_t at = all.find("HTTP/1.1 "); at != std::string::npos;
         at = all.find("HTTP/1.1 ", at + 1))
        statuses.push_back(std::stoi(all.substr(at + 9, 3)));
    EXPECT_EQ(statuses, (std::vector<int>{200, 404, 200})) << all;
    EXPECT_FALSE(conn.closedByServer());

    Connection old(port_);
    ASSERT_TRUE(old.send("POST /masterdata/app2app/Android HTTP/1.0\r\nAPIKEY: " + kKey +
                         "\r\nContent-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form));
    const std::string answer = old.receive(5s);
    EXPECT_EQ(statusOf(answer), 200) << answer;
    EXPECT_TRUE(old.closedByServer());
}

TEST_F(ServerLimitsTest, ConnectionsOverTheCapGetAQuick503) {
    auto server = start({"--max-connections", "8"});
    std::vector<std::unique_ptr<Connection>> held;
    for (int i = 0; i < 8; ++i) {
        held.push_back(std::make_unique<Connection>(port_));
        ASSERT_TRUE(held.back()->open());
    }
    // The held connections are accepted one by one; the ninth, once they all are, is refused.
    std::string answer;
    for (int attempt = 0; attempt < 50 && statusOf(answer) != 503; ++attempt) {
        Connection extra(port_);
        extra.send(post("/masterdata/app2app/Android", "Content-Length: 19\r\n") +
                   "app_name=Embervale&");
        answer = extra.receiveAnswer(5s);
        if (statusOf(answer) != 503) std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(statusOf(answer), 503) << answer;
    EXPECT_NE(answer.find("error_message"), std::string::npos);
    // A held connection is served as usual, and a freed slot takes a new client.
    ASSERT_TRUE(held[0]->send(post("/masterdata/app2app/Android", "Content-Length: 19\r\n") +
                              "app_name=Embervale&"));
    EXPECT_EQ(statusOf(held[0]->receiveAnswer()), 200);
    held.pop_back();
    int status = 0;
    for (int attempt = 0; attempt < 100 && status != 200; ++attempt) {
        std::this_thread::sleep_for(20ms);
        test::ApiTestClient api(port_, kKey);
        status = api.call("/masterdata/app2app/Android").status;
    }
    EXPECT_EQ(status, 200);
    EXPECT_NE(server->log().find("over the connection cap"), std::string::npos);
}

TEST_F(ServerLimitsTest, NewPlayersPerAddressAreLimitedAndRefusalsSummarised) {
    auto server = start({"--new-players-per-minute", "3"});
    test::ApiTestClient api(port_, kKey);
    std::vector<test::Player> players;
    for (int i = 0; i < 3; ++i) players.push_back(api.newPlayer());
    for (const auto& p : players) EXPECT_EQ(p.id.size(), 8u);
    const test::ApiAnswer refused = api.call("/users/present/check");
    EXPECT_EQ(refused.status, 429);
    EXPECT_FALSE(refused.body.value("error_message", "").empty());
    EXPECT_FALSE(refused.body.value("error_message_ja", "").empty());
    // Players already made go on as before.
    EXPECT_EQ(api.call("/users/present/check", {}, players[0]).status, 200);

    // A flood of refusals of one kind: a few whole lines a second, the rest counted.
    constexpr int kFlood = 200;
    for (int i = 0; i < kFlood; ++i) {
        EXPECT_EQ(
            api.raw("/users/present/check", "app_name=Embervale&", {{"APIKEY", "bad"}}).status,
            401);
    }
    std::string log;
    int whole = 0, counted = 0;
    for (int attempt = 0; attempt < 50; ++attempt) {  // the last count comes within a second
        std::this_thread::sleep_for(100ms);
        log = server->log();
        std::istringstream lines(log);
        std::string line;
        whole = counted = 0;
        std::smatch m;
        while (std::getline(lines, line)) {
            if (line.find("401 wrong or missing API key") != std::string::npos) ++whole;
            if (std::regex_search(line, m, std::regex("(\\d+) more refusals in 1 s: 401 ")))
                counted += std::stoi(m[1]);
        }
        if (whole + counted == kFlood) break;
    }
    EXPECT_EQ(whole + counted, kFlood) << log;
    EXPECT_LT(whole, kFlood / 4) << "refusals were logged one line each";
}

// Behind a balancer every new player comes from its address: the limit counts the clients it
// names, and only a balancer given with --trusted-proxy is believed.
TEST_F(ServerLimitsTest, NewPlayersBehindATrustedBalancerAreCountedByTheirOwnAddress) {
    const auto newPlayerFrom = [&](const std::string& forwardedFor) {
        return test::ApiTestClient(port_, kKey)
            .raw("/users/present/check", "app_name=Embervale&",
                 {{"APIKEY", kKey}, {"X-Forwarded-For", forwardedFor}})
            .status;
    };
    {
        auto server = start({"--new-players-per-minute", "1", "--trusted-proxy", "127.0.0.1"});
        EXPECT_EQ(newPlayerFrom("203.0.113.7"), 200);
        EXPECT_EQ(newPlayerFrom("203.0.113.8"), 200) << "another client behind the balancer";
        EXPECT_EQ(newPlayerFrom("203.0.113.7"), 429);
        // A client that names someone else first is still itself.
        EXPECT_EQ(newPlayerFrom("198.51.100.1, 203.0.113.8"), 429);
        EXPECT_NE(server->log().find("from 203.0.113.7"), std::string::npos) << server->log();
    }
    {
        auto server = start({"--new-players-per-minute", "1"});
        EXPECT_EQ(newPlayerFrom("203.0.113.7"), 200);
        EXPECT_EQ(newPlayerFrom("203.0.113.8"), 429) << "the header of an untrusted peer";
    }
}

// The log lives on a full disk: lines that cannot be written wait, and come out in order once
// there is room again. A small tmpfs is the disk.
TEST_F(ServerLimitsTest, TheLogWritesAgainOnceTheDiskHasRoom) {
    const fs::path disk = dir_ / "disk";
    fs::create_directory(disk);
    if (geteuid() != 0 || ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    auto server = start({}, disk / "server.log");
    ASSERT_GT(port_, 0);
    {
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        for (int i = 0; i < 64 && filler.write(block.data(), block.size()); ++i) {
        }
        filler.flush();
    }
    {
        // tmpfs hands out whole pages: the log's last page is filled up too.
        const int fd = ::open((disk / "server.log").c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(fd, 0);
        const std::string pad(512, '#');
        while (::write(fd, pad.data(), pad.size()) > 0) {
        }
        ::close(fd);
    }
    test::ApiTestClient api(port_, kKey);
    // Each of another kind, so none is folded into a count.
    EXPECT_EQ(api.raw("/lost-while-full", "app_name=Embervale&", {{"APIKEY", kKey}}).status, 404);
    EXPECT_EQ(api.raw("/users/present/check", "app_name=%ZZ", {{"APIKEY", kKey}}).status, 400);
    fs::remove(disk / "filler");
    EXPECT_EQ(api.raw("/users/present/check", "app_name=Embervale&", {{"APIKEY", "x"}}).status,
              401);
    const std::string log = server->log();
    const auto serving = log.find("serving http://");
    const auto whileFull = log.find("/lost-while-full 404");
    const auto undecodable = log.find("400 undecodable form body");
    const auto afterwards = log.find("401 wrong or missing API key");
    EXPECT_NE(serving, std::string::npos) << log;
    ASSERT_NE(whileFull, std::string::npos) << log;
    ASSERT_NE(undecodable, std::string::npos) << log;
    ASSERT_NE(afterwards, std::string::npos) << log;
    EXPECT_LT(whileFull, undecodable);
    EXPECT_LT(undecodable, afterwards);
    EXPECT_EQ(log.find("could not be written"), std::string::npos) << log;
}

TEST_F(ServerLimitsTest, TheDevelopmentKeyServesLoopbackOnly) {
    for (const char* bind : {"0.0.0.0", "::", "192.0.2.1"}) {
        Server server(dir_, {"--bind", bind});
        EXPECT_EQ(server.exitCode(), 2) << bind;
        const std::string log = server.log();
        EXPECT_NE(log.find("--api-key or EMBERVALE_API_KEY"), std::string::npos) << bind << log;
        EXPECT_NE(log.find("loopback only"), std::string::npos) << bind << log;
        EXPECT_EQ(log.find("serving"), std::string::npos) << bind << log;
        fs::remove(dir_ / "server.log");
    }
    // Naming the development key does not make it a key of one's own.
    Server named(dir_, {"--bind", "0.0.0.0", "--api-key", kKey});
    EXPECT_EQ(named.exitCode(), 2);
    // Loopback addresses other than 127.0.0.1 are loopback too.
    Server loopback(dir_, {"--bind", "127.0.0.2"});
    EXPECT_GT(loopback.port(), 0) << loopback.log();
}

}  // namespace
