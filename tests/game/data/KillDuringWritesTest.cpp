// A child process is killed at many points of a first start and of a group of writes (the way
// the result screen pays a run out); a normal start in the same directory afterwards must find
// complete tables and either the old or the new values, never a mixture, and no damaged file.
//
// The kill points are the child's file writes, syncs and truncations: a file layer put in
// front of SQLite's own counts them and sends SIGKILL to the child at the chosen one.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "DataTestFixture.h"
#include "data/ArmData.h"
#include "data/GameModel.h"
#include "data/MasterDataSeeder.h"
#include "data/TarnDatabase.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace fs = std::filesystem;

namespace {

// A file layer over the platform's: every write, sync and truncation counts, and the one
// numbered `killAt` kills the process before it happens.
namespace killer {
sqlite3_vfs* real = nullptr;
sqlite3_vfs layer;
long count = 0;
long killAt = -1;

struct File {
    sqlite3_file base;
    sqlite3_file* inner;
};
sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }

void point() {
    if (++count == killAt) kill(getpid(), SIGKILL);
}

int close(sqlite3_file* f) {
    int rc = inner(f)->pMethods ? inner(f)->pMethods->xClose(inner(f)) : SQLITE_OK;
    std::free(inner(f));
    return rc;
}
int read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    return inner(f)->pMethods->xRead(inner(f), b, n, o);
}
int write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    point();
    return inner(f)->pMethods->xWrite(inner(f), b, n, o);
}
int truncate(sqlite3_file* f, sqlite3_int64 size) {
    point();
    return inner(f)->pMethods->xTruncate(inner(f), size);
}
int sync(sqlite3_file* f, int flags) {
    point();
    return inner(f)->pMethods->xSync(inner(f), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) {
    return inner(f)->pMethods->xFileSize(inner(f), size);
}
int lock(sqlite3_file* f, int l) { return inner(f)->pMethods->xLock(inner(f), l); }
int unlock(sqlite3_file* f, int l) { return inner(f)->pMethods->xUnlock(inner(f), l); }
int checkLock(sqlite3_file* f, int* out) {
    return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
}
int control(sqlite3_file* f, int op, void* arg) {
    return inner(f)->pMethods->xFileControl(inner(f), op, arg);
}
int sectorSize(sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); }
int characteristics(sqlite3_file* f) {
    return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
}

// The shared-memory index of the write-ahead log lives in memory: passed through, not counted.
int shmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return inner(f)->pMethods->xShmMap(inner(f), page, size, extend, out);
}
int shmLock(sqlite3_file* f, int offset, int n, int flags) {
    return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
}
void shmBarrier(sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); }
int shmUnmap(sqlite3_file* f, int deleteFlag) {
    return inner(f)->pMethods->xShmUnmap(inner(f), deleteFlag);
}
int fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return inner(f)->pMethods->xFetch(inner(f), offset, amount, out);
}
int unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return inner(f)->pMethods->xUnfetch(inner(f), offset, page);
}

const sqlite3_io_methods kMethods = {
    3,        close,     read,    write,      truncate,        sync,   fileSize, lock,
    unlock,   checkLock, control, sectorSize, characteristics, shmMap, shmLock,  shmBarrier,
    shmUnmap, fetch,     unfetch};

int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    file->base.pMethods = nullptr;
    file->inner = static_cast<sqlite3_file*>(std::calloc(1, real->szOsFile));
    int rc = real->xOpen(real, name, file->inner, flags, outFlags);
    if (rc == SQLITE_OK && file->inner->pMethods) {
        file->base.pMethods = &kMethods;
    } else {
        if (file->inner->pMethods) file->inner->pMethods->xClose(file->inner);
        std::free(file->inner);
    }
    return rc;
}

// Makes the layer SQLite's default; `at` is the kill point, -1 to only count.
void install(long at) {
    if (!real) {
        real = sqlite3_vfs_find(nullptr);
        layer = *real;
        layer.zName = "kill-points";
        layer.szOsFile = sizeof(File);
        layer.xOpen = open;
        layer.pNext = nullptr;
    }
    count = 0;
    killAt = at;
    sqlite3_vfs_register(&layer, 1);
}
void uninstall() { sqlite3_vfs_register(real, 1); }
}  // namespace killer

