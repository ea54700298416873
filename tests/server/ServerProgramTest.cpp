// The embervale-server program itself: the admin command on a database file, serving on a free
// loopback port announced through --port-file, stopping on SIGTERM, and refusing a file that is
// not its database without touching it.
#include <fcntl.h>
#include <sqlite3.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "support/ApiTestClient.h"
#include "support/LocalApiServer.h"
#include "support/TestFiles.h"

// Runs the server binary and a bash script as child processes and judges them by exit code, output
// files and HTTP answers. Each test has a temporary directory for its database, port file and
// output. Program spawns and reaps one child; admin() runs one to its end, while serve() waits for
// one that keeps running to write its port. The spawn calls take environ, so children inherit this
// process's environment, and POSIX leaves its declaration to the program.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using testsupport::readText;

// A child process of embervale-server with its output in files.
class Program {
  public:
    /// `prefix`: a program that runs the server (e.g. one that drops privileges).
    Program(const fs::path& dir, std::vector<std::string> args,
            std::vector<std::string> prefix = {})
        : dir_(dir) {
        args.insert(args.begin(), EMBERVALE_SERVER_PROGRAM);
        args.insert(args.begin(), prefix.begin(), prefix.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, (dir / "out.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, (dir / "err.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawnp(&pid_, argv[0], &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~Program() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    /// The exit code, or -1 when it did not exit within the time.
    int wait(std::chrono::milliseconds limit = 10s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }
    void terminate() { kill(pid_, SIGTERM); }
    std::string out() const { return readText(dir_ / "out.txt"); }
    std::string err() const { return readText(dir_ / "err.txt"); }
    bool started() const { return pid_ > 0; }

  private:
    fs::path dir_;
    pid_t pid_ = -1;
    bool exited_ = false;
};

class ServerProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp() writes the real name over the X characters, so it needs a buffer it may
        // change, and pattern then holds the path.
        std::string pattern = (fs::temp_directory_path() / "embervale-server-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        db_ = (dir_ / "api.db").string();
    }
    // Runs after the test body, when its Program objects have already stopped their children.
    void TearDown() override { fs::remove_all(dir_); }

    /// Runs `embervale-server admin ARGS --db <db>` to its end.
    std::tuple<int, std::string, std::string> admin(std::vector<std::string> args) {
        args.insert(args.begin(), "admin");
        args.push_back("--db");
        args.push_back(db_);
        const fs::path runDir = dir_ / ("admin" + std::to_string(++runs_));
        fs::create_directory(runDir);
        Program p(runDir, args);
        const int code = p.wait(60s);
        return {code, p.out(), p.err()};
    }

    /// Starts serving on a free port; the port, or -1.
    int serve(Program& p) {
        // Polled for about 10 seconds, 1000 rounds of 10 ms. A port file left by an earlier server
        // would be taken for the new one, so remove it before a restart.
        const fs::path portFile = dir_ / "port";
        for (int i = 0; i < 1000 && p.wait(0ms) == -1; ++i) {
            if (fs::exists(portFile)) return std::stoi(readText(portFile));
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }
    // Port 0 lets the system choose a free port, so tests running side by side do not collide.
    std::vector<std::string> serveArgs() {
        return {"--port", "0", "--port-file", (dir_ / "port").string(), "--db", db_};
    }

    fs::path dir_;
    std::string db_;
    int runs_ = 0;
};

TEST_F(ServerProgramTest, AdminSetsUpWhatTheServedGameSees) {
    constexpr int kAnyFailure = -2;  // the flag parser's own exit code
    std::ofstream(dir_ / "icon.png", std::ios::binary) << "\x89PNG\r\n\x1a\nicon-bytes";
    std::ofstream(dir_ / "not-a-png.png") << "GIF89a";
    using Run = std::tuple<std::vector<std::string>, int, const char*>;
    const std::vector<Run> setup = {
        {{"add-present", "--name", "Launch gift", "--name-ja", "記念", "--jewels", "50"},
         0,
         "present 1"},
        {{"push-present", "all", "100"}, 0, "push present 1"},
        {{"add-app", "--name", "StarHarbor", "--package", "net.example.sh", "--jewels", "30",
          "--icon", (dir_ / "icon.png").string()},
         0,
         "app 1"},
        {{"add-app", "--name", "Bad", "--package", "p", "--jewels", "1", "--icon",
          (dir_ / "not-a-png.png").string()},
         2,
         "not a PNG"},
        {{"add-app", "--name", "../x", "--package", "p", "--jewels", "1"}, 2, "cannot hold"},
        {{"push-present", "NoSuchId", "5"}, 2, "NoSuchId"},
        {{"push-present", "all", "0"}, 2, "from 1 to 2147483647"},
        // The game counts jewels in 32 bits: it would pay nothing for these.
        {{"push-present", "all", "5000000000"}, 2, "from 1 to 2147483647"},
        {{"add-present", "--name", "x", "--jewels", "2147483648"}, 2, "from 1 to 2147483647"},
        {{"add-app", "--name", "Y", "--package", "p", "--jewels", "99999999999"},
         2,
         "from 1 to 2147483647"},
        {{"add-present", "--name", "x"}, kAnyFailure, "--jewels"},
        // The game shows no row for a nameless present or offer.
        {{"add-present", "--name", "", "--jewels", "5"}, 2, "needs a name"},
        {{"add-app", "--name", "", "--package", "p", "--jewels", "5"}, 2, "needs a name"},
        {{"list-users"}, 0, "0 players"},
        {{"add-user"}, 0, "player "},
    };
    for (const auto& [args, code, says] : setup) {
        const auto [got, out, err] = admin(args);
        if (code == kAnyFailure) {
            EXPECT_NE(got, 0) << args[0];
        } else {
            EXPECT_EQ(got, code) << args[0] << "\n" << out << err;
        }
        EXPECT_NE((out + err).find(says), std::string::npos) << args[0] << "\n" << out << err;
    }

    Program server(dir_, serveArgs());
    ASSERT_TRUE(server.started());
    const int port = serve(server);
    ASSERT_GT(port, 0) << server.err();
    test::ApiTestClient api(port, test::LocalApiServer::kDevelopmentKey);
    const test::Player player = api.newPlayer();
    ASSERT_EQ(player.id.size(), 8u);
    EXPECT_EQ(api.call("/users/present/check", {}, player).body["content"]["present"]["num"], 100);
    const auto list = api.call("/masterdata/app2app/Android", {}, player).body["content"];
    ASSERT_EQ(list["presents"].size(), 1u);
    EXPECT_EQ(list["presents"][0]["present_name_ja"], "記念");
    ASSERT_EQ(list["app2apps"].size(), 1u);
    EXPECT_EQ(list["app2apps"][0]["icon_url"],
              "http://127.0.0.1:" + std::to_string(port) + "/icons/1.png");

    // The admin command works beside the running server.
    const auto [code, out, err] = admin({"list-users"});
    EXPECT_EQ(code, 0) << err;
    EXPECT_NE(out.find(player.id), std::string::npos) << out;
    EXPECT_NE(out.find("2 players"), std::string::npos) << out;
    // The player made by hand is a friend whose invitation id the game can redeem.
    const auto [added, addOut, addErr] = admin({"add-user"});
    ASSERT_EQ(added, 0) << addErr;
    const std::string friendId = addOut.substr(7, 8);  // "player XXXXXXXX added"
    EXPECT_EQ(
        api.call("/users/invitation/input/user_id", {{"to_user_id", friendId}}, player).status, 200)
        << addOut;
    EXPECT_EQ(std::get<0>(admin({"push-present", player.id, "7"})), 0);

    server.terminate();
    EXPECT_EQ(server.wait(), 0) << server.err();
    EXPECT_EQ(server.err().find(player.secret), std::string::npos) << "a secret was logged";

    // Everything survives a restart: the player's secret still works.
    fs::remove(dir_ / "port");
    Program again(dir_, serveArgs());
    const int port2 = serve(again);
    ASSERT_GT(port2, 0) << again.err();
    test::ApiTestClient api2(port2, test::LocalApiServer::kDevelopmentKey);
    EXPECT_EQ(api2.call("/users/present/get", {}, player).body["content"]["present"]["num"], 100);
    EXPECT_EQ(api2.call("/users/present/get", {}, player).body["content"]["present"]["num"], 7);
    again.terminate();
    EXPECT_EQ(again.wait(), 0);
}

TEST_F(ServerProgramTest, AFileThatIsNotItsDatabaseIsLeftAlone) {
    const std::string notes = "my notes, not a database\n";
    // The text stands exactly where the server expects its database.
    std::ofstream(db_) << notes;
    Program server(dir_, serveArgs());
    EXPECT_EQ(server.wait(), 1);
    EXPECT_NE(server.err().find(db_), std::string::npos) << server.err();
    const auto [code, out, err] = admin({"list-users"});
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find(db_), std::string::npos) << err;
    // Compared after both serving and the admin command have tried to open it.
    EXPECT_EQ(readText(db_), notes);
}

TEST_F(ServerProgramTest, APortInUseIsReported) {
    // Holds its port until the test ends, so the program cannot bind the same one.
    test::LocalApiServer other;
    ASSERT_TRUE(other.start());
    Program server(dir_, {"--port", std::to_string(other.port()), "--db", db_});
    EXPECT_EQ(server.wait(), 1);
    EXPECT_NE(server.err().find("cannot listen on 127.0.0.1:" + std::to_string(other.port())),
              std::string::npos)
        << server.err();
}

// play.sh's helper: the server starts beside the game with its database in the game's data
// directory, answers on the port it names, and is gone once the calling script has ended.
TEST_F(ServerProgramTest, ThePlayScriptStartsTheServerBesideTheGameAndStopsItAfter) {
    const fs::path build = fs::path(EMBERVALE_SERVER_PROGRAM).parent_path().parent_path();
    // The space in the name shows whether the script quotes its paths.
    const fs::path data = dir_ / "game data";
    const fs::path info = dir_ / "started.txt", stop = dir_ / "stop";
    // The started line is written under another name and then moved, so the test cannot read it
    // half written. The script then waits for the stop file, at most 200 times 0.05 seconds, so it
    // ends even if the test fails.
    const std::string script =
        "set -euo pipefail\n"
        "source \"" EMBERVALE_SOURCE_DIR
        "/scripts/api-server.sh\"\n"
        "api_server_start \"$1\" --headless --data-dir \"$2\"\n"
        "echo \"$API_SERVER_PID ${API_SERVER_ARGS[*]}\" > \"$3.tmp\" && mv \"$3.tmp\" \"$3\"\n"
        "for i in $(seq 1 200); do [ -e \"$4\" ] && break; sleep 0.05; done\n";
    // After -c and the script, bash takes "play" as $0, so the build directory is $1, the data $2,
    // the started file $3 and the stop file $4.
    std::vector<std::string> args = {"-c",          script,        "play",       build.string(),
                                     data.string(), info.string(), stop.string()};
    pid_t pid = -1;
    std::vector<char*> argv = {const_cast<char*>("bash")};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawnp(&pid, "bash", nullptr, nullptr, argv.data(), environ), 0);

    for (int i = 0; i < 1000 && !fs::exists(info); ++i) std::this_thread::sleep_for(10ms);
    std::istringstream started(readText(info));
    int serverPid = 0;
    std::string flag, url;
    // The line reads as the pid, the flag and the URL. If it never came, serverPid is 0 and the
    // next check fails.
    started >> serverPid >> flag >> url;
    ASSERT_GT(serverPid, 0) << readText(info);
    EXPECT_EQ(flag, "--api-url");
    const std::string prefix = "http://127.0.0.1:";
    ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
    const int port = std::stoi(url.substr(prefix.size()));
    test::ApiTestClient api(port, test::LocalApiServer::kDevelopmentKey);
    EXPECT_EQ(api.newPlayer().id.size(), 8u);
    EXPECT_TRUE(fs::exists(data / "embervale-server.db"));

    std::ofstream(stop) << "";
    int status = 0;
    // Blocks until the script has ended, so the checks on the server below do not come too early.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Signal 0 sends nothing and only tests whether the process exists. The server is a child of
    // the script and not of this test, so waitpid() could not be used for it.
    EXPECT_EQ(kill(serverPid, 0), -1) << "the server outlived the script";
    EXPECT_NE(readText(data / "embervale-server.log").find("stopped"), std::string::npos);
}

// Runs SQL on the test's database file directly, as another program would.
void runSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A database the server cannot serve from is refused at start with a message naming the file and
// what is wrong, and left as it was; it is never served as failures of every call.
TEST_F(ServerProgramTest, ADatabaseItCannotServeFromIsRefusedAtStart) {
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"another program's SQLite file",
         [&] { runSql(db_, "CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT);"
                           "INSERT INTO notes(text) VALUES('mine');"); },
         "another program"},
        {"a newer server's file",
         [&] {
             ASSERT_EQ(std::get<0>(admin({"add-user"})), 0);
             runSql(db_, "PRAGMA user_version=99");
         },
         "newer embervale-server"},
        {"damaged interior pages",
         [&] {
             ASSERT_EQ(std::get<0>(admin({"add-user"})), 0);
             std::string rows = "BEGIN;";
             for (int i = 0; i < 3000; ++i)
                 rows += "INSERT INTO users VALUES('u" + std::to_string(i) + "', '" +
                         std::string(64, 'h') + "', 1, NULL);";
             runSql(db_, rows + "COMMIT;");
             // Garbage over a page in the middle of the players' tree, the header left whole.
             std::fstream file(db_, std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(4096 * 20);
             file << std::string(4096, '\x5A');
         },
         "is damaged"},
    };
    for (const Case& c : cases) {
        fs::remove(db_);
        c.make();
        if (HasFatalFailure()) return;
        const std::string bytes = readText(db_);
        Program server(dir_, serveArgs());
        EXPECT_EQ(server.wait(), 1) << c.what;
        EXPECT_NE(server.err().find(db_), std::string::npos) << c.what << "\n" << server.err();
        EXPECT_NE(server.err().find(c.says), std::string::npos) << c.what << "\n" << server.err();
        EXPECT_EQ(readText(db_), bytes) << c.what << ": the file was changed";
        const auto [code, out, err] = admin({"list-users"});
        EXPECT_EQ(code, 1) << c.what << "\n" << out;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.what << "\n" << err;
    }
}

TEST_F(ServerProgramTest, ADatabaseItCannotWriteIsRefusedAtStart) {
    ASSERT_EQ(std::get<0>(admin({"add-user"})), 0);
    // Root writes any file: the server then runs as "nobody", who may only read this one.
    std::vector<std::string> asNobody;
    if (geteuid() == 0) asNobody = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(db_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Program server(dir_, serveArgs(), asNobody);
    EXPECT_EQ(server.wait(), 1);
    EXPECT_NE(server.err().find("cannot be written"), std::string::npos) << server.err();
    EXPECT_NE(server.err().find(db_), std::string::npos) << server.err();
}

// An admin command beside a busy writer (here another connection holding the write lock for
// longer than the old five-second wait) waits for it instead of failing "database is locked".
TEST_F(ServerProgramTest, AnAdminCommandWaitsForTheWriter) {
    ASSERT_EQ(std::get<0>(admin({"add-user"})), 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(db_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread release([db] {
        std::this_thread::sleep_for(6s);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    const auto [code, out, err] = admin({"add-user"});
    release.join();
    EXPECT_EQ(code, 0) << out << err;
    EXPECT_EQ(err.find("locked"), std::string::npos) << err;
    const auto [listed, list, listErr] = admin({"list-users"});
    EXPECT_NE(list.find("2 players"), std::string::npos) << list << listErr;
}

}  // namespace
