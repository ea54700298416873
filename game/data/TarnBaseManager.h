#pragma once
// The gateway to one table of an SQLite file in the writable directory. It builds SQL from the
// table name and an entity's keys and runs it on the file's one shared connection
// (TarnDatabase): every statement still runs and commits on its own, in the order the game
// issues it, so what is stored and when is what opening the file for each statement would
// give, without opening it and reading its schema every time. Subclasses name the file and
// the table in init() and create the table in createTable().
//
// Values from entities are bound to the statement as texts, which SQLite stores and compares
// exactly as the same texts written as string literals; keys must be plain column names
// (letters, digits, '_'): an entity with any other key, or with a value holding a NUL byte, is
// refused with a log line, so no entity text can change what a statement does. The *WithWhere
// functions take SQL conditions as written and are for conditions built in code only.
#include <optional>
#include <string>

#include "data/TarnBaseEntity.h"
#include "data/TarnDatabase.h"
#include "engine/base/Array.h"
#include "engine/base/Ref.h"

class TarnBaseManager : public eng::Ref {
public:
    /// SQLite's row callback type (this game never passes one).
    using RowCallback = int (*)(void*, int, char**, char**);

    /// Makes sure the shared connection to "<writable dir><database file name>" is open
    /// (creating the file if needed); false when it cannot be.
    bool connectDB();
    /// Nothing to do: the connection is shared and closed at shut-down (TarnDatabase::closeAll).
    void closeDB();

    /// Runs SQL that returns no rows (several statements run in turn). False when the
    /// database could not be opened or SQLite reported an error.
    bool sqlExec(const char* sql, RowCallback callback = nullptr);
    /// Runs one query; every row is a Dictionary of column name -> column text, a NULL
    /// column giving "". Empty when the database or the statement failed.
    eng::Array* sqlPrepare(const char* sql);

    /// True when the table exists in the database (asked of the file once per connection).
    bool checkTable();
    /// Creates the table (and runs runAfterCreateTableOnce) when it does not exist yet.
    /// Subclasses set the file and table names first, then call this. Always true.
    virtual bool init();
    /// Creates the table; the base does nothing and returns true.
    virtual bool createTable() { return true; }
    /// Hook to add columns to an existing table; the base does nothing and returns true.
    virtual bool addColumn() { return true; }
    /// Runs once right after the table was created; the base does nothing.
    virtual bool runAfterCreateTableOnce() { return true; }

    /// "create table <table> ( id integer primary key autoincrement, <columns> )", then
    /// addColumn(). False when the create statement failed.
    bool createTableWithTableSetting(const char* columns);
    /// One "alter table <table> add column <definition>" per String of `definitions`,
    /// stopping at the first non-String; failures are ignored. Always true.
    bool addColumnWithArray(eng::Array* definitions);
    bool deleteTable();
    /// Runs every line of the asset file that holds a ';' as SQL; other lines are skipped.
    /// Failed lines are ignored. Always true.
    bool runSQLFile(const char* fileName);

    /// "key = 'literal' AND ..." over every key of the entity in order; "" for an entity
    /// without keys; nothing for a null entity or one that is refused (see above).
    std::optional<std::string> createWhereFromEntity(const TarnBaseEntity* entity) const;

    eng::Array* selectAll();
    eng::Array* selectWithWhere(const char* where);
    /// Every row whose columns equal every key of the entity.
    eng::Array* selectWithEntity(const TarnBaseEntity* entity);

    /// Stores the entity over the row with its id when it carries one and that row exists,
    /// otherwise as a new row (an insert that fails on the primary key followed by an update
    /// gives the same). Returns the stored row read back (insert), the entity itself (update
    /// or retry), or null for a null or refused entity.
    eng::Dictionary* save(TarnBaseEntity* entity);
    /// The same writes as save() without reading the row back: true when the row was written.
    /// `expectNew` tries the insert first, for rows the caller knows to be missing (seeding).
    bool store(TarnBaseEntity* entity, bool expectNew = false);
    /// Whether the last save() or store() wrote its row.
    bool lastSaveSucceeded() const { return lastSaveOk_; }

    /// The shared connection of this manager's database file.
    TarnDatabase& database() const;

    bool deleteAll();
    bool deleteWithWhere(const char* where);
    bool deleteWithEntity(const TarnBaseEntity* entity);

    const std::string& getDBFileName() const { return dbFileName_; }
    const std::string& getTableName() const { return tableName_; }

    /// `text` as an SQL string literal: in single quotes, each single quote doubled.
    static std::string quoteLiteral(const std::string& text);

    ~TarnBaseManager() override;

protected:
    TarnBaseManager() = default;
    void setDBFileName(std::string name) { dbFileName_ = std::move(name); }
    void setTableName(std::string name) { tableName_ = std::move(name); }

private:
    struct Lists {
        std::string columns, marks, assignments, where;
        TarnDatabase::Values values;
    };
    std::optional<Lists> buildLists(const TarnBaseEntity* entity) const;
    eng::Array* query(const std::string& sql, const TarnDatabase::Values& values);

    std::string dbFileName_ = "default.db";
    std::string tableName_;
    bool lastSaveOk_ = false;
    bool insertedLast_ = false;
};
