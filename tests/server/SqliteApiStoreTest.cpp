// The SQLite store on its own: writes that wait together share one commit while reads go on
// beside a held write lock, and at start a file of an older version of this server is brought
// up to date with its data kept.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "server/SecureToken.h"
#include "server/SqliteApiStore.h"

namespace {

namespace fs = std::filesystem;
using server::ClaimOutcome;
using server::SqliteApiStore;

class SqliteApiStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "embervale-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "api.db").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A second connection of the test itself, as another process (an admin command) holds one.
    sqlite3* openRaw() {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 30000);
        return db;
    }
    static int exec(sqlite3* db, const char* sql) {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(SqliteApiStoreTest, WritesWaitingTogetherShareOneCommitAndReadsDoNotWaitForThem) {
    SqliteApiStore store(path_);
    const auto known = store.issueUser();
    const std::int64_t before = store.commits();

    // Another connection holds the write lock: the writer's next batch waits for it.
    sqlite3* other = openRaw();
    ASSERT_EQ(exec(other, "BEGIN IMMEDIATE"), SQLITE_OK);
    constexpr int kWriters = 16;
    std::atomic<int> written{0};
    std::vector<std::thread> writers;
    for (int i = 0; i < kWriters; ++i) {
        writers.emplace_back([&] {
            store.issueUser();
            ++written;
        });
    }
    // Reads are answered while every writer waits (they would hang here if they queued too).
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(store.secretHash(known.id), server::SecureToken::sha256Hex(known.secret));
        EXPECT_EQ(store.users().size(), 1u) << "only committed players are seen";
    }
    EXPECT_EQ(written, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let them all queue
    ASSERT_EQ(exec(other, "COMMIT"), SQLITE_OK);
    sqlite3_close(other);
    for (auto& t : writers) t.join();

    EXPECT_EQ(written, kWriters);
    EXPECT_EQ(store.users().size(), 1u + kWriters);
    // The first write may have been taken alone before the lock was seen; the rest wait
    // together and go in one transaction.
    EXPECT_LE(store.commits() - before, 3) << "writes that waited together were not batched";
}

TEST_F(SqliteApiStoreTest, AFailingWriteIsUndoneAloneInItsBatch) {
    SqliteApiStore store(path_);
    const auto player = store.issueUser();
    const std::int64_t gift = store.addPresent({0, "Gift", "Gift", 50, 0}, "");
    sqlite3* other = openRaw();
    ASSERT_EQ(exec(other, "BEGIN IMMEDIATE"), SQLITE_OK);
    std::atomic<int> failed{0};
    std::vector<std::thread> writers;
    // A present for a player who does not exist breaks a foreign key: that write alone fails.
    writers.emplace_back([&] {
        try {
            store.addPresent({0, "Orphan", "Orphan", 1, 0}, "NoSuchOne");
        } catch (const server::StoreError&) {
            ++failed;
        }
    });
    writers.emplace_back([&] {
        EXPECT_EQ(store.claimPresent(player.id, gift, "c1").outcome, ClaimOutcome::Granted);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(exec(other, "COMMIT"), SQLITE_OK);
    sqlite3_close(other);
    for (auto& t : writers) t.join();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(store.users().at(0).claims, 1);
    EXPECT_EQ(store.presentsFor("").size(), 1u) << "the orphan present was not kept";
}

// A file written before the schema had a version: its players, presents and claims stay, and
// claim ids and the invitation cap work on it.
TEST_F(SqliteApiStoreTest, AFileOfTheFirstVersionIsBroughtUpToDateWithItsData) {
    sqlite3* db = openRaw();
    ASSERT_EQ(exec(db, R"sql(
CREATE TABLE users(id TEXT PRIMARY KEY, secret_hash TEXT NOT NULL, created_at INTEGER NOT NULL,
  invited_by TEXT REFERENCES users(id));
CREATE TABLE apps(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, name_ja TEXT NOT NULL,
  package TEXT NOT NULL, app_id TEXT NOT NULL, jewels INTEGER NOT NULL, icon BLOB);
CREATE TABLE presents(id INTEGER PRIMARY KEY, owner TEXT REFERENCES users(id),
  name TEXT NOT NULL, name_ja TEXT NOT NULL, jewels INTEGER NOT NULL,
  type INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL);
CREATE INDEX presents_owner ON presents(owner);
CREATE TABLE present_claims(present_id INTEGER NOT NULL REFERENCES presents(id),
  user_id TEXT NOT NULL REFERENCES users(id), claimed_at INTEGER NOT NULL,
  PRIMARY KEY(present_id, user_id));
CREATE TABLE push_presents(id INTEGER PRIMARY KEY, user_id TEXT REFERENCES users(id),
  jewels INTEGER NOT NULL, created_at INTEGER NOT NULL);
CREATE TABLE push_grants(push_id INTEGER NOT NULL REFERENCES push_presents(id),
  user_id TEXT NOT NULL REFERENCES users(id), granted_at INTEGER NOT NULL,
  PRIMARY KEY(push_id, user_id));
INSERT INTO users VALUES('OldOne12', 'hash', 1, NULL);
INSERT INTO presents VALUES(1, NULL, 'Old gift', 'Old gift', 10, 0, 1);
INSERT INTO presents VALUES(2, NULL, 'Newer gift', 'Newer gift', 20, 0, 1);
INSERT INTO present_claims VALUES(1, 'OldOne12', 2);
)sql"),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);

    {
        SqliteApiStore store(path_);
        ASSERT_EQ(store.users().size(), 1u);
        EXPECT_EQ(store.users()[0].claims, 1);
        EXPECT_EQ(store.secretHash("OldOne12"), "hash");
        EXPECT_EQ(store.claimPresent("OldOne12", 1, "x").outcome, ClaimOutcome::AlreadyClaimed);
        EXPECT_EQ(store.claimPresent("OldOne12", 2, "x").outcome, ClaimOutcome::Granted);
        EXPECT_EQ(store.claimPresent("OldOne12", 2, "x").outcome, ClaimOutcome::Repeated);
    }
    db = openRaw();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), SqliteApiStore::kSchemaVersion);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    SqliteApiStore again(path_);  // opened again as it stands now
    EXPECT_EQ(again.users()[0].claims, 2);
}

// The log is copied back into the file while the store runs (by its own thread, not inside a
// commit): the file grows with what was written, and the readers see all of it.
TEST_F(SqliteApiStoreTest, TheLogIsCopiedBackIntoTheFileWhileServing) {
    SqliteApiStore store(path_);
    const auto fileBytes = [&] { return fs::file_size(path_); };
    const auto before = fileBytes();
    // Icons past the log's size by a fifth; in WAL mode the file only grows when the log is
    // copied into it. Written from several threads, so that they share commits.
    const std::uintmax_t logBytes = std::uintmax_t{SqliteApiStore::kCheckpointPages} * 4096;
    const std::string icon(12000, 'i');
    const int perThread = static_cast<int>(logBytes * 6 / 5 / icon.size() / 16) + 1;
    std::vector<std::thread> writers;
    for (int t = 0; t < 16; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i)
                store.addApp({0, "App " + std::to_string(t) + "." + std::to_string(i), "App",
                              "net.example", "1", 1, true},
                             icon);
        });
    }
    for (auto& w : writers) w.join();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (fileBytes() < before + logBytes * 4 / 5 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(fileBytes(), before + logBytes * 4 / 5) << "the log was not checkpointed";
    const auto apps = store.apps();
    ASSERT_EQ(apps.size(), static_cast<std::size_t>(16 * perThread));
    EXPECT_EQ(store.appIcon(apps.back().id), icon);
}

}  // namespace
