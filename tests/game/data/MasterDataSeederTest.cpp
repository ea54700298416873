// Seeding on real files: which tables are filled from which file and how, what a second
// start leaves alone, and what a broken master file does.
#include "DataTestFixture.h"
#include "app/AppStart.h"
#include "ExpectedTables.h"
#include "data/ArmMasterManager.h"
#include "data/GameModel.h"
#include "data/MasterDataSeeder.h"
#include "data/PlayerParameterManager.h"
#include "engine/audio/AudioEngine.h"

namespace {

// Writes a set of CSV master files, runs the seeding and compares the stored rows with literal
// expectations, read by SQL straight from the database file. seedTables() creates and fills the
// tables; initData() also applies the stored sound settings to the audio engine. Most tests start
// from the small set and then replace or remove single files, while one uses the shipped data.
// Several tests seed twice, because a later start may add rows but must leave the stored ones
// alone. The sound test at the end reuses this fixture through a derived class.
class MasterDataSeederTest : public DataTest {
protected:
    // A small but complete set of master files.
    void writeSmallMasterData() {
        // Tests change single files after calling this, and a second call puts the whole set back,
        // the removed ones included.
        useFixtureAssets();
        writeAsset("default.sql", "");
        writeAsset("PlayerParameter.csv", "1,Gold,100\n2,Arm,1\n2,Friend,3\n");
        // The sound test depends on these two values: BGM 1 and SE 0 must come out as volumes 1.0
        // and 0.0.
        writeAsset("SystemParameter.csv", "1,BGM,1\n2,SE,0\n");
        writeAsset("EnemyData.csv",
                   "1,Slime,スライム,0,0,6,1,1,2,1\n2,King,キング,5,0,100,3,7,50,15\n");
        // The first row has the higher id on purpose. If the rows were in id order, a seeder that
        // gives away the lowest id could not be told from one that gives away the first row. The
        // character file is arranged the same way.
        writeAsset("ArmMaster.csv",
                   "5,Sword,剣,1,15,10,0.5,1,Desc,説明,1,0,60.5,40.25\n"
                   "2,Bow,弓,3,20,12,0.8,14,Desc2,説明2,0,1,39.5,59.75\n");
        writeAsset("ItemMaster.csv",
                   "1,やくそう,Herb,1,30,2.9,60,4,Heals.,回復する。\n"
                   "2,肉,Meat,1,50,-1.5,40,0,Heals more.,もっと回復する。\n");
        writeAsset("CharacterMaster.csv",
                   "4,Hunter,狩人,15,4,8,2.9,150,1,Arrows.,矢をうつ。\n"
                   "1,Sword Woman,女剣士,3,1,0,0.0,100,1,Clears.,たおす。\n");
    }
    // Reads the database by its path and not through GameModel, so the tests see what is really
    // stored.
    std::vector<rawdb::Row> query(const std::string& sql) {
        return rawdb::query(databasePath(), sql);
    }
};

TEST_F(MasterDataSeederTest, EachTableIsFilledFromItsFile) {
    writeSmallMasterData();
    MasterDataSeeder::seedTables();
    // A second row with the same id overwrites the first.
    EXPECT_EQ(query("SELECT id, name, value FROM PlayerParameter"),
              (std::vector<rawdb::Row>{{"1", "Gold", "100"}, {"2", "Friend", "3"}}));
    // Selecting every column also pins the column order of the table, since the row is compared
    // field by field.
    EXPECT_EQ(query("SELECT * FROM EnemyData WHERE id = 2"),
              (std::vector<rawdb::Row>{{"2", "King", "キング", "5", "0", "100", "3", "7", "50", "15"}}));
    // Gold columns come before silver ones in the file; reals become single precision.
    EXPECT_EQ(query("SELECT id, atackInterval, silverFlag, goldFlag, silverDrop, goldDrop "
                    "FROM ArmMaster"),
              (std::vector<rawdb::Row>{{"2", "0.8", "1", "0", "59.75", "39.5"},
                                       {"5", "0.5", "0", "1", "40.25", "60.5"}}));
    // Only the first weapon of the file is owned, whatever its id.
    EXPECT_EQ(query("SELECT id, level, stock, composite FROM ArmData"),
              (std::vector<rawdb::Row>{{"2", "0", "0", "0"}, {"5", "0", "1", "0"}}));
    // Item files list the Japanese name first; 2.9 and -1.5 truncate toward zero.
    EXPECT_EQ(query("SELECT id, name, jaName, skillSecondPoint, dropPer, stock, "
                    "jaDiscriptionKey FROM ItemMaster"),
              (std::vector<rawdb::Row>{{"1", "Herb", "やくそう", "2", "60", "4", "回復する。"},
                                       {"2", "Meat", "肉", "-1", "40", "0", "もっと回復する。"}}));
    // The master row of item 1 has a stock of 4, but the player's own stock still starts at 0.
    EXPECT_EQ(query("SELECT id, stock FROM ItemData"),
              (std::vector<rawdb::Row>{{"1", "0"}, {"2", "0"}}));
    // Character 4 has 8 and 2.9 in the file and is stored with 8 and 2, so these points are cut to
    // whole numbers as the item points are.
    EXPECT_EQ(query("SELECT id, defaultFirstPoint, defaultSecondPoint, jaDiscriptionKey "
                    "FROM CharacterMaster"),
              (std::vector<rawdb::Row>{{"1", "0", "0", "たおす。"}, {"4", "8", "2", "矢をうつ。"}}));
    // Character 4 comes first in the file and is the one unlocked; character 1 stays locked.
    EXPECT_EQ(query("SELECT id, level, unlock FROM CharacterData"),
              (std::vector<rawdb::Row>{{"1", "0", "0"}, {"4", "0", "1"}}));
    EXPECT_TRUE(query("SELECT * FROM Present").empty());
    EXPECT_TRUE(query("SELECT * FROM AppToApp").empty());
}

// The start seeds a part a frame during the splash; the data set-up then seeds only the parts
// left, and the tables end as one seeding leaves them.
TEST_F(MasterDataSeederTest, PartsSeededAheadAndTheRestAtSetUpFillEveryTableOnce) {
    writeSmallMasterData();
    // AppStart remembers across tests which parts are done. Without this call an earlier test in
    // the same process could leave nothing to seed here, and the call at the end does the same for
    // the tests that follow.
    AppStart::forgetDataInitialisedForTests();
    EXPECT_TRUE(AppStart::seedNextPart());  // PlayerParameter
    EXPECT_TRUE(AppStart::seedNextPart());  // SystemParameter
    EXPECT_TRUE(AppStart::seedNextPart());  // EnemyData
    EXPECT_EQ(query("SELECT id, name, value FROM PlayerParameter"),
              (std::vector<rawdb::Row>{{"1", "Gold", "100"}, {"2", "Friend", "3"}}));
    EXPECT_EQ(query("SELECT count(*) FROM EnemyData"), (std::vector<rawdb::Row>{{"2"}}));
    // The table is looked up in SQLite's own catalogue because selecting from a table that does
    // not exist yet is an error, not a count of zero.
    EXPECT_EQ(query("SELECT count(*) FROM sqlite_master WHERE name = 'ArmMaster'"),
              (std::vector<rawdb::Row>{{"0"}}))
        << "a part not yet seeded";
    // This has to carry on after the three parts above. The checks below look at a table seeded
    // ahead and at tables seeded only now, and both must match a single full seeding.
    AppStart::ensureDataInitialised();
    EXPECT_FALSE(AppStart::seedNextPart()) << "nothing left after the set-up";
    EXPECT_EQ(query("SELECT id, name, value FROM PlayerParameter"),
              (std::vector<rawdb::Row>{{"1", "Gold", "100"}, {"2", "Friend", "3"}}));
    EXPECT_EQ(query("SELECT id, level, stock, composite FROM ArmData"),
              (std::vector<rawdb::Row>{{"2", "0", "0", "0"}, {"5", "0", "1", "0"}}));
    EXPECT_EQ(query("SELECT id, level, unlock FROM CharacterData"),
              (std::vector<rawdb::Row>{{"1", "0", "0"}, {"4", "0", "1"}}));
    EXPECT_EQ(query("SELECT count(*) FROM sqlite_master WHERE name IN ('Present', 'AppToApp')"),
              (std::vector<rawdb::Row>{{"2"}}));
    AppStart::forgetDataInitialisedForTests();
}

TEST_F(MasterDataSeederTest, EmptyFieldsAndCarriageReturnsDoNotCorruptRows) {
    writeSmallMasterData();
    // No Japanese name, and CR LF line ends.
    writeAsset("ArmMaster.csv", "1,Sword,,4,15,10,0.5,1,Desc,説明,1,1,100,100\r\n");
    writeAsset("CharacterMaster.csv", "1,Sword Woman,女剣士,3,1,0,0.0,100,1,Clears.,たおす。\r\n");
    MasterDataSeeder::seedTables();
    // The empty third field must be stored as an empty text and still hold its place: if it were
    // dropped, cost would read 15 instead of 4. The last field ends in a carriage return and must
    // still be read as the number 100.
    EXPECT_EQ(query("SELECT name, jaName, cost, atackPoint, jaDiscription, silverDrop "
                    "FROM ArmMaster"),
              (std::vector<rawdb::Row>{{"Sword", "", "4", "15", "説明", "100.0"}}));
    // The description is the last field of its line, so a carriage return that was not removed
    // would show up in this text.
    EXPECT_EQ(query("SELECT jaDiscriptionKey FROM CharacterMaster"),
              (std::vector<rawdb::Row>{{"たおす。"}}));
}

TEST_F(MasterDataSeederTest, ShortRowsAreSkippedAndMissingRowsAddedNextStart) {
    writeSmallMasterData();
    // Row 2 has three fields where the table needs ten. It is left out whole, and row 3 after it
    // is still read.
    writeAsset("EnemyData.csv", "1,Slime,スライム,0,0,6,1,1,2,1\n2,Broken,row\n"
                                "3,Bat,コウモリ,1,0,8,1,2,3,2\n");
    std::filesystem::remove(fixtureAssets_ / "ItemMaster.csv");
    MasterDataSeeder::seedTables();
    EXPECT_EQ(query("SELECT id FROM EnemyData"), (std::vector<rawdb::Row>{{"1"}, {"3"}}));
    EXPECT_TRUE(query("SELECT * FROM ItemMaster").empty());
    // The player's item rows are made from the item file too, so they are missing along with the
    // master rows.
    EXPECT_TRUE(query("SELECT * FROM ItemData").empty());

    // The item file is back; the enemy file changed its first row and gained one: the new row
    // is added, the rows already stored stay as they are.
    writeSmallMasterData();
    // Rows are matched by id. Id 1 is already stored, so its new name is ignored; id 9 is new and
    // is added; id 3 is gone from the file but stays in the table.
    writeAsset("EnemyData.csv", "1,Changed,変更,0,0,1,1,1,1,1\n9,Wolf,オオカミ,2,0,9,1,1,1,1\n");
    MasterDataSeeder::seedTables();
    EXPECT_EQ(query("SELECT count(*) FROM ItemMaster"), (std::vector<rawdb::Row>{{"2"}}));
    EXPECT_EQ(query("SELECT count(*) FROM ItemData"), (std::vector<rawdb::Row>{{"2"}}));
    EXPECT_EQ(query("SELECT id, name FROM EnemyData"),
              (std::vector<rawdb::Row>{{"1", "Slime"}, {"3", "Bat"}, {"9", "Wolf"}}));
}

TEST_F(MasterDataSeederTest, TheSeedFileRunsOnceForEveryTableCreated) {
    writeSmallMasterData();
    // The script runs many times, so its own table needs IF NOT EXISTS. Each run inserts one row,
    // which makes the row count the number of runs.
    writeAsset("default.sql",
               "CREATE TABLE IF NOT EXISTS SeedLog (id integer primary key, note text);\n"
               "INSERT INTO SeedLog (note) VALUES ('table created');\n");
    MasterDataSeeder::seedTables();
    // Every table exists by now, so this start must add nothing to the count; SeedLog itself is
    // not one of the eleven tables counted.
    MasterDataSeeder::seedTables();
    // Once per table created, the two empty online tables included; never on a later start.
    EXPECT_EQ(query("SELECT count(*) FROM SeedLog"), (std::vector<rawdb::Row>{{"11"}}));
}

TEST_F(MasterDataSeederTest, ShippedDataOnAFreshDirectory) {
    // The small files are not written here, so the seeding reads the shipped ones. The counts
    // below therefore change with that data: a new weapon, for example, raises both ArmMaster and
    // ArmData by one.
    MasterDataSeeder::initData();
    const std::string before = rawdb::dump(databasePath());
    const struct {
        const char* table;
        int rows;
    } counts[] = {
        {"PlayerParameter", 8}, {"SystemParameter", 10}, {"EnemyData", 120}, {"ArmMaster", 24},
        {"ArmData", 24},        {"ItemMaster", 7},       {"ItemData", 7},    {"CharacterMaster", 8},
        {"CharacterData", 8},   {"Present", 0},          {"AppToApp", 0},
    };
    for (const auto& c : counts) {
        EXPECT_EQ(query(std::string("SELECT count(*) FROM ") + c.table)[0][0],
                  std::to_string(c.rows))
            << c.table;
    }
    // The exact number also catches a table that was added without being listed above.
    ASSERT_EQ(rawdb::tables(databasePath()).size(), 11u);
    for (const auto& layout : expected::layouts()) {
        EXPECT_EQ(rawdb::columns(databasePath(), layout.name), layout.columns) << layout.name;
    }
    // Looks for any row that differs from the untouched state, so a second weapon given away by
    // mistake would show as an extra id.
    EXPECT_EQ(query("SELECT id FROM ArmData WHERE stock <> 0 OR level <> 0 OR composite <> 0"),
              (std::vector<rawdb::Row>{{"1"}}));
    EXPECT_EQ(query("SELECT stock FROM ArmData WHERE id = 1"), (std::vector<rawdb::Row>{{"1"}}));
    EXPECT_EQ(query("SELECT id FROM CharacterData WHERE unlock <> 0 OR level <> 0"),
              (std::vector<rawdb::Row>{{"1"}}));
    EXPECT_EQ(query("SELECT count(*) FROM ItemData WHERE stock = 0"),
              (std::vector<rawdb::Row>{{"7"}}));
    // The starting parameters make a fresh install playable.
    EXPECT_EQ(GameModel::getPPValue("Arm"), 1);
    EXPECT_EQ(GameModel::getPPValue("Friend"), 1);
    EXPECT_EQ(GameModel::getPPValue("Heart"), 5);
    EXPECT_EQ(GameModel::getSPValue("Tutorial"), 0);
    EXPECT_EQ(GameModel::getSPValue("BGM"), 1);

    // A second start changes no table.
    MasterDataSeeder::initData();
    // The dump was taken before the GameModel reads above, so this also shows that reading values
    // writes nothing.
    EXPECT_EQ(rawdb::dump(databasePath()), before);
}

}  // namespace

namespace {

// Adds nothing to the fixture; it only gives the sound test a suite name of its own.
class MediaPreloadTest : public MasterDataSeederTest {};

TEST_F(MediaPreloadTest, VolumesFollowTheStoredSoundSettingsAtEveryStart) {
    writeSmallMasterData();  // BGM 1, SE 0
    auto* audio = eng::AudioEngine::getInstance();
    // Half volume is neither of the expected results, so both checks can pass only if initData()
    // has set the volumes itself.
    audio->setBackgroundMusicVolume(0.5f);
    audio->setEffectsVolume(0.5f);
    MasterDataSeeder::initData();
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(audio->getEffectsVolume(), 0.0f);
    GameModel::setSPValue("BGM", 0);
    GameModel::setSPValue("SE", 1);
    // The file still says BGM 1 and SE 0. The volumes come out swapped only if this start keeps
    // the stored rows and takes the volumes from them.
    MasterDataSeeder::initData();
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(audio->getEffectsVolume(), 1.0f);
}

}  // namespace
