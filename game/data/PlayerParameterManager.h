#pragma once
// The manager of table "PlayerParameter" in "new.db"; rows are PlayerPrameter entities.
#include "data/GameTableManager.h"

class PlayerParameterManager : public GameTableManager {
public:
    /// A manager of the table, which it creates (and seeds with "default.sql") if needed.
    static PlayerParameterManager* create();

    /// The column definitions of the table after "id", in column order.
    static const char* const kColumns;

    PlayerParameterManager() : GameTableManager("PlayerParameter", kColumns) {}
};
