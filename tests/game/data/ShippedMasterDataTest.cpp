// The shipped master files: complete, consistent with what the screens and the battle expect,
// and balanced so a run is winnable early and hard late.
#include <cmath>
#include <map>
#include <set>

#include "DataTestFixture.h"
#include "data/CsvReader.h"
#include "engine/base/String.h"
#include "engine/io/FileUtils.h"

namespace {

using Row = std::vector<std::string>;

// Loads the shipped CSV files through the game's own CsvReader and checks their rows by column
// number. readShipped() does the common part: it tests the file format, turns each line into
// strings, reports a wrong field count or an empty field, and brings the row to the requested
// width so that the tests can index it. The tests convert single fields with integer() and real(),
// and often rely on an earlier ASSERT to make sure that a row exists before they read it.
std::vector<Row> readShipped(const char* file, size_t fields) {
    auto text = eng::FileUtils::getInstance()->getFileData(file);
    EXPECT_TRUE(text.has_value()) << file << " is missing";
    // EXPECT_TRUE does not leave the function, and the ASSERT forms cannot be used in one that
    // returns a value, so the missing file needs this return before the text is dereferenced.
    if (!text) return {};
    EXPECT_EQ(text->find('\r'), std::string::npos) << file << " has carriage returns";
    EXPECT_NE(text->rfind("\xEF\xBB\xBF", 0), 0u) << file << " starts with a byte-order mark";
    EXPECT_EQ(text->back(), '\n') << file << " does not end with a line feed";
    std::vector<Row> rows;
    for (const auto& item : *CsvReader::parse(*text)) {
        Row row;
        // Each item is expected to be an Array of String. The casts are unchecked, so they hold
        // only while CsvReader builds that nesting.
        for (const auto& field : *static_cast<eng::Array*>(item.get())) {
            row.push_back(static_cast<eng::String*>(field.get())->str());
        }
        // The row is not stored yet, hence the + 1: messages count rows from 1 but fields from 0.
        EXPECT_EQ(row.size(), fields) << file << " row " << rows.size() + 1;
        for (size_t i = 0; i < row.size(); ++i) {
            EXPECT_FALSE(row[i].empty()) << file << " row " << rows.size() + 1 << " field " << i;
        }
        // Pads a short row with empty strings. Its missing columns can then be indexed, and
        // converting one throws instead of reading past the end.
        row.resize(fields);
        rows.push_back(row);
    }
    return rows;
}

// stoi reads the leading digits and stops at the first other character, so "2.9" gives 2; a field
// without a leading number throws and fails the test.
int integer(const std::string& s) { return std::stoi(s); }
double real(const std::string& s) { return std::stod(s); }

class ShippedMasterDataTest : public DataTest {};

// Files each row under its kind (column 3) and area (column 4): 6 kinds times 20 areas make the
// 120 rows. With every pair present exactly once, neighbouring areas and neighbouring kinds can be
// compared directly.
TEST_F(ShippedMasterDataTest, EnemiesCoverEveryKindOfEveryStageAndGrowAlongTheStages) {
    auto rows = readShipped("EnemyData.csv", 10);
    ASSERT_EQ(rows.size(), 120u);
    std::map<std::pair<int, int>, Row> byKindAndArea;
    std::set<int> ids;
    for (const auto& r : rows) {
        EXPECT_TRUE(ids.insert(integer(r[0])).second) << "id " << r[0] << " repeats";
        int kind = integer(r[3]), area = integer(r[4]);
        EXPECT_TRUE(byKindAndArea.emplace(std::make_pair(kind, area), r).second)
            << "kind " << kind << " area " << area << " repeats";
        for (int column : {5, 6, 8, 9}) EXPECT_GT(integer(r[column]), 0) << r[1];
        // Shot pictures exist for the numbers 1 to 8 (normal shots 1-6, boss shots 7-8).
        int shot = integer(r[7]);
        EXPECT_GE(shot, 1) << r[1];
        EXPECT_LE(shot, 8) << r[1];
        // Compares two truth values, so it works in both directions: kind 5 must use shot 7 or 8,
        // and no other kind may.
        EXPECT_EQ(shot >= 7, kind == 5) << r[1];
    }
    EXPECT_EQ(*ids.begin(), 1);
    // 120 different ids with lowest 1 and highest 120 leave no room for a gap.
    EXPECT_EQ(*ids.rbegin(), 120);
    for (int kind = 0; kind <= 5; ++kind) {
        for (int area = 0; area < 20; ++area) {
            // Has to stop the test: operator[] below would insert an empty row for a missing pair,
            // and reading its column 5 would go out of bounds.
            ASSERT_TRUE(byKindAndArea.count({kind, area})) << "kind " << kind << " area " << area;
            if (area == 0) continue;
            const Row& now = byKindAndArea[{kind, area}];
            const Row& before = byKindAndArea[{kind, area - 1}];
            // Hit points must rise with every area, while the other three columns may stay level
            // from one area to the next.
            EXPECT_GT(integer(now[5]), integer(before[5])) << "hit points, " << now[1];
            for (int column : {6, 8, 9}) {
                EXPECT_GE(integer(now[column]), integer(before[column])) << now[1] << " " << column;
            }
        }
        const Row& first = byKindAndArea[{kind, 0}];
        const Row& last = byKindAndArea[{kind, 19}];
        // A kind that starts with 16 hit points, for instance, needs at least 800 in the last
        // area.
        EXPECT_GE(integer(last[5]), 50 * integer(first[5])) << "late stages must be hard";
        EXPECT_GE(integer(last[6]), 20 * integer(first[6]));
    }
    for (int area = 0; area < 20; ++area) {
        for (int kind = 1; kind <= 5; ++kind) {
            EXPECT_GT(integer(byKindAndArea[{kind, area}][5]),
                      integer(byKindAndArea[{kind - 1, area}][5]))
                << "stronger kinds have more hit points, area " << area;
        }
    }
    // The first stage is winnable with the starting weapon at level 0 (4 damage a hit):
    // no normal monster takes more than four hits, the boss no more than a few dozen.
    for (int kind = 0; kind < 5; ++kind) EXPECT_LE(integer(byKindAndArea[{kind, 0}][5]), 16);
    // At 4 damage a hit, 120 hit points are 30 hits.
    EXPECT_LE(integer(byKindAndArea[{5, 0}][5]), 120);
    EXPECT_LE(integer(byKindAndArea[{5, 0}][6]), 5) << "the hero starts with 30 hit points";
}

TEST_F(ShippedMasterDataTest, WeaponsCoverEveryAttackVersionAndTheirWeightsSumTo100) {
    auto rows = readShipped("ArmMaster.csv", 14);
    ASSERT_GE(rows.size(), 20u);
    // Seeding gives the player the first row of this file, so its position matters as much as its
    // id.
    EXPECT_EQ(integer(rows[0][0]), 1) << "the starting weapon is the first row";
    EXPECT_EQ(integer(rows[0][3]), 1) << "a level-1 hero can equip it";
    std::map<int, Row> byId;
    std::set<int> versions;
    double gold = 0, silver = 0;
    float goldRunning = 0, silverRunning = 0;  // the draws add in single precision
    int previousCost = 0;
    for (const auto& r : rows) {
        int id = integer(r[0]);
        EXPECT_TRUE(byId.emplace(id, r).second) << "id " << id << " repeats";
        int version = integer(r[7]);
        EXPECT_GE(version, 1) << r[1];
        versions.insert(version);
        EXPECT_GT(integer(r[4]), 0) << r[1];
        EXPECT_GT(integer(r[5]), 0) << r[1];
        EXPECT_GT(real(r[6]), 0.0) << r[1];
        // Equal costs in a row are allowed here; the last check of the test makes sure that the
        // cost rises at least once.
        EXPECT_GE(integer(r[3]), previousCost) << "costs rise: " << r[1];
        previousCost = integer(r[3]);
        gold += real(r[12]);
        silver += real(r[13]);
        // The two running sums round at different points: gold adds in double precision and rounds
        // the result, silver rounds the weight first and adds in single precision. Equal weights
        // could therefore still give slightly different sums.
        goldRunning = static_cast<float>(goldRunning + real(r[12]));
        silverRunning += static_cast<float>(real(r[13]));
    }
    for (int v = 1; v <= 12; ++v) EXPECT_TRUE(versions.count(v)) << "area attack version " << v;
    EXPECT_TRUE(std::any_of(versions.begin(), versions.end(), [](int v) { return v > 12; }));
    // Without this check, byId[10] would create an empty row for a missing weapon, and the read of
    // column 7 would run past its end.
    ASSERT_TRUE(byId.count(10) && byId.count(8));
    EXPECT_EQ(integer(byId[10][7]), 14) << "the hunter fires weapon 10";
    EXPECT_EQ(integer(byId[8][7]), 16) << "the ninja fires weapon 8";
    EXPECT_NEAR(gold, 100.0, 1e-9);
    EXPECT_NEAR(silver, 100.0, 1e-9);
    // Rounding at each step can leave the running sum a little under 100, so it only has to reach
    // 99.9, while the double sum above must hit 100 almost exactly.
    EXPECT_GE(goldRunning, 99.9f);
    EXPECT_GE(silverRunning, 99.9f);
    // previousCost now holds the cost of the last row, which is also the highest.
    EXPECT_GT(previousCost, integer(rows[0][3]));
}

TEST_F(ShippedMasterDataTest, ItemsAreTheSevenEffectsWithWeightsCoveringEveryDraw) {
    auto rows = readShipped("ItemMaster.csv", 10);
    ASSERT_EQ(rows.size(), 7u);
    int sum = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Ids must run from 1 to 7 in file order, which lets the healing checks below pick items
        // by position.
        EXPECT_EQ(integer(rows[i][0]), static_cast<int>(i) + 1);
        EXPECT_GT(integer(rows[i][6]), 0) << "item " << i + 1 << " can drop";
        sum += integer(rows[i][6]);
    }
    EXPECT_GE(sum, 99);
    // Herb, meat and magical apple heal a rising share of the hit points, at most all.
    EXPECT_GT(integer(rows[0][4]), 0);
    // Column 4 must rise strictly over the first three items, and the third may not exceed 100
    // percent.
    EXPECT_LT(integer(rows[0][4]), integer(rows[1][4]));
    EXPECT_LT(integer(rows[1][4]), integer(rows[2][4]));
    EXPECT_LE(integer(rows[2][4]), 100);
}

