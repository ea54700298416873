// The real program is killed before every write of its database file, and the disk fills up
// at every transaction, over two seeded first sessions and a shopping hub visit:
//
// - Kill walk: one unkilled run records every write, truncation, sync and removal of new.db*
//   with its bytes (the program's test-only write journal). A kill before write N leaves the
//   files exactly as the records before N make them, so every kill point's files are rebuilt
//   from that one run (a few points are also killed for real, and must give the same file).
//   At every point the file, once SQLite has recovered it, is a committed state of the unkilled
//   run, and the trace written up to there says nothing that file does not hold. From each
//   state reached that way, the game restarts and the bot plays a run.
// - Full-disk walk: for each transaction of the unkilled run, a run whose writes fail from that
//   transaction's first write on (as "no space left" would). The file stays at the commit
//   before; the trace marks the later writes "ok": false and says nothing the file does not
//   hold; the bot gives up what cannot be saved and still starts a run after the first failure.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/TestWriteFaults.h"
#include "support/CommandRun.h"
#include "support/HeadlessFixture.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kSessionClock = 1700000000;

// One record of the program's write journal (see TestWriteFaults.h).
struct Record {
    char op = 0;
    std::string suffix;
    int64_t number = 0;
    int64_t traceSize = 0;
    std::string bytes;
};

std::vector<Record> readJournal(const std::string& path) {
    std::vector<Record> records;
    std::ifstream in(path, std::ios::binary);
    while (true) {
        Record r;
        uint8_t suffixLength = 0;
        int32_t length = 0;
        if (!in.read(&r.op, 1) || !in.read(reinterpret_cast<char*>(&suffixLength), 1)) break;
        r.suffix.resize(suffixLength);
        in.read(r.suffix.data(), suffixLength);
        in.read(reinterpret_cast<char*>(&r.number), sizeof r.number);
        in.read(reinterpret_cast<char*>(&r.traceSize), sizeof r.traceSize);
        in.read(reinterpret_cast<char*>(&length), sizeof length);
        if (!in || length < 0) break;
        r.bytes.resize(static_cast<size_t>(length));
        if (length > 0 && !in.read(r.bytes.data(), length)) break;
        records.push_back(std::move(r));
    }
    return records;
}

bool isPoint(const Record& r) { return r.op == 'W' || r.op == 'T' || r.op == 'S'; }

// The game's files as a kill leaves them, kept in memory and changed record by record.
class Files {
  public:
    void load(const std::string& dir) {
        for (const char* suffix : {"", "-wal", "-journal", "-new", "-new-wal", "-new-journal"}) {
            const std::string path = dir + "new.db" + suffix;
            if (fs::exists(path)) files_[suffix] = testsupport::readText(path);
        }
    }
    void apply(const Record& r) {
        if (r.op == 'D') {
            files_.erase(r.suffix);
        } else if (r.op == 'R') {
            auto it = files_.find(r.suffix);
            if (it == files_.end()) return;
            files_[r.bytes] = std::move(it->second);
            files_.erase(r.suffix);
        } else if (r.op == 'T') {
            files_[r.suffix].resize(static_cast<size_t>(r.number));
        } else if (r.op == 'W') {
            std::string& file = files_[r.suffix];
            const size_t end = static_cast<size_t>(r.number) + r.bytes.size();
            if (file.size() < end) file.resize(end, '\0');
            std::memcpy(file.data() + r.number, r.bytes.data(), r.bytes.size());
        }
    }
    // Writes the files into `dir`, which holds nothing else of the game's database.
    void save(const std::string& dir) const {
        fs::create_directories(dir);
        for (const char* suffix :
             {"", "-wal", "-journal", "-shm", "-new", "-new-wal", "-new-journal", "-new-shm"})
            fs::remove(dir + "new.db" + suffix);
        for (const auto& [suffix, bytes] : files_)
            testsupport::writeText(dir + "new.db" + suffix, bytes);
    }

  private:
    std::map<std::string, std::string> files_;
};

