#pragma once
// The manager of table "CharacterMaster" in "new.db"; rows are CharacterMaster entities.
#include "data/GameTableManager.h"

class CharacterMasterManager : public GameTableManager {
public:
    /// A manager of the table, which it creates (and seeds with "default.sql") if needed.
    static CharacterMasterManager* create();

    /// The column definitions of the table after "id", in column order.
    static const char* const kColumns;

    CharacterMasterManager() : GameTableManager("CharacterMaster", kColumns) {}
};
