#pragma once
// The common part of the managers of the game's tables: every table lives in "new.db",
// is created from its column list right when its first manager is made, and runs the seed
// file "default.sql" once right after it was created.
#include "data/TarnBaseManager.h"

class GameTableManager : public TarnBaseManager {
public:
    /// Sets "new.db" and the table name, then creates the table if it does not exist.
    bool init() override;
    /// createTableWithTableSetting with the table's column definitions.
    bool createTable() override;
    /// runSQLFile("default.sql").
    bool runAfterCreateTableOnce() override;

    /// Tells the database connection of "new.db" the columns of every table of the game, so a
    /// file whose tables lack them counts as damaged (once per process; init calls it).
    static void expectGameSchema();

    /// The column definitions after "id", e.g. "name nvarchar(32), value INTEGER DEFAULT 0".
    const char* getColumnDefinitions() const { return columns_; }

protected:
    GameTableManager(const char* tableName, const char* columns)
        : tableNameForInit_(tableName), columns_(columns) {}

private:
    const char* tableNameForInit_;
    const char* columns_;
};
