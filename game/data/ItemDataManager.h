#pragma once
// The manager of table "ItemData" in "new.db"; rows are ItemData entities.
#include "data/GameTableManager.h"

class ItemDataManager : public GameTableManager {
public:
    /// A manager of the table, which it creates (and seeds with "default.sql") if needed.
    static ItemDataManager* create();

    /// The column definitions of the table after "id", in column order.
    static const char* const kColumns;

    ItemDataManager() : GameTableManager("ItemData", kColumns) {}
};
