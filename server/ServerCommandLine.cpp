/*
 * Turns the command line into either a running API server or one piece of work on its database.
 * run() lets CLI11 fill two option structs, then calls serve() or, under the admin subcommand,
 * opens the store itself and hands it to AdminCommand. serve() depends on its order: check the
 * key, block the signals, open the store, build the server, bind, write the port file, then serve
 * until a signal or a failure ends it. A refused key, store, address or port file ends it before
 * serving begins.
 */
#include "server/ServerCommandLine.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <boost/asio/ip/address.hpp>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <thread>

#include "server/AdminCommand.h"
#include "server/ApiServer.h"
#include "server/ClientAddress.h"
#include "server/LogWriter.h"
#include "server/SqliteApiStore.h"

namespace server {

namespace {

// The cores this process may run on (taskset, cgroup cpusets), at least one.
int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The call fails, for one, when the kernel's CPU mask is larger than cpu_set_t; the server
    // then runs with one connection thread.
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

// Holds the defaults of the serving options. run() binds the fields to CLI11 options, which
// overwrite those given, and serve() copies them into ApiServerConfig.
struct ServeOptions {
    int port = 8787;
    std::string db = "embervale-server.db";
    std::string apiKey = kDevelopmentApiKey;
    std::string bind = "127.0.0.1";
    std::string publicUrl;
    std::string portFile;
    // 0: one per core this process may run on. More threads than cores only switch between
    // one another: on one core, four of them claimed 13,400-13,900/s and one 17,400-17,800/s,
    // and a claim's p99 under mixed load halved.
    int threads = 0;
    // A write's call waits on its thread until the group commit that holds it is durable; the
    // writes that wait together share one sync, so more threads mean more writes a sync (8
    // held claims near 2,900/s on one core, with reads queued behind them; 128: 8,900/s).
    int callThreads = 128;
    std::int64_t invitationJewels = 50;
    // Taken from ApiServerConfig, so the limits shown in the help text and the server's own
    // defaults cannot drift apart.
    InvitationLimits invitationPresents = ApiServerConfig{}.invitationPresents;
    int newPlayersPerMinute = 60;
    std::vector<std::string> trustedProxies;
    std::size_t maxConnections = 10000;
    std::size_t maxHeaderBytes = 8192;
    std::size_t maxHeaderCount = 64;
    std::size_t maxBodyBytes = 8192;
    double requestDeadline = 10;  // seconds
    double idleTimeout = 30;      // seconds
};

// Shared by the admin subcommands: run() reads only the fields that belong to the one that was
// parsed.
struct AdminOptions {
    PresentOffer present;
    std::string presentOwner;
    std::string pushUser;
    std::int64_t pushJewels = 0;
    AppOffer app;
    std::string appIcon;
};

// The log is standard error: a line that cannot be written (a full disk) is tried again with
// the next one.
void logLine(const std::string& line) {
    // Built once, at the first line logged, even when several threads log their first line
    // together. serve() also hands this function to the server as its log.
    static LogWriter log(STDERR_FILENO, "embervale-server: ");
    log.write(line);
}

bool isLoopback(const std::string& host) {
    if (host == "localhost") return true;
    boost::system::error_code ec;
    // The overload with an error code reports a host name or malformed text through ec instead of
    // throwing. Such a host counts as not loopback, the strict side: it then needs a key of its
    // own.
    const auto address = boost::asio::ip::make_address(host, ec);
    return !ec && address.is_loopback();
}

// Rounds instead of truncating, so a product that lands just below a whole number does not lose a
// millisecond; 0.05 becomes 50.
std::chrono::milliseconds toMillis(double seconds) {
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(seconds * 1000)));
}

