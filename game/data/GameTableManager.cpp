#include "data/GameTableManager.h"

#include <sstream>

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
#include "data/TarnDatabase.h"

namespace {

// "name nvarchar(32), value INTEGER DEFAULT 0" -> {"name", "value"}.
std::vector<std::string> columnNames(const char* definitions) {
    std::vector<std::string> names;
    std::istringstream list(definitions);
    for (std::string definition; std::getline(list, definition, ',');) {
        std::istringstream words(definition);
        if (std::string name; words >> name) names.push_back(name);
    }
    return names;
}

}  // namespace

void GameTableManager::expectGameSchema() {
    static bool done = false;
    if (done) return;
    done = true;
    TarnDatabase::expectSchema(
        "new.db", {
                      {"AppToApp", columnNames(AppToAppManager::kColumns)},
                      {"ArmData", columnNames(ArmDataManager::kColumns)},
                      {"ArmMaster", columnNames(ArmMasterManager::kColumns)},
                      {"CharacterData", columnNames(CharacterDataManager::kColumns)},
                      {"CharacterMaster", columnNames(CharacterMasterManager::kColumns)},
                      {"EnemyData", columnNames(EnemyDataManager::kColumns)},
                      {"ItemData", columnNames(ItemDataManager::kColumns)},
                      {"ItemMaster", columnNames(ItemMasterManager::kColumns)},
                      {"PlayerParameter", columnNames(PlayerParameterManager::kColumns)},
                      {"Present", columnNames(PresentManager::kColumns)},
                      {"SystemParameter", columnNames(SystemParameterManager::kColumns)},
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
