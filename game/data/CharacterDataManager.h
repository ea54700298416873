#pragma once
// The manager of table "CharacterData" in "new.db"; rows are CharacterData entities.
#include "data/GameTableManager.h"

class CharacterDataManager : public GameTableManager {
public:
    /// A manager of the table, which it creates (and seeds with "default.sql") if needed.
    static CharacterDataManager* create();

    /// The column definitions of the table after "id", in column order.
    static const char* const kColumns;

    CharacterDataManager() : GameTableManager("CharacterData", kColumns) {}
};