// The database in `dir` as SQLite recovers it (a writable open, as the game's restart does),
// then its state hash.
uint64_t recoveredHash(const std::string& dir) {
    const std::string path = dir + "new.db";
    if (!fs::exists(path)) return TestWriteFaults::stateHash(path);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return TestWriteFaults::stateHash(path);
}

// The value of every traced key in the database at `path`: "PP Gold", "ArmData 1 stock", ...
std::map<std::string, std::string> storedValues(const std::string& path) {
    std::map<std::string, std::string> values;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return values;
    }
    const auto read = [&](const char* sql, const std::function<void(sqlite3_stmt*)>& onRow) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW) onRow(s);
        sqlite3_finalize(s);
    };
    const auto text = [](sqlite3_stmt* s, int c) {
        const unsigned char* v = sqlite3_column_text(s, c);
        return v ? std::string(reinterpret_cast<const char*>(v)) : std::string("NULL");
    };
    for (const auto& [table, label] : std::vector<std::pair<std::string, std::string>>{
             {"PlayerParameter", "PP"}, {"SystemParameter", "SP"}}) {
        read(("SELECT name, value FROM " + table).c_str(),
             [&](sqlite3_stmt* s) { values[label + " " + text(s, 0)] = text(s, 1); });
    }
    for (const char* table : {"ArmData", "CharacterData"}) {
        read((std::string("SELECT * FROM ") + table).c_str(), [&](sqlite3_stmt* s) {
            for (int c = 1; c < sqlite3_column_count(s); ++c)
                values[std::string(table) + " " + text(s, 0) + " " + sqlite3_column_name(s, c)] =
                    text(s, c);
        });
    }
    sqlite3_close(db);
    return values;
}

std::string asText(const json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// The last stored value the trace gives each key: its "param" and "row" events that do not
// say "ok": false.
std::map<std::string, std::string> tracedValues(const std::string& trace) {
    std::map<std::string, std::string> values;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        const json e = json::parse(line, nullptr, false);
        if (e.is_discarded() || e.value("ok", true) == false) continue;
        const std::string ev = e.value("ev", "");
        if (ev == "param") {
            values[e.value("table", "") + " " + e.value("name", "")] = asText(e["value"]);
        } else if (ev == "row") {
            const std::string row = e.value("table", "") + " " + asText(e["id"]) + " ";
            for (const auto& [key, value] : e.items()) {
                if (key != "ev" && key != "t" && key != "table" && key != "id")
                    values[row + key] = asText(value);
            }
        }
    }
    return values;
}

// The keys whose traced value the file does not hold, each as "key: traced, stored".
std::vector<std::string> tracedButNotStored(const std::string& trace, const std::string& db) {
    const auto stored = storedValues(db);
    std::vector<std::string> missing;
    for (const auto& [key, value] : tracedValues(trace)) {
        auto it = stored.find(key);
        const std::string has = it == stored.end() ? "nothing" : it->second;
        if (has != value) missing.push_back(key + ": traced " + value + ", stored " + has);
    }
    return missing;
}

// Runs `jobs` on two threads (the CI machine has two cores).
void runOnTwoThreads(size_t count, const std::function<void(size_t)>& job) {
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i; (i = next++) < count;) job(i);
    };
    std::thread other(worker);
    worker();
    other.join();
}

struct SessionSpec {
    const char* name;
    int seed;
    int seconds;
    bool shopping;  // a rich save's hub visit instead of a new player's first session
};

void PrintTo(const SessionSpec& s, std::ostream* os) { *os << s.name; }

struct GameRun {
    testsupport::CommandRun command;
    std::string trace;
};

