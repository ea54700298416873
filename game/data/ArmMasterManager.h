#pragma once
// The manager of table "ArmMaster" in "new.db"; rows are ArmMaster entities.
#include "data/GameTableManager.h"

class ArmMasterManager : public GameTableManager {
public:
    /// A manager of the table, which it creates (and seeds with "default.sql") if needed.
    static ArmMasterManager* create();

    /// The column definitions of the table after "id", in column order.
    static const char* const kColumns;

    ArmMasterManager() : GameTableManager("ArmMaster", kColumns) {}
};
