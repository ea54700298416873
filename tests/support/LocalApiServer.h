#pragma once
// The game's real API server (embervale-server's core) for tests: its own SQLite file in a
// fresh temporary directory (or the PostgreSQL database it is given), serving on a free
// 127.0.0.1 port from its own thread until stop() or destruction. store() sets up offers,
// presents and push presents as the admin command does.
#include <memory>
#include <string>
#include <thread>

#include "server/ApiServer.h"
#include "server/ApiStore.h"

namespace test {

class LocalApiServer {
  public:
    /// The key the server expects unless start() is given another: the game's default key.
    static const char* const kDevelopmentKey;

    /// `db`: a PostgreSQL URI, or empty for a SQLite file of its own.
    explicit LocalApiServer(std::string db = "");
    ~LocalApiServer();

    /// What the server is started with (the key is start()'s); change it before start().
    server::ApiServerConfig& config() { return config_; }
    /// Opens the database and starts serving; false when either failed.
    bool start(const std::string& apiKey = kDevelopmentKey);
    void stop();

    server::ApiStore& store() { return *store_; }
    int port() const { return port_; }
    /// The API root URL the game is pointed at: "http://127.0.0.1:<port>/".
    std::string rootUrl() const;
    const std::string& dbPath() const { return dbPath_; }
    /// Refusals and failures the server logged, one per line.
    std::string log() const;

  private:
    std::string dir_;
    std::string dbPath_;
    server::ApiServerConfig config_;
    std::unique_ptr<server::ApiStore> store_;
    std::unique_ptr<server::ApiServer> api_;
    std::thread thread_;
    int port_ = -1;
    struct Log;
    std::shared_ptr<Log> log_;
};

}  // namespace test
