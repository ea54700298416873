// The entity and table kit on real SQLite files: table creation and the seed file, literals,
// NULL and real columns, insert-or-update by id, and refused entities (damaged files:
// DamagedDatabaseTest).
#include <filesystem>
#include <fstream>

#include "DataTestFixture.h"
#include "data/TarnBaseManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/String.h"
#include "engine/io/FileUtils.h"

namespace {

// Runs the table manager on a real file through a small subclass that names the database and
// table, then hands over to the base init. Its two hooks count their calls and supply the column
// list and the seed file. Because the counters are static and the seed runs with the first
// manager, the fixture resets both before each test, and a test that wants seeded rows must write
// them before it creates a manager. Results are checked through what the manager returns and by
// querying the same file with the rawdb helpers, which go around the manager.
class SampleManager : public TarnBaseManager {
public:
    static SampleManager* create() { return eng::createWithInit<SampleManager>(); }
    bool init() override {
        // The names must be in place before the base init, since creating a manager is already
        // enough to create the table and run the seed file.
        setDBFileName("sample.db");
        setTableName("Sample");
        return TarnBaseManager::init();
    }
    bool createTable() override {
        ++created;
        // The id column is left out here because the base puts it in front: the finished table
        // reads id, name, value, ratio.
        return createTableWithTableSetting(
            "name nvarchar(32), value INTEGER DEFAULT 0, ratio REAL DEFAULT 0");
    }
    bool runAfterCreateTableOnce() override {
        ++seeded;
        return runSQLFile("default.sql");
    }
    // Static, so the counts span all managers of a test and can show that a second one did not run
    // the hooks again.
    static inline int created = 0;
    static inline int seeded = 0;
};

class TarnBaseManagerTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        SampleManager::created = SampleManager::seeded = 0;
        useFixtureAssets();
        // An empty seed leaves the new table without rows, so the first insert of a test gets id
        // 1.
        writeAsset("default.sql", "");
    }
    std::string samplePath() const {
        return eng::FileUtils::getInstance()->getWritablePath() + "sample.db";
    }
    static TarnBaseEntity* entity(std::initializer_list<std::pair<const char*, std::string>> keys) {
        auto* e = TarnBaseEntity::create();
        for (const auto& [key, value] : keys) e->setTextForKey(value, key);
        return e;
    }
    // A key that is absent gives "<missing>", which keeps it apart from a NULL column, whose text
    // is empty. The row must be a non-null dictionary, as the cast is unchecked.
    static std::string text(eng::Ref* row, const char* key) {
        auto* value = static_cast<eng::Dictionary*>(row)->stringForKey(key);
        return value ? value->str() : "<missing>";
    }
    // Ordering by id gives the order of insertion when ids are handed out by the table. NULL
    // becomes the word NULL, so it cannot pass for an empty name.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (auto& row : rawdb::query(samplePath(), "SELECT name FROM Sample ORDER BY id")) {
            out.push_back(row[0].value_or("NULL"));
        }
        return out;
    }
};

TEST_F(TarnBaseManagerTest, FirstManagerCreatesTheTableAndRunsTheSeedFileOnce) {
    writeAsset("default.sql", "insert into Sample (name, value) values ('seeded', 3);\n");
    ASSERT_NE(SampleManager::create(), nullptr);
    // The table exists by now, so this manager runs neither hook and both counters stay at 1.
    ASSERT_NE(SampleManager::create(), nullptr);
    EXPECT_EQ(SampleManager::created, 1);
    EXPECT_EQ(SampleManager::seeded, 1);
    EXPECT_EQ(rawdb::columns(samplePath(), "Sample"),
              (std::vector<std::string>{"id", "name", "value", "ratio"}));
    EXPECT_EQ(names(), (std::vector<std::string>{"seeded"}));
    EXPECT_TRUE(SampleManager::create()->checkTable());
}

// The unit of work is the line, not the statement. The insert split over two lines adds no row:
// its first half has no semicolon and is skipped, and its second half runs alone. Two statements
// on one line both run, and the failing insert into Nowhere does not stop the lines after it,
// which leaves five names.
TEST_F(TarnBaseManagerTest, SeedFileRunsEachLineThatHoldsASemicolon) {
    writeAsset("default.sql",
               "-- a comment line without a semicolon is skipped\n"
               "insert into Sample (name) values ('one');\n"
               "insert into Sample (name)\n"
               "  values ('split over two lines');\n"
               "insert into Sample (name) values ('two'); insert into Sample (name) values "
               "('three');\n"
               "insert into Nowhere (name) values ('fails and is ignored');\n"
               "\n"
               "insert into Sample (name) values ('crlf');\r\n"
               "insert into Sample (name) values ('last line without line feed');");
    SampleManager::create();
    EXPECT_EQ(names(), (std::vector<std::string>{"one", "two", "three", "crlf",
                                                 "last line without line feed"}));
}

