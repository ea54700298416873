// A child process is killed at many points of a first start and of a group of writes (the way
// the result screen pays a run out); a normal start in the same directory afterwards must find
// complete tables and either the old or the new values, never a mixture, and no damaged file.
//
// The kill points are the child's writes, syncs and truncations of the game's database files:
// the game's test file layer counts them and sends SIGKILL to the child at the chosen one.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "DataTestFixture.h"
#include "data/ArmData.h"
#include "data/GameModel.h"
#include "data/MasterDataSeeder.h"
#include "data/TarnDatabase.h"
#include "data/TestWriteFaults.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace fs = std::filesystem;

namespace {

class KillDuringWritesTest : public DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!TestWriteFaults::available()) GTEST_SKIP() << "this build has no write fault layer";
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
        TestWriteFaults::killBeforeWrite(-1);
        work();
        TarnDatabase::closeAll();
        return TestWriteFaults::writesCounted();
    }

    // Runs `work` in a child killed at point `at`; true when the kill happened.
    template <class Work>
    bool runKilledAt(long at, Work work) {
        TarnDatabase::closeAll();  // a connection must not cross fork()
        eng::AutoreleasePool::current().drain();
        pid_t child = fork();
        if (child == 0) {
            TestWriteFaults::killBeforeWrite(at);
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
