// Save files that are not healthy databases (garbage, cut short, only the header page, empty,
// a directory) are moved aside at the first use, a fresh database is seeded, and the player is
// told once; a read-only data directory keeps the values, says so in the trace and the alert.
#include <signal.h>
#include <sqlite3.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "DataTestFixture.h"
#include "app/RunTrace.h"
#include "data/GameModel.h"
#include "data/LocalizedString.h"
#include "data/MasterDataSeeder.h"
#include "data/TarnDatabase.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Platform.h"
#include "engine/io/FileUtils.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr time_t kClock = 1700000000;  // 2023-11-14 22:13:20 UTC
const char* const kKeptName = "new.db.damaged-20231114-221320";

std::string readAll(const fs::path& path) { return testsupport::readText(path.string()); }

void writeAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class DamagedDatabaseTest : public DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        eng::platform::setFixedClock(kClock);
        logPath_ = (root_ / "run.log").string();
        eng::setLogFile(logPath_);
    }
    void TearDown() override {
        eng::setLogFile("");
        eng::platform::setFixedClock(-1);
        DataTest::TearDown();
    }
    fs::path dir() const { return fs::path(databasePath()).parent_path(); }

    // The bytes of a database a player has used: seeded, with some progress.
    std::string playedDatabase() {
        MasterDataSeeder::seedTables();
        GameModel::setPPValue("Gold", 12345);
        TarnDatabase::closeAll();
        eng::AutoreleasePool::current().drain();
        return readAll(databasePath());
    }
    // What a first start on an empty directory stores, to compare a recovered start with.
    std::string freshDump() {
        fs::path saved = databasePath();
        eng::FileUtils::getInstance()->setWritablePath((root_ / "reference").string());
        MasterDataSeeder::seedTables();
        std::string dump = rawdb::dump(databasePath());
        TarnDatabase::closeAll();
        eng::FileUtils::getInstance()->setWritablePath(saved.parent_path().string());
        return dump;
    }
    std::string log() const { return readAll(logPath_); }
    // The shipped data files copied where an ordinary user can read them: the source tree may
    // sit under a folder only root may enter (a clone in a `mktemp -d` folder), and the tests
    // that drop root's rights still seed from these files.
    void useReadableAssets() {
        useFixtureAssets();
        for (const auto& entry : fs::directory_iterator(shippedAssetRoot())) {
            if (entry.is_regular_file()) copyShippedAsset(entry.path().filename().string());
        }
    }

    std::string logPath_;
};

TEST_F(DamagedDatabaseTest, ADamagedFileIsKeptAsideAndAFreshDatabaseIsSeededAndAnnouncedOnce) {
    const std::string played = playedDatabase();
    ASSERT_GT(played.size(), 3 * 4096u);
    fs::remove(databasePath());
    const std::string reference = freshDump();
    const struct {
        const char* name;
        std::string bytes;
        bool directory;
    } cases[] = {
        {"garbage", std::string(9000, 'x') + "not a database", false},
        {"the first half of a played file", played.substr(0, played.size() / 2), false},
        {"only the header page", played.substr(0, 4096), false},
        {"zero length", "", false},
        {"a directory", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir());
        fs::create_directories(dir());
        TarnDatabase::closeAll();
        GameModel::resetWriteState();
        if (c.directory) {
            fs::create_directories(databasePath());
            writeAll(fs::path(databasePath()) / "inside.txt", "kept");
        } else {
            writeAll(databasePath(), c.bytes);
        }

        MasterDataSeeder::seedTables();
        EXPECT_EQ(GameModel::getPPValue("Heart"), 5);

        const fs::path kept = dir() / kKeptName;
        if (c.directory) {
            EXPECT_EQ(readAll(kept / "inside.txt"), "kept");
        } else {
            EXPECT_EQ(readAll(kept), c.bytes) << "the damaged file is kept byte for byte";
        }
        EXPECT_TRUE(fs::is_regular_file(databasePath()));
        EXPECT_EQ(rawdb::dump(databasePath()), reference);
        EXPECT_NE(log().find("kept as " + kept.string()), std::string::npos);

        const std::string alert = GameModel::takeDataAlert();
        EXPECT_NE(alert.find("damaged"), std::string::npos) << alert;
        EXPECT_EQ(GameModel::takeDataAlert(), "") << "told once";
    }
}

TEST_F(DamagedDatabaseTest, AHealthyFileIsUsedAsItIsAndASecondDamageKeepsTheFirstCopy) {
    playedDatabase();
    MasterDataSeeder::seedTables();
    EXPECT_EQ(GameModel::getPPValue("Gold"), 12345);
    EXPECT_EQ(GameModel::takeDataAlert(), "");
    EXPECT_FALSE(fs::exists(dir() / kKeptName));

    for (const char* garbage : {"first damaged file", "second damaged file"}) {
        TarnDatabase::closeAll();
        writeAll(databasePath(), std::string(5000, '#') + garbage);
        MasterDataSeeder::seedTables();
    }
    EXPECT_NE(readAll(dir() / kKeptName).find("first damaged file"), std::string::npos);
    EXPECT_NE(readAll(dir() / (std::string(kKeptName) + "-2")).find("second damaged file"),
              std::string::npos);
}