TEST_F(TarnBaseManagerTest, LiteralsWithQuotesAndOtherTextsRoundTrip) {
    const std::string values[] = {
        "O'Brien", "''", "'); DROP TABLE Sample; --", "a\"b", "日本語のプレゼント",
        "back\\slash", "  spaced  ", "", "%s %d", "a text longer than thirty-two characters, whole",
    };
    auto* manager = SampleManager::create();
    int id = 0;
    // Each text passes through SQL twice, once as an inserted value and once in the condition that
    // finds it again. The texts all differ, so exactly one row may match, and the ids count up
    // from 1.
    for (const auto& value : values) {
        SCOPED_TRACE(value);
        ++id;
        auto* stored = manager->save(entity({{"name", value}}));
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(text(stored, "id"), std::to_string(id));
        EXPECT_EQ(text(stored, "name"), value);
        auto* byName = manager->selectWithEntity(entity({{"name", value}}));
        ASSERT_EQ(byName->count(), 1u);
        EXPECT_EQ(text(byName->lastObject(), "id"), std::to_string(id));
    }
    // The DROP TABLE text was stored as plain data, so the table is still there. The 32 in
    // nvarchar(32) cuts nothing either, as SQLite does not enforce that length.
    ASSERT_EQ(rawdb::tables(samplePath()), (std::vector<std::string>{"Sample"}));
    auto stored = names();
    EXPECT_EQ(stored, std::vector<std::string>(std::begin(values), std::end(values)));
}

TEST_F(TarnBaseManagerTest, NullColumnsReadBackAsEmptyText) {
    auto* manager = SampleManager::create();
    // The explicit NULL overrides the column default of 0. The whole number 2 goes into a REAL
    // column, so SQLite stores it as floating point and it reads back as "2.0".
    rawdb::exec(samplePath(), "INSERT INTO Sample (name, value, ratio) VALUES (NULL, NULL, 2)");
    auto* rows = manager->selectAll();
    ASSERT_EQ(rows->count(), 1u);
    auto* row = static_cast<eng::Dictionary*>(rows->lastObject());
    EXPECT_EQ(row->allKeys(), (std::vector<std::string>{"id", "name", "value", "ratio"}));
    EXPECT_EQ(text(row, "name"), "");
    EXPECT_EQ(text(row, "value"), "");
    EXPECT_EQ(text(row, "ratio"), "2.0");
}

TEST_F(TarnBaseManagerTest, RealAndIntegerColumnsReadBackInSQLiteForm) {
    const struct {
        float ratio;
        const char* written;
        const char* readBack;
    } cases[] = {
        {0.5f, "0.500000", "0.5"},   {0.8f, "0.800000", "0.8"}, {2.0f, "2.000000", "2.0"},
        {-1.25f, "-1.250000", "-1.25"}, {0.1f, "0.100000", "0.1"},
    };
    auto* manager = SampleManager::create();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        auto* e = TarnBaseEntity::create();
        e->setFloatForKey(c.ratio, "ratio");
        e->setIntForKey(-42, "value");
        EXPECT_EQ(e->stringForKey("ratio")->str(), c.written);
        auto* stored = static_cast<eng::Dictionary*>(manager->save(e));
        ASSERT_NE(stored, nullptr) << "the row must be found again by its own values";
        EXPECT_EQ(text(stored, "ratio"), c.readBack);
        EXPECT_EQ(text(stored, "value"), "-42");
        auto typed = TarnBaseEntity::createFromRow<TarnBaseEntity>(stored);
        EXPECT_DOUBLE_EQ(typed->doubleForKey("ratio"), std::stod(c.readBack));
    }
}

TEST_F(TarnBaseManagerTest, SaveInsertsWithoutIdAndUpdatesById) {
    auto* manager = SampleManager::create();
    manager->save(entity({{"name", "a"}, {"value", "1"}}));
    manager->save(entity({{"name", "b"}, {"value", "2"}}));
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));

    // A row read back, one value changed, saved: that row alone changes.
    auto* rows = manager->selectWithEntity(entity({{"name", "a"}}));
    // The entity built from the row carries its id, 1, and that id is what sends the save down the
    // update path instead of inserting a third row.
    auto* row = TarnBaseEntity::createFromRow<TarnBaseEntity>(
        static_cast<eng::Dictionary*>(rows->lastObject()));
    row->setIntForKey(5, "value");
    EXPECT_EQ(manager->save(row), row);  // the update path returns the entity
    EXPECT_EQ(rawdb::query(samplePath(), "SELECT id, name, value FROM Sample ORDER BY id"),
              (std::vector<rawdb::Row>{{"1", "a", "5"}, {"2", "b", "2"}}));

    // An id no row has yet is inserted with that id; the next plain insert follows it.
    auto* withId = entity({{"name", "ten"}});
    withId->setId(10);
    auto* stored = manager->save(withId);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(text(stored, "id"), "10");
    EXPECT_EQ(text(manager->save(entity({{"name", "next"}})), "id"), "11");
    EXPECT_EQ(manager->selectAll()->count(), 4u);
}