bool writePortFile(const std::string& path, int port) {
    // Written whole under a temporary name, then renamed, so a reader never sees half a number.
    const std::string temp = path + ".tmp";
    {
        // The inner block closes the stream, and so flushes its buffer, before the rename below.
        std::ofstream out(temp, std::ios::trunc);
        out << port << "\n";
        if (!out.good()) return false;
    }
    // The temporary file lies beside the target, so the rename stays within one file system and
    // replaces an older port file in a single step.
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

// Returns the process's exit code: 2 for a key that is empty or not allowed on this address, 1
// when the store, the address or the port file fails or the server reports failure, and 0 after a
// normal stop.
int serve(const ServeOptions& o) {
    if (o.apiKey.empty()) {
        logLine("the API key is empty; give --api-key or EMBERVALE_API_KEY");
        return 2;
    }
    // The development key is in the repository for anyone to read: it serves loopback only.
    if (!isLoopback(o.bind) && o.apiKey == kDevelopmentApiKey) {
        logLine("--bind " + o.bind +
                " is reachable from other machines: give a key of its own with --api-key or "
                "EMBERVALE_API_KEY (the development key serves loopback only)");
        return 2;
    }
    // Signals go to one waiting thread (blocked everywhere else, also in the HTTP workers).
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // A new thread inherits the mask of the thread that creates it, so this must come before
    // anything that may start threads, the store and the server included. A thread started earlier
    // could still take the signal and end the process at once.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::unique_ptr<ApiStore> store;
    try {
        // Opened before the server listens, so a database that cannot be used ends the process
        // before a client can connect.
        store = openApiStore(o.db);
    } catch (const std::exception& e) {
        logLine(std::string(e.what()) + (isPostgresUri(o.db)
                                             ? " (check --db and that PostgreSQL runs)"
                                             : " (give another --db, or move that file aside)"));
        return 1;
    }
    ApiServerConfig config;
    config.apiKey = o.apiKey;
    config.publicUrl = o.publicUrl;
    // Only the default can be 0 here, since --threads accepts 1 to 256.
    config.threads = o.threads > 0 ? o.threads : usableCores();
    config.http.callThreads = o.callThreads;
    config.invitationJewels = o.invitationJewels;
    config.invitationPresents = o.invitationPresents;
    config.newPlayersPerMinute = o.newPlayersPerMinute;
    // The check on --trusted-proxy has already refused each text that canonicalAddress() turns
    // into an empty string, so no empty entry gets into this list.
    for (const std::string& proxy : o.trustedProxies)
        config.trustedProxies.push_back(canonicalAddress(proxy));
    config.http.maxConnections = o.maxConnections;
    config.http.maxHeaderBytes = o.maxHeaderBytes;
    config.http.maxHeaderCount = o.maxHeaderCount;
    config.http.maxBodyBytes = o.maxBodyBytes;
    config.http.requestDeadline = toMillis(o.requestDeadline);
    config.http.idleTimeout = toMillis(o.idleTimeout);
    config.log = logLine;
    // The server works on the store by reference. Locals are destroyed in reverse order, so the
    // server goes first and the store outlives it; keep the two declared in this order.
    ApiServer api(*store, config);
    if (api.limits().maxConnections < o.maxConnections)
        logLine("at most " + std::to_string(api.limits().maxConnections) +
                " connections: the descriptor limit (ulimit -n) allows no more");
    // With --port 0 the system picks the port, so the returned number, not o.port, goes into the
    // port file and the log.
    const int port = api.bind(o.bind, o.port);
    if (port <= 0) {
        logLine("cannot listen on " + o.bind + ":" + std::to_string(o.port) +
                " (in use or not an address of this machine; try another --port or --port 0)");
        return 1;
    }
    // Written only after the bind has succeeded, so a script that waits for the file finds a port
    // this process already holds.
    if (!o.portFile.empty() && !writePortFile(o.portFile, port)) {
        logLine("cannot write the port file " + o.portFile);
        return 1;
    }
    if (!isLoopback(o.bind)) logLine("listening on " + o.bind + ", reachable from other machines");
    logLine("serving http://" + o.bind + ":" + std::to_string(port) + "/ with database " + o.db);

    // sigwait also takes a signal that is already pending, so one that arrived during startup
    // still stops the server. stop() runs here as ordinary thread code, free of the limits on what
    // a signal handler may call. The lambda refers to locals of serve(), so the thread must be
    // joined before serve() returns.
    std::thread waiter([&] {
        int sig = 0;
        sigwait(&signals, &sig);
        api.stop();
    });
    const bool served = api.serve();
    // serve() also ends on its own (failure): wake the waiter so it can be joined.
    pthread_kill(waiter.native_handle(), SIGTERM);
    // After a Ctrl-C the waiter has already taken its signal; the extra SIGTERM is blocked in that
    // thread and does not end the process. After a failure the waiter wakes and calls stop()
    // although serve() has returned, so stop() must accept that.
    waiter.join();
    logLine("stopped");
    return served ? 0 : 1;
}

}  // namespace