class KillDuringWritesTest : public DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        eng::setLogLevel(eng::LogLevel::Error);
    }
    void TearDown() override {
        eng::setLogLevel(eng::LogLevel::Info);
        DataTest::TearDown();
    }

    // How many kill points `work` passes through when it is left to finish.
    template <class Work>
    long killPoints(Work work) {
        TarnDatabase::closeAll();
        killer::install(-1);
        work();
        TarnDatabase::closeAll();
        killer::uninstall();
        return killer::count;
    }

    // Runs `work` in a child killed at point `at`; true when the kill happened.
    template <class Work>
    bool runKilledAt(long at, Work work) {
        TarnDatabase::closeAll();  // a connection must not cross fork()
        eng::AutoreleasePool::current().drain();
        pid_t child = fork();
        if (child == 0) {
            killer::install(at);
            work();
            TarnDatabase::closeAll();
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // Every kill point up to `total`, closely spaced at the start, then spread.
    static std::vector<long> pointsUpTo(long total) {
        std::vector<long> points;
        for (long p = 1; p <= total; p += p < 12 ? 1 : std::max(1L, total / 40))
            points.push_back(p);
        return points;
    }

    std::map<std::string, int64_t> progress() {
        std::map<std::string, int64_t> values;
        for (const char* name : {"Gold", "Exp", "Level", "Jewel"}) {
            values[name] = GameModel::getPPValue(name);
        }
        for (const char* name : {"Score", "Quest", "Clear"})
            values[name] = GameModel::getSPValue(name);
        values["stock of weapon 2"] = GameModel::getArmData(2)->getStock();
        return values;
    }
};

TEST_F(KillDuringWritesTest, AFirstStartKilledAnywhereIsCompletedByTheNextStart) {
    const std::string dir = eng::FileUtils::getInstance()->getWritablePath();
    const long total = killPoints([] { MasterDataSeeder::seedTables(); });
    ASSERT_GT(total, 20);
    const std::string complete = rawdb::dump(databasePath());

    int killed = 0;
    for (long at : pointsUpTo(total)) {
        SCOPED_TRACE("killed at write " + std::to_string(at) + " of " + std::to_string(total));
        fs::remove_all(dir);
        fs::create_directories(dir);
        GameModel::resetWriteState();
        killed += runKilledAt(at, [] { MasterDataSeeder::seedTables(); });

        MasterDataSeeder::seedTables();  // the next, normal start
        EXPECT_EQ(rawdb::dump(databasePath()), complete);
        EXPECT_EQ(TarnDatabase::lastDamagedCopy(), "") << "a kill never damages the file";
        EXPECT_EQ(GameModel::takeDataAlert(), "");
        TarnDatabase::closeAll();
    }
    EXPECT_GE(killed, 20);
}

TEST_F(KillDuringWritesTest, AGroupOfWritesKilledAnywhereLeavesAllOldOrAllNewValues) {
    MasterDataSeeder::seedTables();
    GameModel::setPPValue("Gold", 100);
    const auto before = progress();
    // The result screen's pay-out: record, quest, gold, level-up, experience, a found weapon,
    // the quest's jewel and a clear, in one group.
    auto payOut = [] {
        GameModel::beginWrites();
        GameModel::setSPValue("Score", 1234);
        GameModel::addSPValue("Quest", 1);
        GameModel::addPPValue("Gold", 250);
        GameModel::addPPValue("Level", 1);
        GameModel::setPPValue("Exp", 0);
        GameModel::addPPValue("Exp", 70);
        ArmData* weapon = GameModel::getArmData(2);
        weapon->setStock(weapon->getStock() + 1);
        GameModel::setArmData(weapon);
        GameModel::addPPValue("Jewel", 1);
        GameModel::addSPValue("Clear", 1);
        GameModel::commitWrites();
    };
    const std::string saved = databasePath() + ".before";
    TarnDatabase::closeAll();
    fs::copy_file(databasePath(), saved);
    const long total = killPoints(payOut);
    const auto after = progress();
    ASSERT_NE(after, before);

    int killed = 0;
    for (long at = 1; at <= total; ++at) {
        SCOPED_TRACE("killed at write " + std::to_string(at) + " of " + std::to_string(total));
        TarnDatabase::closeAll();
        fs::remove(databasePath() + "-journal");  // the last child's, not the saved file's
        fs::copy_file(saved, databasePath(), fs::copy_options::overwrite_existing);
        killed += runKilledAt(at, payOut);
        const auto now = progress();
        EXPECT_TRUE(now == before || now == after);
    }
    EXPECT_GE(killed, total - 1);
}

}  // namespace
