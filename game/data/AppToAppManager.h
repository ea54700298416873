#pragma once
// The manager of table "AppToApp" in "new.db"; rows are AppToApp entities.
#include "data/GameTableManager.h"

class AppToAppManager : public GameTableManager {
public:
    /// A manager of the table, which it creates (and seeds with "default.sql") if needed.
    static AppToAppManager* create();

    /// The column definitions of the table after "id", in column order.
    static const char* const kColumns;

    AppToAppManager() : GameTableManager("AppToApp", kColumns) {}
};
