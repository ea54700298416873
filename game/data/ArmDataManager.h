#pragma once
// The manager of table "ArmData" in "new.db"; rows are ArmData entities.
#include "data/GameTableManager.h"

class ArmDataManager : public GameTableManager {
public:
    /// A manager of the table, which it creates (and seeds with "default.sql") if needed.
    static ArmDataManager* create();

    /// The column definitions of the table after "id", in column order.
    static const char* const kColumns;

    ArmDataManager() : GameTableManager("ArmData", kColumns) {}
};