class KillPointWalkTest : public testsupport::HeadlessFixture,
                          public ::testing::WithParamInterface<SessionSpec> {
  protected:
    static GameRun play(const std::string& dir, const std::string& tracePath, int seed, int seconds,
                        const std::string& environment) {
        const std::string command =
            "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
            environment + " " + EMBERVALE_BINARY_DIR + "/desktop/embervale --headless --autoplay" +
            " --seconds " + std::to_string(seconds) + " --seed " + std::to_string(seed) +
            " --clock " + std::to_string(kSessionClock) +
            " --game-clock --quiet --api-url http://127.0.0.1:9/ --data-dir " + dir + " --assets " +
            EMBERVALE_ASSET_DIR + " --trace " + tracePath + " 2>&1";
        GameRun run;
        run.command = testsupport::runCommand(command);
        run.trace = testsupport::readText(tracePath);
        return run;
    }

    // A save that has been through the tutorial, its first runs and a hub visit, with gold and
    // jewels for the bot to spend on every kind of purchase: a combine (its weapon at the level
    // cap with a spare copy), level-ups, companion unlocks and a level-up, a gacha draw.
    void makeShoppingSave(const std::string& dir) {
        const GameRun first = play(dir, dataDir() + "first.jsonl", 5, 95, "");
        ASSERT_EQ(first.command.status, 0) << first.command.output;
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir + "new.db").c_str(), &db), SQLITE_OK);
        sqlite3_exec(db,
                     "UPDATE PlayerParameter SET value = 40000 WHERE name = 'Gold';"
                     "UPDATE PlayerParameter SET value = 47 WHERE name = 'Jewel';"
                     "UPDATE PlayerParameter SET value = 5 WHERE name = 'Heart';"
                     "UPDATE SystemParameter SET value = 0 WHERE name = 'RecoverTime';"
                     "UPDATE ArmData SET stock = 3 WHERE id = 2;"
                     "UPDATE ArmData SET stock = 2, level = 30 WHERE id = 1;"
                     "PRAGMA wal_checkpoint(TRUNCATE);",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        fs::remove(dir + "new.db-wal");
        fs::remove(dir + "new.db-shm");
    }

    // The session's starting directory (empty for a first session).
    std::string startDir() {
        const std::string dir = dataDir() + "start/";
        fs::create_directories(dir);
        if (GetParam().shopping && !fs::exists(dir + "new.db")) makeShoppingSave(dir);
        return dir;
    }

    // Copies the start directory's files into `dir`.
    static void copyStart(const std::string& from, const std::string& dir) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(from, dir, fs::copy_options::recursive);
    }

    struct Recording {
        std::vector<Record> records;
        std::vector<uint64_t> commits;  // the state after each commit, in order
        std::string trace;
        Files start;
        uint64_t startHash = 0;
        long points = 0;
    };

    Recording record() {
        const std::string start = startDir();
        Recording rec;
        rec.start.load(start);
        rec.startHash = recoveredHash(start);
        const std::string dir = dataDir() + "unkilled/", trace = dataDir() + "unkilled.jsonl";
        copyStart(start, dir);
        const std::string journal = dataDir() + "journal.bin";
        const GameRun run = play(
            dir, trace, GetParam().seed, GetParam().seconds,
            "EMBERVALE_TEST_WRITE_JOURNAL=" + journal + " EMBERVALE_TEST_JOURNAL_TRACE=" + trace);
        EXPECT_EQ(run.command.status, 0) << run.command.output;
        rec.trace = run.trace;
        rec.records = readJournal(journal);
        int bare = 0;
        for (const Record& r : rec.records) {
            if (r.op == 'C') rec.commits.push_back(static_cast<uint64_t>(r.number));
            rec.points += isPoint(r);
            // Each commit once the game plays (the first start's tables aside) stores one
            // player action whole: a write committed on its own may be half of one.
            if (r.op == 'C' && r.bytes.empty() && r.traceSize > 0 && ++bare <= 3) {
                const size_t from = rec.trace.rfind('\n', static_cast<size_t>(r.traceSize) - 2);
                ADD_FAILURE() << "a write committed outside any player action, after "
                              << rec.trace.substr(from + 1, r.traceSize - from - 1);
            }
        }
        EXPECT_EQ(bare, 0);
        // What the session is there for: the tutorial and a run, or every kind of purchase.
        const std::vector<std::string> covered =
            GetParam().shopping
                ? std::vector<std::string>{R"("ev":"gacha")",       R"("action":"unlock")",
                                           R"("action":"levelUp")", R"("composite":)",
                                           R"("table":"ArmData")",  R"("class":"MainScene")"}
                : std::vector<std::string>{R"("name":"Tutorial","t")", R"("ev":"result")",
                                           R"("ev":"gacha")", R"("composite":1)"};
        for (const std::string& what : covered)
            EXPECT_NE(rec.trace.find(what), std::string::npos)
                << "the session never shows " << what;
        return rec;
    }

    // Plays on from the database in `dir`: the bot must take the game from the hub into a
    // battle within a minute of game time.
    static std::string playsOn(const std::string& dir, const std::string& trace, int seed) {
        const GameRun run = play(dir, trace, seed, 60, "");
        if (run.command.status != 0) return "the program failed: " + run.command.output;
        if (run.trace.find(R"("class":"MainScene")") == std::string::npos)
            return "no battle started in 60 s of game time";
        return "";
    }
};