TEST_F(TarnBaseManagerTest, QueriesThatMatchNothingGiveEmptyArrays) {
    auto* manager = SampleManager::create();
    manager->save(entity({{"name", "a"}}));
    auto* none = manager->selectWithEntity(entity({{"name", "z"}}));
    EXPECT_EQ(none->count(), 0u);
    EXPECT_EQ(none->lastObject(), nullptr);
    // The table holds a row, so a count of 0 shows that an entity without keys selects nothing; it
    // does not turn into a query for the whole table.
    EXPECT_EQ(manager->selectWithEntity(TarnBaseEntity::create())->count(), 0u);
    EXPECT_EQ(manager->selectWithEntity(nullptr)->count(), 0u);
    // An empty entity gives an empty condition, while a null one gives no condition at all.
    // Callers have to tell the two apart.
    EXPECT_EQ(manager->createWhereFromEntity(TarnBaseEntity::create()), std::string());
    EXPECT_EQ(manager->createWhereFromEntity(nullptr), std::nullopt);
    EXPECT_EQ(manager->createWhereFromEntity(entity({{"name", "it's"}, {"value", "1"}})),
              std::string("name = 'it''s' AND value = '1'"));
    EXPECT_EQ(manager->save(nullptr), nullptr);
}

// Keys stand unquoted in the SQL as column names, so the quoting of values cannot cover them. One
// bad key refuses the whole entity, even beside a valid name, and select, save and delete must all
// agree on that.
TEST_F(TarnBaseManagerTest, EntitiesWithKeysThatAreNotColumnNamesAreRefused) {
    auto* manager = SampleManager::create();
    manager->save(entity({{"name", "kept"}}));
    const char* badKeys[] = {"name = 'x' OR 1=1 --", "name; DROP TABLE Sample", "",
                             "1name", "na me"};
    for (const char* key : badKeys) {
        SCOPED_TRACE(key);
        auto* bad = entity({{"name", "x"}});
        bad->setTextForKey("y", key);
        EXPECT_EQ(manager->selectWithEntity(bad)->count(), 0u);
        EXPECT_EQ(manager->save(bad), nullptr);
        EXPECT_FALSE(manager->deleteWithEntity(bad));
    }
    // The explicit length of 3 keeps the zero byte and the b; built from the literal alone, the
    // string would end after the a.
    auto* withNul = entity({{"name", std::string("a\0b", 3)}});
    EXPECT_EQ(manager->save(withNul), nullptr);
    auto* notText = entity({{"name", "x"}});
    notText->setObject(eng::Array::create(), "value");
    EXPECT_EQ(manager->save(notText), nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{"kept"}));
}

TEST_F(TarnBaseManagerTest, KitOperationsTheGameDoesNotUse) {
    auto* manager = SampleManager::create();
    manager->save(entity({{"name", "a"}}));
    manager->save(entity({{"name", "b"}}));
    // The order matters: the walk goes past a definition that fails but ends at an element that is
    // not a string, so the column after the array is not added. The call still returns true.
    auto* definitions = eng::Array::create();
    definitions->addObject(eng::String::create("extra INTEGER DEFAULT 7"));
    definitions->addObject(eng::String::create("broken definition ("));  // fails, ignored
    definitions->addObject(eng::Array::create());                       // stops the walk
    definitions->addObject(eng::String::create("never INTEGER"));
    EXPECT_TRUE(manager->addColumnWithArray(definitions));
    EXPECT_TRUE(manager->addColumnWithArray(nullptr));
    EXPECT_EQ(rawdb::columns(samplePath(), "Sample"),
              (std::vector<std::string>{"id", "name", "value", "ratio", "extra"}));
    EXPECT_TRUE(manager->deleteWithEntity(entity({{"name", "a"}})));
    EXPECT_EQ(names(), (std::vector<std::string>{"b"}));
    EXPECT_TRUE(manager->deleteAll());
    EXPECT_EQ(manager->selectAll()->count(), 0u);
    EXPECT_TRUE(manager->deleteTable());
    EXPECT_FALSE(manager->checkTable());
    auto* e = entity({{"name", "n"}});
    e->setId(3);
    // Pairs are printed in the order they were set, so the id comes last. This needs no table,
    // which has been dropped by now.
    EXPECT_EQ(e->toString(), " name = n : id = 3 :");
}

}  // namespace
