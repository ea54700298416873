/*
 * Runs the server as a separate process and learns its port through a file. start() passes port 0,
 * then polls the port file until a number appears there; port() and rootUrl() are meaningful only
 * after that succeeded. admin() spawns the same program a second time on the same database file,
 * whether or not the server is up.
 */
#include "support/ApiServerProcess.h"

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "desktop/host/ChildProcess.h"

namespace test {

using embervale::desktop::ChildProcess;

ApiServerProcess::ApiServerProcess(std::string dir, std::string apiKey)
    : dir_(std::move(dir)), apiKey_(std::move(apiKey)) {
    // File names are appended directly, so "/tmp/a" becomes "/tmp/a/". An empty dir stays empty,
    // or its files would land in the root directory.
    if (!dir_.empty() && dir_.back() != '/') dir_ += '/';
}

ApiServerProcess::~ApiServerProcess() { stop(); }

std::string ApiServerProcess::program() { return EMBERVALE_SERVER_PROGRAM; }

bool ApiServerProcess::start() {
    std::filesystem::create_directories(dir_);
    const std::string portFile = dir_ + "server.port";
    // A file left by an earlier run would be read at once and give the old port.
    std::filesystem::remove(portFile);
    pid_ = ChildProcess::spawn(
        {program(), "--port", "0", "--bind", "127.0.0.1", "--db", dir_ + "server.db", "--api-key",
         apiKey_, "--port-file", portFile, "--threads", "8"},
        "", error_);
    if (pid_ <= 0) return false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        std::ifstream in(portFile);
        int port = 0;
        // A missing or still empty file fails this read, and the loop tries again 20 ms later.
        if (in >> port && port > 0) {
            port_ = port;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error_ = "the server wrote no port file within 20 s";
    stop();
    return false;
}

void ApiServerProcess::stop() {
    // kill() with pid -1 would signal every process this user may signal, so a second stop() must
    // end here.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ChildProcess::waitFor(pid_);
    pid_ = -1;
}

std::string ApiServerProcess::rootUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

int ApiServerProcess::admin(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {program(), "--db", dir_ + "server.db", "admin"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string error;
    const pid_t pid = ChildProcess::spawn(argv, "", error);
    return pid > 0 ? ChildProcess::waitFor(pid) : -1;
}

}  // namespace test