TEST_P(KillPointWalkTest, AKillBeforeAnyWriteLeavesAStateOfTheUnkilledRunAndTheGamePlaysOn) {
    if (!TestWriteFaults::available()) GTEST_SKIP() << "this build has no write fault layer";
    const Recording rec = record();
    ASSERT_GT(rec.points, 50) << "the session hardly wrote";
    ASSERT_GT(rec.commits.size(), 10u);
    std::set<uint64_t> states(rec.commits.begin(), rec.commits.end());
    states.insert(rec.startHash);

    // Every kill point: the files of the records before it.
    Files files = rec.start;
    std::map<uint64_t, long> firstPointOf;  // each state reached, with the first point giving it
    long point = 0;
    int badState = 0, badTrace = 0;
    const std::string dir = dataDir() + "killed/";
    for (const Record& r : rec.records) {
        if (!isPoint(r)) {
            files.apply(r);
            continue;
        }
        ++point;
        files.save(dir);
        const uint64_t hash = recoveredHash(dir);
        if (!states.count(hash) && ++badState <= 5)
            ADD_FAILURE() << "killed before write " << point << ": a state the run never had";
        const auto missing = tracedButNotStored(
            rec.trace.substr(0, static_cast<size_t>(r.traceSize)), dir + "new.db");
        if (!missing.empty() && ++badTrace <= 5)
            ADD_FAILURE() << "killed before write " << point << ": the trace has "
                          << missing.front() << " (" << missing.size() << " keys)";
        if (!firstPointOf.count(hash)) {
            firstPointOf[hash] = point;
            files.save(dataDir() + "state-" + std::to_string(point) + "/");
        }
        files.apply(r);
    }
    EXPECT_EQ(point, rec.points);
    EXPECT_EQ(badState, 0);
    EXPECT_EQ(badTrace, 0);

    // A few points killed for real give the file rebuilt for them.
    const std::string start = startDir();
    for (long at : {rec.points / 7, rec.points / 3, rec.points / 2, rec.points - 2}) {
        const std::string killed = dataDir() + "real-" + std::to_string(at) + "/";
        copyStart(start, killed);
        const GameRun run = play(killed, killed + "t.jsonl", GetParam().seed, GetParam().seconds,
                                 "EMBERVALE_TEST_KILL_AT_WRITE=" + std::to_string(at));
        EXPECT_NE(run.command.status, 0) << "the run was not killed at write " << at;
        Files rebuilt = rec.start;
        long p = 0;
        for (const Record& r : rec.records) {
            if (isPoint(r) && ++p == at) break;
            rebuilt.apply(r);
        }
        rebuilt.save(dataDir() + "rebuilt/");
        EXPECT_EQ(recoveredHash(killed), recoveredHash(dataDir() + "rebuilt/"))
            << "a real kill before write " << at << " left another file than the rebuilt one";
    }

    // The game plays on from every state a kill can leave.
    std::vector<long> firstPoints;
    for (const auto& [hash, at] : firstPointOf) firstPoints.push_back(at);
    std::vector<std::string> failures(firstPoints.size());
    runOnTwoThreads(firstPoints.size(), [&](size_t i) {
        const std::string state = dataDir() + "state-" + std::to_string(firstPoints[i]) + "/";
        failures[i] = playsOn(state, state + "on.jsonl", GetParam().seed + 1);
    });
    for (size_t i = 0; i < firstPoints.size(); ++i) {
        EXPECT_EQ(failures[i], "") << "after a kill before write " << firstPoints[i];
    }
    RecordProperty("killPoints", static_cast<int>(rec.points));
    RecordProperty("statesPlayedOn", static_cast<int>(firstPoints.size()));
}

