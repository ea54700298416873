// A whole session of the real program is a function of its seed, clock and input: the bot
// plays a new player through the hub, the tutorial battle, a boss, the result screen and back
// to the hub twice with the same seed and clock, and both runs leave the same trace and the
// same database, row for row.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSettings.h"
#include "support/ApiServerProcess.h"
#include "support/CommandRun.h"
#include "support/HeadlessFixture.h"

namespace {

class SessionDeterminismTest : public testsupport::HeadlessFixture {
  protected:
    struct Session {
        std::string trace;     // the whole trace file
        std::string database;  // every row of every table, in table and row order
        std::string output;
    };

    Session play(const std::string& name, int seed) {
        const std::string dir = dataDir() + name + "/", trace = dataDir() + name + ".jsonl";
        const std::string command =
            std::string(
                "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen "
                "SDL_AUDIODRIVER=dummy ") +
            EMBERVALE_BINARY_DIR + "/desktop/embervale --headless --autoplay --seconds 95" +
            " --seed " + std::to_string(seed) +
            " --clock 1700000000 --game-clock --quiet --api-url http://127.0.0.1:9/ --data-dir " +
            dir + " --assets " + EMBERVALE_ASSET_DIR + " --trace " + trace + " 2>&1";
        Session s;
        const testsupport::CommandRun run = testsupport::runCommand(command);
        s.output = run.output;
        EXPECT_EQ(run.status, 0) << s.output;
        std::ifstream in(trace);
        std::stringstream text;
        text << in.rdbuf();
        s.trace = text.str();
        s.database = dump(dir + "new.db");
        return s;
    }

    static std::string dump(const std::string& path) {
        sqlite3* db = nullptr;
        std::string out;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return "cannot open " + path;
        }
        sqlite3_stmt* tables = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
                           -1, &tables, nullptr);
        while (tables && sqlite3_step(tables) == SQLITE_ROW) {
            const std::string table = reinterpret_cast<const char*>(sqlite3_column_text(tables, 0));
            out += "[" + table + "]\n";
            sqlite3_stmt* rows = nullptr;
            sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\" ORDER BY rowid").c_str(), -1,
                               &rows, nullptr);
            while (rows && sqlite3_step(rows) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(rows); ++c) {
                    const unsigned char* v = sqlite3_column_text(rows, c);
                    out += (v ? reinterpret_cast<const char*>(v) : "NULL") + std::string("|");
                }
                out += "\n";
            }
            sqlite3_finalize(rows);
        }
        sqlite3_finalize(tables);
        sqlite3_close(db);
        return out;
    }

    static std::string readAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    /// Plays ten minutes of autoplay with seed 10 in `runs` separate processes at once, each in
    /// a data directory of its own, the i-th against `apiUrls[i]`. Returns each run's trace and
    /// database file bytes (the game's database holds no time stamp of the wall clock: with
    /// --clock every time in it is the game's).
    std::vector<Session> playInParallel(const std::string& name,
                                        const std::vector<std::string>& apiUrls) {
        std::string command;
        for (size_t i = 0; i < apiUrls.size(); ++i) {
            const std::string run = dataDir() + name + std::to_string(i);
            command +=
                std::string("(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen ") +
                EMBERVALE_BINARY_DIR +
                "/desktop/embervale --headless --autoplay --seconds 600 --seed 10"
                " --clock 1700000000 --api-url " +
                apiUrls[i] + " --data-dir " + run + "/ --assets " + EMBERVALE_ASSET_DIR +
                " --trace " + run + ".jsonl --log " + run + ".log > /dev/null 2>&1; echo $? > " +
                run + ".status) & ";
        }
        const auto started = std::chrono::steady_clock::now();
        const testsupport::CommandRun all = testsupport::runCommand(command + "wait");
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("%zu runs of 600 s in parallel took %.1f s\n", apiUrls.size(), seconds);
        EXPECT_EQ(all.status, 0);
        std::vector<Session> sessions;
        for (size_t i = 0; i < apiUrls.size(); ++i) {
            const std::string run = dataDir() + name + std::to_string(i);
            EXPECT_EQ(readAll(run + ".status"), "0\n") << readAll(run + ".log");
            sessions.push_back(
                {readAll(run + ".jsonl"), readAll(run + "/new.db"), readAll(run + ".log")});
        }
        return sessions;
    }

    /// Every session equal to the first, byte for byte, and the first a real session.
    static void expectAllEqual(const std::vector<Session>& sessions) {
        ASSERT_FALSE(sessions.empty());
        const Session& first = sessions.front();
        EXPECT_GE(count(first.trace, R"("ev":"result")"), 3) << "several runs in ten minutes";
        EXPECT_GT(first.database.size(), 4096u);
        for (size_t i = 1; i < sessions.size(); ++i) {
            EXPECT_TRUE(sessions[i].trace == first.trace) << "run " << i << "'s trace differs";
            EXPECT_TRUE(sessions[i].database == first.database)
                << "run " << i << "'s database file differs";
        }
    }

    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
};

TEST_F(SessionDeterminismTest, TheSameSeedAndClockGiveTheSameTraceAndDatabase) {
    const Session first = play("first", 7);
    const Session second = play("second", 7);
    // The session did go through everything it is meant to cover.
    EXPECT_GE(count(first.trace, R"("class":"MenuScene")"), 2)
        << "the hub before and after the run";
    EXPECT_GE(count(first.trace, R"("boss":true,"class":"MainScene")"), 1) << "a boss scene";
    EXPECT_EQ(count(first.trace, R"("ev":"result")"), 1) << "one result screen";
    EXPECT_NE(first.database.find("[PlayerParameter]"), std::string::npos) << first.database;
    EXPECT_EQ(first.trace, second.trace);
    EXPECT_EQ(first.database, second.database);
    // Both would also be equal if nothing depended on the seed: another seed plays otherwise.
    const Session other = play("other", 8);
    EXPECT_NE(other.trace, first.trace);
}

// Nothing but the seed, the clock and the server's answers decides a run: not the heap's
// addresses, not the threads' timing, not when the wall clock let an answer arrive. Five runs
// at once (so they also compete for the machine) of ten minutes each, first with the API port
// closed (every request fails at once), then each against a server of its own with a fresh
// database.
TEST_F(SessionDeterminismTest, FiveRunsAtOnceWithTheApiPortClosedAreByteForByteEqual) {
    expectAllEqual(playInParallel("closed", std::vector<std::string>(5, "http://127.0.0.1:9/")));
}

TEST_F(SessionDeterminismTest, FiveRunsAtOnceEachWithItsOwnServerAreByteForByteEqual) {
    std::vector<std::unique_ptr<test::ApiServerProcess>> servers;
    std::vector<std::string> urls;
    for (int i = 0; i < 5; ++i) {
        servers.push_back(
            std::make_unique<test::ApiServerProcess>(dataDir() + "server" + std::to_string(i) + "/",
                                                     GameSettings::getInstance().getApiKey()));
        ASSERT_TRUE(servers.back()->start()) << servers.back()->error();
        urls.push_back(servers.back()->rootUrl());
    }
    const std::vector<Session> sessions = playInParallel("served", urls);
    expectAllEqual(sessions);
    EXPECT_EQ(count(sessions.front().output, "no API server answers"), 0)
        << "the runs did talk to their servers";
}

}  // namespace
