/*
 * Gives the table managers their shared database file and their creation and seeding steps.
 */
#include "data/GameTableManager.h"

bool GameTableManager::init() {
    // Both names must be set before the base init creates the table.
    setDBFileName("new.db");
    setTableName(tableNameForInit_);
    return TarnBaseManager::init();
}

bool GameTableManager::createTable() { return createTableWithTableSetting(columns_); }

bool GameTableManager::runAfterCreateTableOnce() { return runSQLFile("default.sql"); }