// Options are bound by reference to the fields of the two structs, which must therefore live until
// the parse is done. The return value is the process's exit code.
int ServerCommandLine::run(int argc, char** argv) {
    CLI::App app{
        "embervale-server: the API server for Embervale's presents, push presents, "
        "offers and invitations"};
    // An option that a subcommand does not know goes up to its parent, so "admin list-users --db
    // x.db" reaches the --db defined here.
    app.fallthrough();
    ServeOptions serveOptions;
    AdminOptions admin;
    app.add_option("--port", serveOptions.port, "TCP port (0: any free port)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    app.add_option("--db", serveOptions.db,
                   "SQLite database file, or a PostgreSQL URI (postgresql://user@host:port/db) "
                   "that several servers can share")
        ->capture_default_str();
    // A key on the command line wins over the environment variable. The default is not captured,
    // unlike that of most options here, so the help text does not print the key itself.
    app.add_option("--api-key", serveOptions.apiKey,
                   "key every call must send in its APIKEY header (default: the development key, "
                   "which serves loopback only)")
        ->envname("EMBERVALE_API_KEY");
    app.add_option("--bind", serveOptions.bind, "address to listen on")->capture_default_str();
    app.add_option("--public-url", serveOptions.publicUrl,
                   "root URL of the icon links, ending in / (default http://BIND:PORT/)");
    app.add_option("--port-file", serveOptions.portFile,
                   "write the port in use to this file once listening");
    app.add_option("--threads", serveOptions.threads,
                   "threads serving every connection (any number of connections); default one "
                   "per core this process may run on")
        ->check(CLI::Range(1, 256));
    app.add_option("--call-threads", serveOptions.callThreads,
                   "threads running calls (the database's work), apart from the connections' threads")
        ->check(CLI::Range(1, 1024))
        ->capture_default_str();
    app.add_option("--max-connections", serveOptions.maxConnections,
                   "open connections; more get a quick 503")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    app.add_option("--max-header-bytes", serveOptions.maxHeaderBytes,
                   "bytes of a request line and its header fields; more: 431")
        ->check(CLI::Range(256, 1 << 20))
        ->capture_default_str();
    app.add_option("--max-header-count", serveOptions.maxHeaderCount,
                   "header fields of a request; more: 431")
        ->check(CLI::Range(1, 10000))
        ->capture_default_str();
    app.add_option("--max-body-bytes", serveOptions.maxBodyBytes,
                   "bytes of a request body, any transfer encoding; more: 413")
        ->check(CLI::Range(1, 1 << 20))
        ->capture_default_str();
    // The lower bound also keeps toMillis() from rounding a tiny value to a deadline of 0 ms.
    app.add_option("--request-deadline", serveOptions.requestDeadline,
                   "seconds from a request's first byte until its body must be in")
        ->check(CLI::Range(0.05, 3600.0))
        ->capture_default_str();
    app.add_option("--idle-timeout", serveOptions.idleTimeout,
                   "seconds a connection may wait for its next request")
        ->check(CLI::Range(0.05, 3600.0))
        ->capture_default_str();
    app.add_option("--new-players-per-minute", serveOptions.newPlayersPerMinute,
                   "new players one client address may create per minute (0: no limit)")
        ->check(CLI::Range(0, 1000000))
        ->capture_default_str();
    app.add_option("--trusted-proxy", serveOptions.trustedProxies,
                   "IP address of a load balancer in front of this server (repeatable): its "
                   "requests count as the client's its X-Forwarded-For names (never believed "
                   "from anyone else)")
        ->check(CLI::Validator(
            [](std::string& address) {
                // A CLI11 validator returns an empty string for a valid value and the error
                // message otherwise, the reverse of canonicalAddress(), where empty means no
                // address.
                return canonicalAddress(address).empty()
                           ? "not an IP address: " + address
                           : std::string();
            },
            "IP", "an IP address"));
    app.add_option("--invitation-jewels", serveOptions.invitationJewels,
                   "jewels for redeeming an invitation id, and for the inviting player")
        ->check(CLI::Range(std::int64_t{1}, std::int64_t{2147483647}))
        ->capture_default_str();
    app.add_option("--invitation-presents-per-day", serveOptions.invitationPresents.perDay,
                   "invitation presents one inviting player can receive in any 24 hours "
                   "(0: no limit); beyond it the redemption still pays the new player")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--invitation-presents-total", serveOptions.invitationPresents.total,
                   "invitation presents one inviting player can receive in all (0: no limit)")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();

    // The app owns its subcommands; the pointers kept here serve to ask, after the parse, which
    // one was given.
    CLI::App* adminCmd = app.add_subcommand("admin", "work on the server database and exit");
    adminCmd->fallthrough();
    // Exactly one is needed: "admin" alone is a parse error, which the dispatch at the end of
    // run() relies on.
    adminCmd->require_subcommand(1);

    CLI::App* addPresent = adminCmd->add_subcommand("add-present", "offer a present");
    addPresent->fallthrough();
    addPresent->add_option("--name", admin.present.name, "name shown to players")->required();
    addPresent->add_option("--name-ja", admin.present.nameJa, "Japanese name (default: --name)");
    addPresent->add_option("--jewels", admin.present.jewels, "jewels it pays")->required();
    addPresent->add_option("--type", admin.present.type, "present type")->capture_default_str();
    addPresent->add_option("--user", admin.presentOwner, "only for this player (default: all)");

    CLI::App* push = adminCmd->add_subcommand("push-present", "offer a push present");
    push->fallthrough();
    push->add_option("USER", admin.pushUser, "player id, or \"all\" for every player")->required();
    push->add_option("JEWELS", admin.pushJewels, "jewels it pays")->required();

    CLI::App* addApp = adminCmd->add_subcommand("add-app", "offer a cross-promotion app");
    addApp->fallthrough();
    addApp->add_option("--name", admin.app.name, "app name (also its icon's file name)")
        ->required();
    addApp->add_option("--name-ja", admin.app.nameJa, "Japanese name (default: --name)");
    addApp->add_option("--package", admin.app.packageName, "Android package name")->required();
    addApp->add_option("--app-id", admin.app.appId, "store id of the app");
    addApp->add_option("--jewels", admin.app.jewels, "jewels for installing it")->required();
    addApp->add_option("--icon", admin.appIcon, "PNG file of its icon");

    CLI::App* listUsers = adminCmd->add_subcommand("list-users", "list the players");
    listUsers->fallthrough();
    CLI::App* addUser =
        adminCmd->add_subcommand("add-user", "add a player (a friend whose invitation id to use)");
    addUser->fallthrough();

    // On --help or a parse error this macro prints the text and returns CLI11's exit code from
    // run(), before a store is opened.
    CLI11_PARSE(app, argc, argv);

    // The admin subcommand is optional, so a command line with options alone, or with nothing,
    // starts the server.
    if (!adminCmd->parsed()) return serve(serveOptions);
    try {
        // Admin work opens the database directly instead of calling a running server, so it needs
        // no API key. Serving options such as --port are still parsed and checked but have no
        // effect here.
        const std::unique_ptr<ApiStore> store = openApiStore(serveOptions.db);
        AdminCommand command(*store, std::cout, std::cerr);
        if (addPresent->parsed()) {
            // Filled in after the parse, because the default is the value of another option. An
            // empty --name-ja falls back to the name as well.
            if (admin.present.nameJa.empty()) admin.present.nameJa = admin.present.name;
            return command.addPresent(admin.present, admin.presentOwner);
        }
        if (push->parsed()) return command.pushPresent(admin.pushUser, admin.pushJewels);
        if (addApp->parsed()) {
            if (admin.app.nameJa.empty()) admin.app.nameJa = admin.app.name;
            return command.addApp(admin.app, admin.appIcon);
        }
        if (addUser->parsed()) return command.addUser();
        // Only list-users is left at this point. A new subcommand needs its own branch above, or
        // it would list the players.
        return command.listUsers();
    } catch (const std::exception& e) {
        std::cerr << "embervale-server admin: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace server
