/*
 * Runs the API server inside the test process. The constructor picks a temporary directory and a
 * database path, start() opens the store, binds a port and serves on a thread, and the destructor
 * takes these down in reverse order. The server's log callback and log() share one text under one
 * mutex.
 */
#include "support/LocalApiServer.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "server/ServerCommandLine.h"

namespace test {

const char* const LocalApiServer::kDevelopmentKey = server::kDevelopmentApiKey;

struct LocalApiServer::Log {
    std::mutex mutex;
    std::string text;
};

LocalApiServer::LocalApiServer(std::string db) : log_(std::make_shared<Log>()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "embervale-api-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
    dbPath_ = db.empty() ? dir_ + "/server.db" : std::move(db);
}

LocalApiServer::~LocalApiServer() {
    stop();
    // The server was built on a reference to the store, so it goes first. The store then goes
    // before its directory is deleted.
    api_.reset();
    store_.reset();
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}

bool LocalApiServer::start(const std::string& apiKey) {
    if (dir_.empty()) return false;
    try {
        store_ = server::openApiStore(dbPath_);
    } catch (const std::exception& e) {
        log_->text += std::string(e.what()) + "\n";
        return false;
    }
    server::ApiServerConfig config = config_;
    config.apiKey = apiKey;
    config.threads = 16;
    // Tests make hundreds of players from this one address; the limit has tests of its own.
    config.newPlayersPerMinute = 0;
    // The callback keeps its own shared pointer to the log, so the text lives as long as either
    // side needs it.
    auto log = log_;
    config.log = [log](const std::string& line) {
        std::lock_guard lock(log->mutex);
        log->text += line + "\n";
    };
    api_ = std::make_unique<server::ApiServer>(*store_, config);
    // Port 0 lets the system pick a free port.
    port_ = api_->bind("127.0.0.1", 0);
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { api_->serve(); });
    // Serving starts on the thread; wait until it accepts (a few milliseconds).
    for (int i = 0; i < 500 && !api_->isRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // False when the server is still not running after 500 waits of 2 ms, about one second.
    return api_->isRunning();
}

void LocalApiServer::stop() {
    if (api_) api_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string LocalApiServer::rootUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

std::string LocalApiServer::log() const {
    std::lock_guard lock(log_->mutex);
    return log_->text;
}

}  // namespace test
