// A player action's writes are one transaction: when the disk fills at any of them (or at the
// commit), none is kept, the trace marks every one of them "ok": false, and the failure counts
// once. The trace hears of the writes only after the commit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTestFixture.h"
#include "app/RunTrace.h"
#include "data/ArmData.h"
#include "data/GameModel.h"
#include "data/MasterDataSeeder.h"
#include "data/TarnDatabase.h"
#include "data/TestWriteFaults.h"
#include "engine/base/Log.h"

namespace {

class PlayerActionTest : public DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!TestWriteFaults::available()) GTEST_SKIP() << "this build has no write fault layer";
        MasterDataSeeder::seedTables();
        GameModel::setPPValue("Gold", 500);
        TarnDatabase::closeAll();  // the next connection opens through the fault layer
        TestWriteFaults::failWritesAfter(-1);
        GameModel::resetWriteState();
        RunTrace::instance().setKeepInMemory(true);
        RunTrace::instance().clearEvents();
    }
    void TearDown() override {
        TestWriteFaults::failWritesAfter(-1);
        RunTrace::instance().setKeepInMemory(false);
        RunTrace::instance().clearEvents();
        TarnDatabase::closeAll();
        DataTest::TearDown();
    }

    // A weapon level-up as the weapon screen makes it: the level, then the price, in one action.
    static bool levelUp() {
        PlayerAction buy("a weapon level-up");
        ArmData* row = GameModel::getArmData(1);
        row->setLevel(row->getLevel() + 1);
        GameModel::setArmData(row);
        GameModel::addPPValue("Gold", -120);
        // Nothing of it is in the trace before the commit.
        EXPECT_TRUE(RunTrace::instance().events().empty());
        return buy.end();
    }

    // How many writes of the file the action makes: the fewest it needs to succeed.
    long writesOfLevelUp() {
        const std::string before = rawdb::dump(databasePath());
        eng::setLogLevel(eng::LogLevel::Error);
        long writes = 0;
        for (bool ok = false; !ok && writes < 100; ++writes) {
            GameModel::resetWriteState();
            TestWriteFaults::failWritesAfter(writes);
            ok = levelUp();
            TestWriteFaults::failWritesAfter(-1);
            RunTrace::instance().clearEvents();
        }
        eng::setLogLevel(eng::LogLevel::Info);
        restore(before);
        return writes - 1;
    }

    void restore(const std::string& dump) {
        if (rawdb::dump(databasePath()) == dump) return;
        TarnDatabase::closeAll();
        GameModel::setPPValue("Gold", 500);
        ArmData* row = GameModel::getArmData(1);
        row->setLevel(0);
        GameModel::setArmData(row);
        TarnDatabase::closeAll();
        RunTrace::instance().clearEvents();
        ASSERT_EQ(rawdb::dump(databasePath()), dump);
    }
};

TEST_F(PlayerActionTest, ADiskFullAtAnyWriteOfAnActionKeepsNoneOfItAndTheTraceSaysSo) {
    const std::string before = rawdb::dump(databasePath());
    const long writes = writesOfLevelUp();
    ASSERT_GT(writes, 1) << "the level-up should take more than one write of the file";
    RunTrace::instance().clearEvents();
    eng::setLogLevel(eng::LogLevel::Error);
    for (long allowed = 0; allowed < writes; ++allowed) {
        SCOPED_TRACE("the disk fills after " + std::to_string(allowed) + " of " +
                     std::to_string(writes) + " writes");
        GameModel::resetWriteState();
        TestWriteFaults::failWritesAfter(allowed);
        EXPECT_FALSE(levelUp());
        TestWriteFaults::failWritesAfter(-1);
        EXPECT_EQ(GameModel::failedActions(), 1) << "one action failed, told once";
        EXPECT_FALSE(GameModel::lastWriteOk());
        EXPECT_EQ(rawdb::dump(databasePath()), before) << "a part of the action was kept";
        const auto& events = RunTrace::instance().events();
        ASSERT_EQ(events.size(), 2u) << "the row and the price, after the failed commit";
        for (const auto& event : events) EXPECT_EQ(event.value("ok", true), false) << event.dump();
        RunTrace::instance().clearEvents();
    }
    eng::setLogLevel(eng::LogLevel::Info);

    // With room on the disk, both are stored and traced as such.
    GameModel::resetWriteState();
    EXPECT_TRUE(levelUp());
    EXPECT_EQ(GameModel::failedActions(), 0);
    EXPECT_EQ(GameModel::getArmData(1)->getLevel(), 1);
    EXPECT_EQ(GameModel::getPPValue("Gold"), 380);
    const auto& events = RunTrace::instance().events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].value("ev", ""), "row");
    EXPECT_EQ(events[0].value("level", -1), 1);
    EXPECT_EQ(events[1].value("name", ""), "Gold");
    for (const auto& event : events) EXPECT_FALSE(event.contains("ok")) << event.dump();
}

// The tutorial's end and its jewels, the inner action opened by a caller inside the outer one.
bool endTutorial() {
    PlayerAction outer("the end of the tutorial");
    GameModel::setSPValue("Tutorial", 7);
    {
        PlayerAction inner("its jewels");
        GameModel::addPPValue("Jewel", 10);
        inner.end();
    }
    return outer.end();
}

std::string stored(const std::string& path, const char* table, const char* name) {
    const auto rows = rawdb::query(
        path, std::string("SELECT value FROM ") + table + " WHERE name = '" + name + "'");
    return rows.empty() || !rows[0][0] ? "none" : *rows[0][0];
}

TEST_F(PlayerActionTest, ANestedActionJoinsTheOuterOneAndCommitsOnlyWithIt) {
    {
        PlayerAction outer("the end of the tutorial");
        GameModel::setSPValue("Tutorial", 7);
        {
            PlayerAction inner("its jewels");
            GameModel::addPPValue("Jewel", 10);
            EXPECT_TRUE(inner.end());
        }
        EXPECT_EQ(stored(databasePath(), "PlayerParameter", "Jewel"), "5")
            << "the inner action committed on its own";
        EXPECT_TRUE(outer.end());
        EXPECT_TRUE(outer.end()) << "a second end repeats the answer";
    }
    EXPECT_EQ(stored(databasePath(), "SystemParameter", "Tutorial"), "7");
    EXPECT_EQ(stored(databasePath(), "PlayerParameter", "Jewel"), "15");

    // On a full disk neither is kept, one action failed, and a write after it is its own.
    GameModel::setSPValue("Tutorial", 6);
    GameModel::resetWriteState();
    TestWriteFaults::failWritesAfter(0);
    eng::setLogLevel(eng::LogLevel::Error);
    EXPECT_FALSE(endTutorial());
    eng::setLogLevel(eng::LogLevel::Info);
    TestWriteFaults::failWritesAfter(-1);
    EXPECT_EQ(GameModel::failedActions(), 1);
    EXPECT_EQ(GameModel::getSPValue("Tutorial"), 6);
    EXPECT_EQ(GameModel::getPPValue("Jewel"), 15);
    GameModel::addPPValue("Jewel", 1);
    EXPECT_TRUE(GameModel::lastWriteOk());
    EXPECT_EQ(stored(databasePath(), "PlayerParameter", "Jewel"), "16");
}

}  // namespace
