/*
 * Sets up a private PostgreSQL server through its command line programs and hands out databases on
 * it through libpq. The constructor goes from finding the programs to making a folder, running
 * initdb and starting the server; a step that fails stores its reason in error_ and leaves port_
 * negative, which is what ok() tests. Tests reach the one instance through shared() and call
 * newDatabase() for a database of their own. The destructor stops the server before it deletes the
 * folder.
 */
#include "support/PostgresCluster.h"

#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace test {

namespace {

namespace fs = std::filesystem;

// The newest PostgreSQL's programs Debian installed.
std::string findBinaries() {
    std::error_code ec;
    std::string best;
    // With the error code argument a missing folder gives an empty loop instead of an exception,
    // and the result is then an empty string.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const fs::path bin = entry.path() / "bin";
        // Paths are compared as text, so ".../16/bin" wins over ".../15/bin".
        if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl") &&
            (best.empty() || bin.string() > best))
            best = bin.string();
    }
    return best;
}

// The port in the zeroed address is 0, so the system picks a free one and getsockname() reads it
// back. The socket is closed again so that PostgreSQL can bind the port; -1 means failure.
int freeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = -1;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    if (fd >= 0) close(fd);
    return port;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

PostgresCluster& PostgresCluster::shared() {
    static PostgresCluster cluster;
    return cluster;
}

// The prefix applies to the program alone: redirections in the command are carried out by the
// calling shell, under the test's own user. Callers test the result only against 0.
int PostgresCluster::run(const std::string& command) const {
    return std::system((asUser_ + command).c_str());
}

PostgresCluster::PostgresCluster() {
    bin_ = findBinaries();
    if (bin_.empty()) {
        error_ =
            "PostgreSQL's initdb and pg_ctl are not installed under /usr/lib/postgresql (run "
            "scripts/install-deps.sh)";
        return;
    }
    std::string pattern = (fs::temp_directory_path() / "embervale-pg-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error_ = "cannot make a temporary folder for PostgreSQL";
        return;
    }
    dir_ = pattern;
    if (geteuid() == 0) {
        // PostgreSQL refuses to run as root: the cluster belongs to the postgres user.
        const passwd* pg = getpwnam("postgres");
        // mkdtemp() makes a folder only its owner can enter, so it has to change hands before
        // initdb can write there as postgres.
        if (!pg || chown(dir_.c_str(), pg->pw_uid, pg->pw_gid) != 0) {
            error_ = "running as root, but there is no \"postgres\" user to run PostgreSQL as";
            return;
        }
        asUser_ = "runuser -u postgres -- ";
    }
    const std::string data = dir_ + "/data";
    // Trust authentication asks for no password, which is why uri() contains none.
    if (run(bin_ + "/initdb -D '" + data + "' -A trust -U embervale -E UTF8 --no-sync > '" + dir_ +
            "/initdb.log' 2>&1") != 0) {
        error_ = "initdb failed: " + readAll(dir_ + "/initdb.log");
        return;
    }
    // A port that was free a moment ago may be taken in between: try a few.
    for (int attempt = 0; attempt < 5 && port_ < 0; ++attempt) {
        const int port = freeLoopbackPort();
        // The Unix socket goes into the temporary folder too. The settings turned off give up
        // crash protection for speed, which suits data that is deleted at the end.
        const std::string options = "-p " + std::to_string(port) + " -k '" + dir_ +
                                    "' -c listen_addresses=127.0.0.1 -c fsync=off "
                                    "-c synchronous_commit=off -c full_page_writes=off "
                                    "-c max_connections=400";
        // With -w, pg_ctl waits up to 60 seconds for the server to be ready, so a result of 0
        // means it can be used. Setting port_ then ends the loop.
        if (run(bin_ + "/pg_ctl -D '" + data + "' -o \"" + options + "\" -l '" + dir_ +
                "/server.log' -w -t 60 start > /dev/null 2>&1") == 0)
            port_ = port;
    }
    if (port_ < 0) error_ = "pg_ctl could not start PostgreSQL: " + readAll(dir_ + "/server.log");
}

PostgresCluster::~PostgresCluster() {
    // Immediate mode skips the orderly shutdown, and -w holds until the server is gone, so it no
    // longer uses the folder when that is removed.
    if (port_ > 0)
        run(bin_ + "/pg_ctl -D '" + dir_ + "/data' -m immediate -w stop > /dev/null 2>&1");
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
}

std::string PostgresCluster::uri(const std::string& name) const {
    return "postgresql://embervale@127.0.0.1:" + std::to_string(port_) + "/" + name;
}

std::string PostgresCluster::newDatabase() {
    // In process 1234 the names run t1234_1, t1234_2 and so on. The leading letter lets the name
    // stand unquoted in the SQL.
    const std::string name = std::string("t")
                                 .append(std::to_string(getpid()))
                                 .append("_")
                                 .append(std::to_string(++databases_));
    // A new database is created from a connection to an existing one, here the "postgres" database
    // that initdb makes.
    PGconn* conn = PQconnectdb(uri("postgres").c_str());
    const bool connected = PQstatus(conn) == CONNECTION_OK;
    PGresult* r = connected ? PQexec(conn, ("CREATE DATABASE " + name).c_str()) : nullptr;
    const bool made = r && PQresultStatus(r) == PGRES_COMMAND_OK;
    // The message belongs to the connection, so it is copied before PQfinish() frees it.
    if (!made) error_ = std::string("CREATE DATABASE failed: ") + PQerrorMessage(conn);
    // PQclear() accepts null, and PQfinish() is needed even after a failed connection.
    PQclear(r);
    PQfinish(conn);
    return made ? uri(name) : std::string();
}

}  // namespace test
