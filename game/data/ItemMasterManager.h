#pragma once
// The manager of table "ItemMaster" in "new.db"; rows are ItemMaster entities.
#include "data/GameTableManager.h"

class ItemMasterManager : public GameTableManager {
public:
    /// A manager of the table, which it creates (and seeds with "default.sql") if needed.
    static ItemMasterManager* create();

    /// The column definitions of the table after "id", in column order.
    static const char* const kColumns;

    ItemMasterManager() : GameTableManager("ItemMaster", kColumns) {}
};