TEST_F(DamagedDatabaseTest, APageDamagedDuringPlayIsLoggedOnceNotOnEveryCall) {
    playedDatabase();
    EXPECT_EQ(GameModel::getPPValue("Gold"), 12345);  // the connection is open and checked
    // Every page after the schema page is overwritten behind the open connection's back; a
    // small write by another connection makes it read the pages again.
    const std::string bytes = readAll(databasePath());
    {
        std::fstream file(databasePath(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(4096);
        file << std::string(bytes.size() - 4096, '\xee');
    }
    rawdb::exec(databasePath(), "PRAGMA user_version = 5");
    for (int i = 0; i < 50; ++i) EXPECT_EQ(GameModel::getPPValue("Gold"), 0);
    const std::string text = log();
    size_t failures = 0;
    for (size_t at = text.find("statement failed"); at != std::string::npos;
         at = text.find("statement failed", at + 1)) {
        ++failures;
    }
    EXPECT_GE(failures, 1u);
    EXPECT_LE(failures, 3u) << text;
}

// Root may write anywhere; a file-system user id other than 0 drops that right for this
// thread, so the directory's read-only mode holds as it does for a player.
class AsOrdinaryUser {
  public:
    AsOrdinaryUser() {
        if (geteuid() == 0) {
            setfsuid(65534);
            dropped_ = true;
        }
    }
    ~AsOrdinaryUser() {
        if (dropped_) setfsuid(0);
    }

  private:
    bool dropped_ = false;
};

TEST_F(DamagedDatabaseTest, AReadOnlyDirectoryKeepsTheValuesAndSaysWritesFail) {
    playedDatabase();
    RunTrace::instance().setKeepInMemory(true);
    RunTrace::instance().clearEvents();
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    chmod(dir().c_str(), 0555);
    chmod(databasePath().c_str(), 0644);
    useReadableAssets();
    {
        AsOrdinaryUser user;
        MasterDataSeeder::seedTables();  // nothing to add: no write at all
        EXPECT_EQ(GameModel::takeDataAlert(), "");
        EXPECT_EQ(GameModel::getPPValue("Gold"), 12345);
        GameModel::addPPValue("Gold", 100);
        EXPECT_FALSE(GameModel::lastWriteOk());
        EXPECT_EQ(GameModel::getPPValue("Gold"), 12345);
        GameModel::setSPValue("Score", 7);
    }
    chmod(dir().c_str(), 0755);
    const auto& events = RunTrace::instance().events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["name"], "Gold");
    EXPECT_EQ(events[0]["value"], 12445);
    EXPECT_EQ(events[0]["ok"], false);
    EXPECT_EQ(events[1]["ok"], false);
    RunTrace::instance().setKeepInMemory(false);

    const std::string alert = GameModel::takeDataAlert();
    EXPECT_NE(alert.find("read-only"), std::string::npos) << alert;
    EXPECT_EQ(GameModel::takeDataAlert(), "") << "told once per session";
    EXPECT_EQ(rawdb::query(databasePath(), "SELECT value FROM PlayerParameter WHERE name='Gold'"),
              (std::vector<rawdb::Row>{{"12345"}}));
}

TEST_F(DamagedDatabaseTest, AnUnreadableFileIsKeptAsideLikeADamagedOne) {
    const std::string played = playedDatabase();
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    chmod(dir().c_str(), 0777);
    chmod(databasePath().c_str(), 0);
    useReadableAssets();
    {
        AsOrdinaryUser user;
        MasterDataSeeder::seedTables();
        EXPECT_EQ(GameModel::getPPValue("Heart"), 5);
        EXPECT_NE(GameModel::takeDataAlert().find("damaged"), std::string::npos);
    }
    chmod((dir() / kKeptName).c_str(), 0644);
    EXPECT_EQ(readAll(dir() / kKeptName), played);
}

// A full disk, made by a file size limit in a child process: the write fails, the old value
// stays, and the player is told why.
TEST_F(DamagedDatabaseTest, AFullDiskKeepsTheValuesAndSaysSo) {
    playedDatabase();
    const std::string full = LocalizedString("DATA_SAVE_FAILED_FULL_ALERT", nullptr);
    pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
        struct rlimit limit {
            1024, 1024
        };
        setrlimit(RLIMIT_FSIZE, &limit);
        GameModel::addPPValue("Gold", 5);
        const bool told = !GameModel::lastWriteOk() && GameModel::takeDataAlert() == full;
        _exit(told ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child was not told that the disk is full";
    TarnDatabase::closeAll();
    EXPECT_EQ(GameModel::getPPValue("Gold"), 12345);
}

}  // namespace

namespace {

size_t countOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The alert text for `key`, with the file it names.
std::string alertFor(const char* key, const std::string& file = "new.db") {
    std::string text = LocalizedString(key, nullptr);
    if (auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, file);
    return text;
}

// Bytes of a healthy SQLite file holding this game's table names with other columns: another
// program's file, or a version of the game whose tables differ.
std::string foreignDatabase(const fs::path& where) {
    fs::remove(where);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(where.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "CREATE TABLE PlayerParameter (id integer primary key, label text, "
                           "amount int); INSERT INTO PlayerParameter VALUES (1, 'Gold', 70);"
                           "CREATE TABLE ArmMaster (id integer primary key, title text)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    std::string bytes = readAll(where);
    fs::remove(where);
    return bytes;
}

void makeWorldReadable(const fs::path& root) {
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

}  // namespace

TEST_F(DamagedDatabaseTest, AFileWithThisGamesTablesButOtherColumnsIsDamaged) {
    const std::string reference = freshDump();
    const std::string foreign = foreignDatabase(root_ / "foreign.db");
    writeAll(databasePath(), foreign);

    MasterDataSeeder::seedTables();
    EXPECT_EQ(GameModel::getPPValue("Heart"), 5);
    EXPECT_TRUE(GameModel::getArmMaster(1)) << "the fresh file has the weapons";
    EXPECT_EQ(
        rawdb::query((dir() / kKeptName).string(), "SELECT label, amount FROM PlayerParameter"),
        (std::vector<rawdb::Row>{{"Gold", "70"}}))
        << "the other program's rows are kept";
    EXPECT_EQ(rawdb::dump(databasePath()), reference);
    EXPECT_NE(log().find("has no column name"), std::string::npos) << log();
    EXPECT_EQ(GameModel::takeDataAlert(), LocalizedString("DATA_DAMAGED_ALERT", nullptr));
    EXPECT_EQ(GameModel::takeDataAlert(), "") << "told once";
}

// A damaged file that cannot be moved aside is read as it stands, never written, logged once
// however often the game asks, and the player is told what keeps it there.
TEST_F(DamagedDatabaseTest, ADamagedFileThatCannotBeMovedAsideIsReadOnlyLoggedOnceAndExplained) {
    useReadableAssets();
    makeWorldReadable(root_);
    const std::string foreign = foreignDatabase(root_ / "foreign.db");
    const struct {
        const char* name;
        std::string bytes;
        bool readOnlyFolder;  // else every name for a kept copy is taken
        const char* alert;
    } cases[] = {
        {"garbage in a read-only folder", std::string(9000, 'x'), true,
         "DATA_DAMAGED_KEPT_READONLY_ALERT"},
        {"other columns in a read-only folder", foreign, true, "DATA_DAMAGED_KEPT_READONLY_ALERT"},
        {"garbage with 999 kept copies", std::string(9000, 'y'), false,
         "DATA_DAMAGED_KEPT_COPIES_ALERT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chmod(dir().c_str(), 0755);
        fs::remove_all(dir());
        fs::create_directories(dir());
        TarnDatabase::closeAll();
        GameModel::resetWriteState();
        writeAll(logPath_, "");
        writeAll(databasePath(), c.bytes);
        if (!c.readOnlyFolder) {
            writeAll(dir() / kKeptName, "first copy");
            for (int n = 2; n < 1000; ++n)
                writeAll(dir() / (std::string(kKeptName) + "-" + std::to_string(n)), "copy");
        }
        chmod(databasePath().c_str(), 0644);
        chmod(dir().c_str(), c.readOnlyFolder ? 0555 : 0777);
        {
            AsOrdinaryUser user;
            MasterDataSeeder::seedTables();
            // A minute of play asks the file hundreds of times.
            for (int i = 0; i < 300; ++i) {
                GameModel::getPPValue("Heart");
                GameModel::getArmMaster(1 + i % 5);
                GameModel::addPPValue("Gold", 1);
                GameModel::setSPValue("Score", i);
            }
            EXPECT_EQ(GameModel::takeDataAlert(), alertFor(c.alert));
            EXPECT_EQ(GameModel::takeDataAlert(), "") << "told once";
        }
        chmod(dir().c_str(), 0755);
        EXPECT_EQ(readAll(databasePath()), c.bytes) << "the damaged file is never written";
        const std::string text = log();
        EXPECT_EQ(countOf(text, "cannot be moved aside"), 1u) << text;
        EXPECT_EQ(countOf(text, "statement failed"), 0u) << text;
        EXPECT_EQ(countOf(text, databasePath()), 1u) << "one line names the file\n" << text;
        EXPECT_FALSE(fs::exists(databasePath() + "-wal")) << "nothing is made beside it";
    }
}

// "The folder is read-only" is said only when it is so; a file that cannot be written names
// itself.
TEST_F(DamagedDatabaseTest, AFailedWriteNamesItsRealCause) {
    playedDatabase();
    useReadableAssets();
    makeWorldReadable(root_);
    const struct {
        const char* name;
        std::function<void()> apply;
        const char* alert;
        const char* file;
    } cases[] = {
        {"only the save file is read-only", [this] { chmod(databasePath().c_str(), 0444); },
         "DATA_SAVE_FAILED_FILE_READONLY_ALERT", "new.db"},
        {"the log's name is taken by a directory",
         [this] { fs::create_directories(databasePath() + "-wal/inside"); },
         "DATA_SAVE_FAILED_SIDE_FILE_ALERT", "new.db-wal"},
        {"the folder is read-only", [this] { chmod(dir().c_str(), 0555); },
         "DATA_SAVE_FAILED_READONLY_ALERT", ""},
    };
    const std::string played = readAll(databasePath());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TarnDatabase::closeAll();
        GameModel::resetWriteState();
        chmod(dir().c_str(), 0777);
        fs::remove_all(databasePath() + "-wal");
        fs::remove(databasePath() + "-shm");
        writeAll(databasePath(), played);
        chmod(databasePath().c_str(), 0644);
        c.apply();
        {
            AsOrdinaryUser user;
            EXPECT_EQ(GameModel::getPPValue("Gold"), 12345) << "read as it stands";
            GameModel::addPPValue("Gold", 100);
            EXPECT_FALSE(GameModel::lastWriteOk());
            EXPECT_EQ(GameModel::takeDataAlert(), alertFor(c.alert, c.file));
        }
        chmod(dir().c_str(), 0777);
        TarnDatabase::closeAll();
        fs::remove_all(databasePath() + "-wal");
        EXPECT_EQ(
            rawdb::query(databasePath(), "SELECT value FROM PlayerParameter WHERE name='Gold'"),
            (std::vector<rawdb::Row>{{"12345"}}));
    }
}

// A game killed with commits in its log, its folder then made read-only: the log is read
// without its index file, so the player sees the last commits, not an older game.
TEST_F(DamagedDatabaseTest, ALogWithoutItsIndexInAReadOnlyFolderIsReadWithItsCommits) {
    playedDatabase();
    useReadableAssets();
    makeWorldReadable(root_);
    GameModel::setPPValue("Gold", 777);  // committed to new.db-wal only
    ASSERT_GT(fs::file_size(databasePath() + "-wal"), 0u);
    // What a kill leaves: the file and its log as they stand, without the index file.
    const std::string file = readAll(databasePath());
    const std::string wal = readAll(databasePath() + "-wal");
    TarnDatabase::closeAll();
    for (const char* side : {"", "-wal", "-shm"}) fs::remove(databasePath() + side);
    writeAll(databasePath(), file);
    writeAll(databasePath() + "-wal", wal);
    const struct {
        const char* name;
        int walMode;
        int64_t gold;       // what the game shows
        const char* alert;  // told after a write
        const char* alertFile;
    } cases[] = {
        {"a readable log", 0644, 777, "DATA_SAVE_FAILED_READONLY_ALERT", ""},
        {"a log it may not read", 0, 0, "DATA_UNREADABLE_HERE_ALERT", "new.db-wal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TarnDatabase::closeAll();
        GameModel::resetWriteState();
        writeAll(logPath_, "");
        chmod(databasePath().c_str(), 0644);
        chmod((databasePath() + "-wal").c_str(), c.walMode);
        chmod(dir().c_str(), 0555);
        {
            AsOrdinaryUser user;
            for (int i = 0; i < 50; ++i) EXPECT_EQ(GameModel::getPPValue("Gold"), c.gold);
            GameModel::addPPValue("Gold", 1);  // with nothing read there is nothing to add to
            if (c.gold != 0) {
                EXPECT_FALSE(GameModel::lastWriteOk());
            }
            EXPECT_EQ(GameModel::takeDataAlert(), alertFor(c.alert, c.alertFile));
        }
        chmod(dir().c_str(), 0755);
        chmod((databasePath() + "-wal").c_str(), 0644);
        EXPECT_FALSE(fs::exists(databasePath() + "-shm")) << "nothing is made beside it";
        EXPECT_EQ(readAll(databasePath()), file);
        EXPECT_EQ(readAll(databasePath() + "-wal"), wal);
        EXPECT_LE(countOf(log(), databasePath()), 1u) << log();
    }
}
