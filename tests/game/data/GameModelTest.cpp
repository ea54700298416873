// The game model on a real database: 64-bit parameters, the run-trace report of each write,
// rows by id, enemies by kind and stage, presents and cross-promotion offers.
#include "DataTestFixture.h"
#include "app/RunTrace.h"
#include "data/ArmDataManager.h"
#include "data/EnemyDataManager.h"
#include "data/GameModel.h"
#include "data/PlayerParameterManager.h"
#include "data/PlayerPrameter.h"
#include "data/PresentManager.h"
#include "data/AppToAppManager.h"
#include "data/SystemParameter.h"
#include "data/SystemParameterManager.h"
#include "engine/base/Platform.h"

namespace {

// Starts each test with just three parameter rows, Jewel 7 and Gold 0 in the player table and
// Score 0 in the system table, and with trace events kept in memory so that they can be counted.
class GameModelTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        RunTrace::instance().setKeepInMemory(true);
        RunTrace::instance().clearEvents();
        // Rows saved through a manager leave no trace event: the test of unknown names expects the
        // event list to be still empty after these three saves.
        addParameter<PlayerParameterManager, PlayerPrameter>("Jewel", 7);
        addParameter<PlayerParameterManager, PlayerPrameter>("Gold", 0);
        addParameter<SystemParameterManager, SystemParameter>("Score", 0);
    }
    void TearDown() override {
        // RunTrace is one shared instance, so its memory mode and events would otherwise carry
        // over into later tests.
        RunTrace::instance().setKeepInMemory(false);
        RunTrace::instance().clearEvents();
        DataTest::TearDown();
    }
    // Saves the row through its manager because the GameModel setters do not create a name that is
    // missing. Manager and Entity must belong to the same table.
    template <class Manager, class Entity>
    static void addParameter(const char* name, int value) {
        auto* row = Entity::create();
        row->setName(std::string(name));
        row->setValue(value);
        Manager::create()->save(row);
    }
    // Reads the file through rawdb, so a value that the model merely remembers cannot pass as
    // stored. A missing or doubled row gives text such as "<0 rows>" or "<2 rows>", which fails
    // the comparison and shows why. Table and name are pasted into the SQL, so pass plain
    // constants only.
    std::string storedValue(const char* table, const char* name) {
        auto rows = rawdb::query(databasePath(), std::string("SELECT value FROM ") + table +
                                                     " WHERE name = '" + name + "'");
        if (rows.size() == 1) return rows[0][0].value_or("NULL");
        // Appended piece by piece: `"<" + std::to_string(n)` trips a false -Wrestrict in GCC 12.
        return std::string("<").append(std::to_string(rows.size())).append(" rows>");
    }
};

// Which GameModel call a case makes once its start value is in place.
enum class Op { Set, Add };

// Each case is checked in three places that must agree: the value the model returns, the value in
// the file and the value in the trace. The last two cases cover the ends of the range: kMax - 1
// plus 5 would overflow, so the result stays at kMax, and kMin + 1 minus 5 likewise stays at kMin.
TEST_F(GameModelTest, ParametersKeep64BitsAndAdditionsStopAtTheEnds) {
    constexpr int64_t kMax = INT64_MAX, kMin = INT64_MIN;
    const struct {
        const char* name;
        bool system;
        Op op;
        int64_t start;
        int64_t argument;
        int64_t expected;
    } cases[] = {
        {"Jewel spends into the negative is not refused", false, Op::Add, 7, -5, 2},
        {"spend more than held", false, Op::Add, 3, -5, -2},
        {"2^32 is kept whole", true, Op::Set, 0, 4294967296LL, 4294967296LL},
        {"2^31 stays positive", false, Op::Set, 0, 2147483648LL, 2147483648LL},
        {"a negative value", false, Op::Set, 0, -12, -12},
        {"gold past 32 bits does not wrap", false, Op::Add, 2147483647, 1, 2147483648LL},
        {"a delta above 32 bits adds whole", true, Op::Add, 10, (1LL << 32) + 3, (1LL << 32) + 13},
        {"a clock time after January 2038", true, Op::Set, 0, 2200000000LL, 2200000000LL},
        {"the largest value", true, Op::Set, 0, kMax, kMax},
        {"the smallest value", true, Op::Set, 0, kMin, kMin},
        {"an addition beyond the top stays there", false, Op::Add, kMax - 1, 5, kMax},
        {"a subtraction beyond the bottom stays there", true, Op::Add, kMin + 1, -5, kMin},
    };
    // All cases share the rows made in SetUp, so each first sets its own start value and does not
    // depend on the case before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Player additions go to Jewel and player sets to Gold, so both rows are used; system
        // cases have only Score.
        const char* name = c.system ? "Score" : (c.op == Op::Add ? "Jewel" : "Gold");
        // The player and system functions have matching signatures, which lets one loop body drive
        // both tables through pointers.
        auto set = c.system ? GameModel::setSPValue : GameModel::setPPValue;
        auto add = c.system ? GameModel::addSPValue : GameModel::addPPValue;
        auto get = c.system ? GameModel::getSPValue : GameModel::getPPValue;
        set(name, c.start);
        // Drops the event of the start value, so exactly one event, that of the tested call, may
        // remain.
        RunTrace::instance().clearEvents();
        (c.op == Op::Set ? set : add)(name, c.argument);
        EXPECT_EQ(get(name), c.expected);
        EXPECT_EQ(storedValue(c.system ? "SystemParameter" : "PlayerParameter", name),
                  std::to_string(c.expected));
        // Must stop the test on a wrong count, since back() on an empty list is undefined. The
        // event carries the resulting value, not the delta: 7 with -5 added reports 2.
        ASSERT_EQ(RunTrace::instance().events().size(), 1u);
        const auto& event = RunTrace::instance().events().back();
        EXPECT_EQ(event["ev"], "param");
        EXPECT_EQ(event["table"], c.system ? "SP" : "PP");
        EXPECT_EQ(event["name"], name);
        EXPECT_EQ(event["value"], c.expected);
        EXPECT_FALSE(event.contains("ok"));  // only a refused write says so
    }
    // Each write updated its row in place.
    EXPECT_EQ(rawdb::query(databasePath(), "SELECT count(*) FROM PlayerParameter")[0][0], "2");
}

