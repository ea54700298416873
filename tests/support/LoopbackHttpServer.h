#pragma once
// A real HTTP server on 127.0.0.1 (cpp-httplib) for tests: register handlers on server(),
// call start(), point requests at url("/path"). Runs on its own threads; stops in the destructor.
#include <httplib.h>

#include <string>
#include <thread>

namespace test {

class LoopbackHttpServer {
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer();

    httplib::Server& server() { return server_; }
    /// Binds a free port on 127.0.0.1 and serves until stop(). False when binding failed.
    bool start();
    void stop();

    int port() const { return port_; }
    /// "http://127.0.0.1:<port><path>"
    std::string url(const std::string& path) const;

    /// A port on 127.0.0.1 where nothing listens (bound once, then closed).
    static int unusedPort();

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
};

}  // namespace test
