#pragma once
// A throwaway PostgreSQL cluster for tests: initdb and pg_ctl (PostgreSQL 15 from Debian) in a
// fresh temporary folder, listening on a free loopback port only, started at the first use and
// removed when the test program ends. Run as root, the cluster runs as the "postgres" user.
// Nothing assumes a database that is already running.
#include <string>

namespace test {

class PostgresCluster {
  public:
    /// The program's one cluster, started on the first call.
    static PostgresCluster& shared();

    bool ok() const { return port_ > 0; }
    /// Why the cluster could not start (binaries missing, initdb or pg_ctl failed).
    const std::string& error() const { return error_; }
    int port() const { return port_; }
    /// A new empty database on the cluster; its URI ("postgresql://...").
    std::string newDatabase();
    /// The URI of database `name`.
    std::string uri(const std::string& name) const;

    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

  private:
    PostgresCluster();
    /// Runs a shell command (as the cluster's user when root); its exit status.
    int run(const std::string& command) const;

    std::string dir_;
    std::string bin_;
    std::string asUser_;  // "runuser -u postgres -- " when run as root
    std::string error_;
    int port_ = -1;
    int databases_ = 0;
};

}  // namespace test