// Writes to a name without a row are dropped: no row appears, no event is traced and a read gives
// 0. The quoted name would, if pasted into a WHERE clause, read name = 'Jewel' OR name <> '' and
// match both player rows; Jewel still being 7 and Gold 0 shows that it matched neither.
TEST_F(GameModelTest, UnknownParameterNamesReadZeroAndAreNotCreated) {
    EXPECT_EQ(GameModel::getPPValue("NoSuchName"), 0);
    GameModel::setPPValue("NoSuchName", 5);
    GameModel::addSPValue("NoSuchName", 5);
    GameModel::setPPValue("Jewel' OR name <> '", 99);  // a name is a value, never SQL
    EXPECT_EQ(GameModel::getPPValue("Jewel"), 7);
    EXPECT_EQ(GameModel::getPPValue("Gold"), 0);
    EXPECT_EQ(rawdb::query(databasePath(), "SELECT count(*) FROM PlayerParameter")[0][0], "2");
    EXPECT_TRUE(RunTrace::instance().events().empty());
}

// A row fetched by id, changed and handed back must replace the stored one. Row 2 goes from level
// 0 and stock 0 to level 4 and stock 1, while rows 1 and 3 keep their values and the count stays
// at three, so nothing was inserted.
TEST_F(GameModelTest, RowsByIdAreTypedAndWrittenBackInPlace) {
    auto* manager = ArmDataManager::create();
    for (int id : {1, 2, 3}) {
        auto* row = ArmData::create();
        row->setId(id);
        row->setStock(id == 1 ? 1 : 0);
        manager->save(row);
    }
    // An id without a row gives null, so callers have to check before using the result.
    EXPECT_EQ(GameModel::getArmData(4), nullptr);
    ArmData* arm = GameModel::getArmData(2);
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->getStock(), 0);
    arm->setStock(arm->getStock() + 1);
    arm->setLevel(4);
    GameModel::setArmData(arm);
    GameModel::setArmData(nullptr);  // nothing to save, nothing happens
    EXPECT_EQ(rawdb::query(databasePath(), "SELECT id, level, stock FROM ArmData ORDER BY id"),
              (std::vector<rawdb::Row>{{"1", "0", "1"}, {"2", "4", "1"}, {"3", "0", "0"}}));
    auto* all = GameModel::getArmDataArray();
    ASSERT_EQ(all->count(), 3u);
    // Index 1 holds the row with id 2: the array counts from 0, the ids here from 1.
    EXPECT_EQ(all->objectAt<ArmData>(1)->getLevel(), 4);
    EXPECT_EQ(GameModel::getArmMaster(1), nullptr);       // an empty table
    EXPECT_EQ(GameModel::getArmMasterArray()->count(), 0u);
}