TEST_F(ShippedMasterDataTest, CompanionsHavePricesDurationsAndProjectileStrengths) {
    auto rows = readShipped("CharacterMaster.csv", 11);
    ASSERT_EQ(rows.size(), 8u);
    for (size_t i = 0; i < rows.size(); ++i) {
        int id = integer(rows[i][0]);
        EXPECT_EQ(id, static_cast<int>(i) + 1);
        if (id == 8) {
            EXPECT_EQ(integer(rows[i][3]), 0) << "companion 8 is unlocked for free";
        } else {
            EXPECT_GT(integer(rows[i][3]), 0) << "companion " << id << " has a price";
        }
        // Companions 1 and 3 are the ones without a duration; for them column 5 must not be above
        // 0, and for the others it must be.
        bool timed = id == 2 || id >= 4;
        EXPECT_EQ(integer(rows[i][5]) > 0, timed) << "duration of companion " << id;
        bool shoots = id == 4 || id == 5;
        // Seeding stores this column as a whole number cut toward zero, 2.9 becoming 2. A value of
        // 0.9 would thus mean no projectiles, and the check has to cut the same way.
        EXPECT_EQ(std::trunc(real(rows[i][6])) > 0, shoots) << "projectiles of companion " << id;
    }
}

// Reads both parameter files into name and value pairs and compares them with the two tables
// below. Equal sizes together with every expected name being found also rule out an unexpected
// extra parameter.
TEST_F(ShippedMasterDataTest, EveryParameterHasItsStartingRowInItsTable) {
    const std::map<std::string, int> player = {
        {"Level", 0}, {"Exp", 0},  {"Gold", -1}, {"Jewel", -1},
        {"Heart", 5}, {"Arm", 1}, {"Friend", 1}, {"PlayerColor", 0},
    };  // -1: any value from 0 up
    const std::map<std::string, int> system = {
        {"RecoverTime", 0}, {"BGM", 1},   {"SE", 1},    {"Tutorial", 0},    {"Stage", 0},
        {"Quest", 0},       {"Clear", 0}, {"Score", 0}, {"PushPresent", 0}, {"Invitation", 0},
    };
    for (const auto& [file, expected] :
         {std::make_pair("PlayerParameter.csv", player), std::make_pair("SystemParameter.csv", system)}) {
        std::map<std::string, int> found;
        std::set<int> ids;
        for (const auto& r : readShipped(file, 3)) {
            EXPECT_TRUE(ids.insert(integer(r[0])).second) << file << " repeats id " << r[0];
            EXPECT_TRUE(found.emplace(r[1], integer(r[2])).second) << file << " repeats " << r[1];
        }
        EXPECT_EQ(found.size(), expected.size()) << file;
        for (const auto& [name, value] : expected) {
            // Must stop the test before found[name] is read: operator[] would add a missing name
            // with value 0, which would pass wherever 0 is expected.
            ASSERT_TRUE(found.count(name)) << name << " is missing from " << file;
            if (value >= 0) {
                EXPECT_EQ(found[name], value) << name;
            } else {
                EXPECT_GE(found[name], 0) << name;
            }
        }
    }
    // The equipped weapon and companion exist, and both are the ones the player starts with.
    EXPECT_EQ(integer(readShipped("ArmMaster.csv", 14).at(0)[0]), player.at("Arm"));
    EXPECT_EQ(integer(readShipped("CharacterMaster.csv", 11).at(0)[0]), player.at("Friend"));
}

