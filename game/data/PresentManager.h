#pragma once
// The manager of table "Present" in "new.db"; rows are Present entities.
#include "data/GameTableManager.h"

class PresentManager : public GameTableManager {
public:
    /// A manager of the table, which it creates (and seeds with "default.sql") if needed.
    static PresentManager* create();

    /// The column definitions of the table after "id", in column order.
    static const char* const kColumns;

    PresentManager() : GameTableManager("Present", kColumns) {}
};