TEST_P(KillPointWalkTest, AFullDiskAtAnyTransactionKeepsTheCommitBeforeAndTheBotPlaysOn) {
    if (!TestWriteFaults::available()) GTEST_SKIP() << "this build has no write fault layer";
    const Recording rec = record();
    ASSERT_GT(rec.commits.size(), 10u);
    // One point per transaction, at its first write: a disk that fills anywhere inside a
    // transaction fails that transaction the same way. Each with the state committed before it.
    struct FullAt {
        long afterWrite;
        uint64_t before;
        // No player action can fail there: the first start's tables are being written
        // (nothing traced yet), or the last connection's closing checkpoint runs.
        bool untraced;
    };
    std::vector<FullAt> points;
    uint64_t last = rec.startHash;
    long point = 0;
    bool transactionStarted = false;
    for (const Record& r : rec.records) {
        if (r.op == 'C') {
            last = static_cast<uint64_t>(r.number);
            transactionStarted = false;
        } else if (isPoint(r)) {
            if (!transactionStarted) points.push_back({point, last, r.traceSize == 0});
            transactionStarted = true;
            ++point;
        }
    }
    // The writes after the last commit are the closing checkpoint.
    long pointsAtLastCommit = 0;
    for (long p = 0; const Record& r : rec.records) {
        p += isPoint(r);
        if (r.op == 'C') pointsAtLastCommit = p;
    }
    for (FullAt& at : points) at.untraced |= at.afterWrite >= pointsAtLastCommit;
    ASSERT_GT(points.size(), 10u);

    const std::string start = startDir();
    std::vector<std::string> failures(points.size());
    runOnTwoThreads(points.size(), [&](size_t i) {
        const std::string dir = dataDir() + "full-" + std::to_string(i) + "/";
        copyStart(start, dir);
        // A minute more than the unkilled run, so the bot has time for a run after any point.
        const GameRun run =
            play(dir, dir + "t.jsonl", GetParam().seed, GetParam().seconds + 60,
                 "EMBERVALE_TEST_FULL_AFTER_WRITE=" + std::to_string(points[i].afterWrite));
        std::string& failure = failures[i];
        if (run.command.status != 0) {
            failure = "the program failed: " + run.command.output.substr(0, 2000);
            return;
        }
        if (recoveredHash(dir) != points[i].before)
            failure += "the file is not the commit before; ";
        const auto missing = tracedButNotStored(run.trace, dir + "new.db");
        if (!missing.empty()) failure += "the trace has " + missing.front() + "; ";
        if (points[i].untraced) {
            // A disk full before the game has its tables cannot play; with room again, the
            // next start completes them and plays (as it does after a failed closing
            // checkpoint, which leaves the log for the next start).
            failure += playsOn(dir, dir + "on.jsonl", GetParam().seed + 1);
            return;
        }
        const size_t failed = run.trace.find(R"("ok":false)");
        if (failed == std::string::npos) {
            failure += "no write was traced as failed; ";
        } else if (run.trace.find(R"("class":"MainScene")", failed) == std::string::npos) {
            failure += "no battle started after the disk filled; ";
        }
    });
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(failures[i], "") << "disk full after write " << points[i].afterWrite;
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, KillPointWalkTest,
                         ::testing::Values(SessionSpec{"FirstSessionSeed5", 5, 95, false},
                                           SessionSpec{"FirstSessionSeed7", 7, 95, false},
                                           SessionSpec{"ShoppingHubVisit", 11, 60, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