TEST_F(ShippedMasterDataTest, TipsAndTheSeedFile) {
    auto tips = readShipped("Tips.csv", 1);
    EXPECT_GE(tips.size(), 10u);
    for (const auto& tip : tips) {
        // Japanese characters take three bytes each in UTF-8, so more than 6 bytes means more than
        // two of them.
        EXPECT_GT(tip[0].size(), 6u);
        // Kana and the common kanji start with a byte of E3 or above, while continuation bytes end
        // at BF. The cast is needed because a signed char would make such bytes negative and the
        // comparison false.
        bool japanese = std::any_of(tip[0].begin(), tip[0].end(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0xE3; });
        EXPECT_TRUE(japanese) << "a Japanese tip: " << tip[0];
    }
    auto sql = eng::FileUtils::getInstance()->getFileData("default.sql");
    ASSERT_TRUE(sql.has_value());
    size_t start = 0;
    int statements = 0;
    while (start < sql->size()) {
        size_t end = sql->find('\n', start);
        // On a last line without a line feed, end is npos; substr then takes the rest, and start
        // moves to the end of the text, which stops the loop.
        std::string line = sql->substr(start, end == std::string::npos ? end : end - start);
        start = end == std::string::npos ? sql->size() : end + 1;
        // Blank lines and comments without a semicolon are passed over. A statement has to fit on
        // one line, since the line with the semicolon must also carry its beginning.
        if (line.find(';') == std::string::npos) continue;
        ++statements;
        // The seed file runs once for each table created, eleven times on a fresh install, so a
        // plain CREATE INDEX would fail from the second run on.
        EXPECT_EQ(line.rfind("CREATE INDEX IF NOT EXISTS ", 0), 0u)
            << "only repeatable, harmless statements: " << line;
    }
    // Guards against a file in which no line holds a semicolon, where the check in the loop would
    // never have run.
    EXPECT_GT(statements, 0);
}

}  // namespace