// Stores 18 enemies, one for each pair of three areas and six types. Ids follow area * 6 + type +
// 1, and hp is 100 * area + type, so each hp shows which pair was found.
TEST_F(GameModelTest, EnemiesAreFoundByKindAndStage) {
    auto* manager = EnemyDataManager::create();
    int id = 0;
    for (int area = 0; area < 3; ++area) {
        for (int type = 0; type < 6; ++type) {
            auto* row = EnemyData::create();
            row->setId(++id);
            row->setName("Enemy " + std::to_string(area) + "-" + std::to_string(type));
            row->setType(type);
            row->setArea(area);
            row->setHp(100 * area + type);
            manager->save(row);
        }
    }
    // The type comes first and the area second: type 5 in area 2 has hp 100 * 2 + 5 = 205.
    // Swapped, the call would ask for area 5, which has no rows.
    EnemyData* boss = GameModel::getEnemyData(5, 2);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->getName()->str(), "Enemy 2-5");
    EXPECT_EQ(boss->getHp(), 205);
    EXPECT_EQ(GameModel::getEnemyData(0, 0)->getId(), 1);
    // Type 6 and area 3 lie just past the stored ranges of 0 to 5 and 0 to 2; both give null, not
    // a nearest match.
    EXPECT_EQ(GameModel::getEnemyData(6, 0), nullptr);
    EXPECT_EQ(GameModel::getEnemyData(0, 3), nullptr);
}

// Claiming a present takes it off the list but keeps its row, so its jewel count can still be read
// afterwards.
TEST_F(GameModelTest, PresentsLeaveTheListWhenClaimedAndKeepTheirJewels) {
    auto* manager = PresentManager::create();
    const struct {
        const char* id;
        const char* name;
        const char* ja;
        int jewels;
    } presents[] = {{"101", "Launch gift", "リリース記念", 5},
                    {"102", "Player's day", "プレイヤーの日", 3}};
    for (const auto& p : presents) {
        auto* row = Present::create();
        row->setPresentId(std::string(p.id));
        row->setPresentStr(std::string(p.name));
        row->setPresentStrJa(std::string(p.ja));
        row->setPresentGettableFlag(1);
        row->setPresentNum(p.jewels);
        row->setPresentType(1);
        manager->save(row);
    }
    ASSERT_EQ(GameModel::getPresents()->count(), 2u);
    EXPECT_EQ(GameModel::getPresentStr("102"), "Player's day");
    // The text is picked at each call from the current language, with no reload in between.
    // Japanese has its own column; French has none and gets the general text. The base TearDown
    // puts English back.
    eng::platform::setCurrentLanguage(eng::LanguageType::Japanese);
    EXPECT_EQ(GameModel::getPresentStr("102"), "プレイヤーの日");
    eng::platform::setCurrentLanguage(eng::LanguageType::French);
    EXPECT_EQ(GameModel::getPresentStr("102"), "Player's day");

    GameModel::setPresentFlag("101");
    auto* open = GameModel::getPresents();
    ASSERT_EQ(open->count(), 1u);
    EXPECT_EQ(open->objectAt<Present>(0)->getPresentId()->str(), "102");
    // Present 101 is already claimed here and still reports its 5 jewels; an unknown id gives 0 or
    // an empty string.
    EXPECT_EQ(GameModel::getPresentNum("101"), 5);
    EXPECT_EQ(GameModel::getPresentNum("999"), 0);
    EXPECT_EQ(GameModel::getPresentStr("999"), "");
    GameModel::setPresentFlag("999");  // no row: nothing happens
    EXPECT_EQ(rawdb::query(databasePath(), "SELECT count(*) FROM Present")[0][0], "2");
}

// The apostrophe in the second name tests that a name used as a key, both in the lookup and in the
// claim, does not break the query.
TEST_F(GameModelTest, OffersAreLookedUpByNameAndClaimedOnce) {
    auto* manager = AppToAppManager::create();
    for (const char* name : {"Tower Dash", "Puzzle O'Clock"}) {
        auto* row = AppToApp::create();
        row->setName(std::string(name));
        row->setJaName(std::string("アプリ"));
        // The first letter picks the package: Tower Dash gets org.example.tower, the other
        // org.example.puzzle.
        row->setPacakgeName(std::string("org.example.") + (name[0] == 'T' ? "tower" : "puzzle"));
        row->setAppId(std::string("id-") + name);
        row->setPresentNum(3);
        row->setGettableFlag(1);
        manager->save(row);
    }
    EXPECT_EQ(GameModel::getAppToApps()->count(), 2u);
    EXPECT_EQ(GameModel::getAppId("Puzzle O'Clock"), "id-Puzzle O'Clock");
    // Clears only the offer with this name, so of the two open offers just Tower Dash is left.
    GameModel::setAppToAppFlag("Puzzle O'Clock");
    auto* open = GameModel::getAppToApps();
    ASSERT_EQ(open->count(), 1u);
    EXPECT_EQ(open->objectAt<AppToApp>(0)->getName()->str(), "Tower Dash");
    EXPECT_EQ(GameModel::getAppId("Unknown"), "");
}

}  // namespace
