/*
 * Gives each test real files in a directory of its own, plus a raw way into the SQLite file that
 * bypasses the game's data classes. SetUp makes the directory, points the shared FileUtils at it
 * and resets language, strings, connections and write state; TearDown closes the connections and
 * deletes the directory. Because that state belongs to the whole process, a derived fixture runs
 * the base SetUp before its own and the base TearDown last. The rawdb functions open a new
 * connection for each statement, and columns, tables and dump get their rows through query.
 */
#include "DataTestFixture.h"

#include <cstdlib>
#include <fstream>

#include "data/GameModel.h"
#include "data/LocalizedString.h"
#include "data/TarnDatabase.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Platform.h"
#include "engine/io/FileUtils.h"

namespace fs = std::filesystem;

std::string shippedAssetRoot() { return EMBERVALE_ASSET_DIR; }

void DataTest::SetUp() {
    // mkdtemp replaces the XXXXXX inside this buffer, so the string must be writable and holds the
    // real directory name afterwards.
    std::string pattern = (fs::temp_directory_path() / "embervale-data-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    auto* files = eng::FileUtils::getInstance();
    files->setWritablePath((root_ / "writable").string());
    files->setAssetRoot(shippedAssetRoot());
    files->setSearchPaths({"HD"});
    eng::platform::setCurrentLanguage(eng::LanguageType::English);
    resetLocalizedStrings();
    TarnDatabase::closeAll();
    GameModel::resetWriteState();
}

void DataTest::TearDown() {
    eng::AutoreleasePool::current().drain();
    TarnDatabase::closeAll();
    resetLocalizedStrings();
    eng::platform::setCurrentLanguage(eng::LanguageType::English);
    eng::FileUtils::getInstance()->setAssetRoot(shippedAssetRoot());
    // With an error code, a failed removal does not throw out of TearDown.
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void DataTest::useFixtureAssets() {
    fixtureAssets_ = root_ / "assets";
    fs::create_directories(fixtureAssets_);
    eng::FileUtils::getInstance()->setAssetRoot(fixtureAssets_.string());
}

void DataTest::writeAsset(const std::string& name, const std::string& content) {
    // The path stays empty until useFixtureAssets() runs; the assertion leaves only this helper,
    // and the calling test goes on.
    ASSERT_FALSE(fixtureAssets_.empty()) << "call useFixtureAssets() first";
    std::ofstream out(fixtureAssets_ / name, std::ios::binary);
    out << content;
}

void DataTest::copyShippedAsset(const std::string& name) {
    ASSERT_FALSE(fixtureAssets_.empty()) << "call useFixtureAssets() first";
    fs::copy_file(fs::path(shippedAssetRoot()) / name, fixtureAssets_ / name,
                  fs::copy_options::overwrite_existing);
}

std::string DataTest::databasePath() const {
    // The name is joined without a separator, so the writable path has to end in one.
    return eng::FileUtils::getInstance()->getWritablePath() + "new.db";
}

#include <sqlite3.h>

namespace rawdb {

namespace {
// Opens without the create flag, so a missing file fails the test instead of becoming a new empty
// database. Statements must be finalized before this object goes, or sqlite3_close refuses to
// close.
struct Connection {
    explicit Connection(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << path;
        }
    }
    ~Connection() { sqlite3_close(db); }
    sqlite3* db = nullptr;
};
}  // namespace

std::vector<Row> query(const std::string& path, const std::string& sql) {
    Connection c(path);
    std::vector<Row> rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(c.db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(c.db);
        sqlite3_finalize(statement);
        return rows;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        Row row;
        // Values are kept in their text form, so a stored integer 2 compares as "2", while SQL
        // NULL stays distinct from an empty string.
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const unsigned char* text = sqlite3_column_text(statement, i);
            if (sqlite3_column_type(statement, i) == SQLITE_NULL) {
                row.emplace_back(std::nullopt);
            } else {
                row.emplace_back(reinterpret_cast<const char*>(text));
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return rows;
}

void exec(const std::string& path, const std::string& sql) {
    Connection c(path);
    char* message = nullptr;
    if (sqlite3_exec(c.db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << (message ? message : "");
    }
    sqlite3_free(message);
}

std::vector<std::string> columns(const std::string& path, const std::string& table) {
    std::vector<std::string> names;
    // Field 1 of a table_info row is the column name.
    for (auto& row : query(path, "PRAGMA table_info(" + table + ")")) names.push_back(*row[1]);
    return names;
}

std::vector<std::string> tables(const std::string& path) {
    std::vector<std::string> names;
    for (auto& row : query(path, "SELECT name FROM sqlite_master WHERE type='table' AND name "
                                 "NOT LIKE 'sqlite_%' ORDER BY name")) {
        names.push_back(*row[0]);
    }
    return names;
}

std::string dump(const std::string& path) {
    std::string text;
    // The fixed order makes dumps comparable whatever the order of creation; automatic indexes
    // have a NULL sql field, hence the fallback.
    for (auto& row : query(path, "SELECT type, name, sql FROM sqlite_master ORDER BY name")) {
        text += *row[0] + " " + *row[1] + ": " + row[2].value_or("") + "\n";
    }
    for (const auto& table : tables(path)) {
        // Sorting by id means that each dumped table needs such a column.
        for (auto& row : query(path, "SELECT * FROM " + table + " ORDER BY id")) {
            text += table + ":";
            for (auto& field : row) text += " [" + field.value_or("NULL") + "]";
            text += "\n";
        }
    }
    return text;
}

}  // namespace rawdb
