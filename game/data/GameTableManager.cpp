/*
 * Prepares one table for use: init registers the columns expected of the whole file, sets the file
 * and table names, and only then hands over to the base class. Creating the table uses the column
 * list that the concrete manager passed to the constructor.
 */
#include "data/GameTableManager.h"

#include <sstream>

#include "data/GameTableColumns.h"
#include "data/TarnDatabase.h"

namespace {

// "name nvarchar(32), value INTEGER DEFAULT 0" -> {"name", "value"}.
std::vector<std::string> columnNames(const char* definitions) {
    std::vector<std::string> names;
    std::istringstream list(definitions);
    // The split is at every comma, so a type such as DECIMAL(10,2) would add a false column name
    // "2)".
    for (std::string definition; std::getline(list, definition, ',');) {
        std::istringstream words(definition);
        // Reading a word skips the blank after the comma, and a piece holding only blanks adds no
        // name.
        if (std::string name; words >> name) names.push_back(name);
    }
    return names;
}

}  // namespace

// GameModel makes a manager for every call, so repeats return at once. The list covers all tables,
// not just the caller's, because any manager may be the first to open the file; a new table needs
// an entry here too.
void GameTableManager::expectGameSchema() {
    static bool done = false;
    if (done) return;
    done = true;
    TarnDatabase::expectSchema(
        "new.db", {
                      {"AppToApp", columnNames(gametables::kAppToApp)},
                      {"ArmData", columnNames(gametables::kArmData)},
                      {"ArmMaster", columnNames(gametables::kArmMaster)},
                      {"CharacterData", columnNames(gametables::kCharacterData)},
                      {"CharacterMaster", columnNames(gametables::kCharacterMaster)},
                      {"EnemyData", columnNames(gametables::kEnemyData)},
                      {"ItemData", columnNames(gametables::kItemData)},
                      {"ItemMaster", columnNames(gametables::kItemMaster)},
                      {"PlayerParameter", columnNames(gametables::kPlayerParameter)},
                      {"Present", columnNames(gametables::kPresent)},
                      {"SystemParameter", columnNames(gametables::kSystemParameter)},
                  });
}

bool GameTableManager::init() {
    // Known before the file is first opened and checked.
    expectGameSchema();
    setDBFileName("new.db");
    setTableName(tableNameForInit_);
    return TarnBaseManager::init();
}

bool GameTableManager::createTable() { return createTableWithTableSetting(columns_); }

bool GameTableManager::runAfterCreateTableOnce() { return runSQLFile("default.sql"); }
