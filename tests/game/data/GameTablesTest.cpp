// The eleven tables: their columns in order, the keys behind the accessors whose names differ
// from their columns, and typed reads of rows that come back from the file.
#include "DataTestFixture.h"
#include "ExpectedTables.h"
#include "data/AppToAppManager.h"
#include "data/ArmDataManager.h"
#include "data/ArmMasterManager.h"
#include "data/CharacterDataManager.h"
#include "data/CharacterMasterManager.h"
#include "data/EnemyDataManager.h"
#include "data/ItemDataManager.h"
#include "data/ItemMasterManager.h"
#include "data/PlayerParameterManager.h"
#include "data/PresentManager.h"
#include "data/SystemParameterManager.h"
#include "data/AppToApp.h"
#include "data/ArmMaster.h"
#include "data/CharacterMaster.h"
#include "data/ItemMaster.h"

namespace {

using namespace expected;

// Needs no setup beyond the base: each test starts in an empty directory, and the tables appear as
// their managers are created.
class GameTablesTest : public DataTest {};

TEST_F(GameTablesTest, EveryTableHasIdFirstAndItsColumnsInOrder) {
    for (const auto& layout : layouts()) {
        SCOPED_TRACE(layout.name);
        // Creating the manager is enough to put the table in the file, which the raw queries below
        // read straight away.
        TarnBaseManager* manager = layout.create();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->getDBFileName(), "new.db");
        EXPECT_EQ(manager->getTableName(), layout.name);
        EXPECT_EQ(rawdb::columns(databasePath(), layout.name), layout.columns);
        auto info = rawdb::query(databasePath(), std::string("PRAGMA table_info(") + layout.name + ")");
        // Stops the test on a differing count, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(info.size(), layout.types.size());
        EXPECT_EQ(*info[0][2], "INTEGER");  // SQLite reports the primary key type upper case
        for (size_t i = 1; i < info.size(); ++i) {
            EXPECT_EQ(*info[i][2], layout.types[i]) << *info[i][1];
            // Field 4 is the column's default as SQL text. Text columns have none, numeric ones
            // "0", REAL included.
            EXPECT_EQ(info[i][4].value_or("NULL"), layout.types[i] == T ? "NULL" : "0")
                << *info[i][1];
        }
        EXPECT_EQ(*info[0][5], "1") << "id is the primary key";
    }
    // Counts the tables of all managers together, as they share one file. SQLite's own sequence
    // table is filtered out by the helper.
    EXPECT_EQ(rawdb::tables(databasePath()).size(), 11u);
    auto sql = rawdb::query(databasePath(),
                            "SELECT sql FROM sqlite_master WHERE name='ItemData'");
    // SQLite keeps the statement's text, so spacing and letter case count in this comparison.
    EXPECT_EQ(*sql.at(0)[0],
              "CREATE TABLE ItemData ( id integer primary key autoincrement, stock INTEGER "
              "DEFAULT 0 )");
}

// allKeys shows under which key a setter stored its value. The same setJaDiscription writes
// jaDiscriptionKey for items and characters but jaDiscription for weapons, so the keys have to
// follow each table's columns.
TEST_F(GameTablesTest, AccessorsWithOtherColumnNames) {
    auto* item = ItemMaster::create();
    item->setDrop(25);
    item->setJaDiscription("説明");
    EXPECT_EQ(item->allKeys(), (Columns{"dropPer", "jaDiscriptionKey"}));
    EXPECT_EQ(item->getDrop(), 25);

    auto* companion = CharacterMaster::create();
    companion->setJaDiscription("説明");
    EXPECT_EQ(companion->allKeys(), (Columns{"jaDiscriptionKey"}));

    auto* arm = ArmMaster::create();
    arm->setJaDiscription("説明");
    EXPECT_EQ(arm->allKeys(), (Columns{"jaDiscription"}));

    auto* offer = AppToApp::create();
    offer->setPacakgeName("org.example.app");
    EXPECT_EQ(offer->allKeys(), (Columns{"package"}));
    EXPECT_EQ(offer->getPacakgeName()->str(), "org.example.app");
}

TEST_F(GameTablesTest, TypedReadsOfStoredRows) {
    auto* manager = ArmMasterManager::create();
    auto* arm = ArmMaster::create();
    arm->setId(7);
    arm->setName("Fire Rod");
    arm->setAtackInterval(0.8f);
    arm->setsilverDrop(6.5f);
    // SQLite does not enforce the 32 in nvarchar(32), so the longer text must come back uncut.
    arm->setDiscription("A description much longer than thirty-two characters, kept whole.");
    // The float 0.8f is slightly more than 0.8. Kept as text with six decimals it becomes
    // "0.800000", which later parses to the plain double 0.8.
    EXPECT_EQ(arm->stringForKey("atackInterval")->str(), "0.800000");
    manager->save(arm);

    // The table was empty before the save, so the last row is the one just written. The entity is
    // built anew from it, and the checks below see stored values and not those of arm.
    auto* row = TarnBaseEntity::createFromRow<ArmMaster>(
        static_cast<eng::Dictionary*>(manager->selectAll()->lastObject()));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getId(), 7);
    EXPECT_EQ(row->getAtackInterval(), 0.8);  // the double nearest 0.8, not the float's value
    EXPECT_EQ(row->getsilverDrop(), 6.5);
    EXPECT_EQ(row->getCost(), 0);             // column default
    EXPECT_EQ(row->getJaName()->str(), "");  // NULL column
    EXPECT_EQ(row->getDiscription()->str(),
              "A description much longer than thirty-two characters, kept whole.");
    EXPECT_EQ(ArmMaster::create()->getName()->str(), "");  // a missing key reads empty
    EXPECT_EQ(ArmMaster::create()->getId(), 0);
}

}  // namespace
