#pragma once
// The project's own API server (the embervale-server program built beside the tests) as a child
// process of a test: on a free loopback port, with its database in a directory of the test, and
// its admin command on the same database. Stopped (SIGTERM) in the destructor.
#include <sys/types.h>

#include <string>
#include <vector>

namespace test {

class ApiServerProcess {
  public:
    /// `dir` holds the database and the port file; `apiKey` is what every call must send.
    ApiServerProcess(std::string dir, std::string apiKey);
    ~ApiServerProcess();
    ApiServerProcess(const ApiServerProcess&) = delete;
    ApiServerProcess& operator=(const ApiServerProcess&) = delete;

    /// Starts the server and waits until it listens; false (with `error()`) when it did not.
    bool start();
    /// Stops it and waits for it to end.
    void stop();
    bool running() const { return pid_ > 0; }

    /// "http://127.0.0.1:<port>/"
    std::string rootUrl() const;
    int port() const { return port_; }
    /// Runs `embervale-server --db <db> admin <args...>`; its exit status.
    int admin(const std::vector<std::string>& args) const;
    const std::string& error() const { return error_; }

    /// The path of the server program.
    static std::string program();

  private:
    std::string dir_;
    std::string apiKey_;
    std::string error_;
    pid_t pid_ = -1;
    int port_ = -1;
};

}  // namespace test
