#pragma once
// The manager of table "EnemyData" in "new.db"; rows are EnemyData entities.
#include "data/GameTableManager.h"

class EnemyDataManager : public GameTableManager {
public:
    /// A manager of the table, which it creates (and seeds with "default.sql") if needed.
    static EnemyDataManager* create();

    /// The column definitions of the table after "id", in column order.
    static const char* const kColumns;

    EnemyDataManager() : GameTableManager("EnemyData", kColumns) {}
};
