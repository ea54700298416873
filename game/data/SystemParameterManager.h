#pragma once
// The manager of table "SystemParameter" in "new.db"; rows are SystemParameter entities.
#include "data/GameTableManager.h"

class SystemParameterManager : public GameTableManager {
public:
    /// A manager of the table, which it creates (and seeds with "default.sql") if needed.
    static SystemParameterManager* create();

    /// The column definitions of the table after "id", in column order.
    static const char* const kColumns;

    SystemParameterManager() : GameTableManager("SystemParameter", kColumns) {}
};
