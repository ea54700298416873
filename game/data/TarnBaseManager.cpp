/*
 * Builds the SQL for one table and runs it on the TarnDatabase that belongs to the manager's file
 * name. init() creates a missing table; after that, reads pass through query(), which turns result
 * rows into dictionaries of texts, and entity writes pass through store(). buildLists() is the
 * shared step: it checks an entity and splits it into column names and values to bind. Column
 * names and the where texts of callers enter the SQL as they stand, while bound values do not.
 */
#include "data/TarnBaseManager.h"

#include <sqlite3.h>

#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/io/FileUtils.h"

namespace {

// Column names cannot be bound to a "?", so they are checked before they are joined into SQL:
// "atk_2" passes, "2atk" and "a b" do not.
bool isPlainColumnName(const std::string& key) {
    if (key.empty() || (key[0] >= '0' && key[0] <= '9')) return false;
    for (char c : key) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

TarnBaseManager::~TarnBaseManager() = default;

// Doubles each single quote, SQL's own escape: it's becomes 'it''s'.
std::string TarnBaseManager::quoteLiteral(const std::string& text) {
    std::string literal = "'";
    for (char c : text) {
        if (c == '\'') literal += '\'';
        literal += c;
    }
    return literal + "'";
}

TarnDatabase& TarnBaseManager::database() const { return TarnDatabase::forFile(dbFileName_); }

bool TarnBaseManager::connectDB() { return database().handle() != nullptr; }

void TarnBaseManager::closeDB() {}

// With a callback the statement goes straight to sqlite3_exec; a callback that returns non-zero
// stops it, and the result is then false.
bool TarnBaseManager::sqlExec(const char* sql, RowCallback callback) {
    if (!sql) return false;
    if (!callback) return database().exec(sql);
    sqlite3* db = database().handle();
    return db && sqlite3_exec(db, sql, callback, nullptr, nullptr) == SQLITE_OK;
}

// Values of any SQL type arrive as text, and NULL becomes "", so a reader cannot tell the two
// apart. The result of run() is not passed on: an empty array means no match or a failed
// statement.
eng::Array* TarnBaseManager::query(const std::string& sql, const TarnDatabase::Values& values) {
    auto* rows = eng::Array::create();
    database().run(sql, values, [rows](sqlite3_stmt* statement) {
        auto* row = eng::Dictionary::create();
        int columns = sqlite3_column_count(statement);
        for (int i = 0; i < columns; ++i) {
            const unsigned char* text = sqlite3_column_text(statement, i);
            row->setString(text ? reinterpret_cast<const char*>(text) : "",
                           sqlite3_column_name(statement, i));
        }
        rows->addObject(row);
    });
    return rows;
}

eng::Array* TarnBaseManager::sqlPrepare(const char* sql) {
    if (!sql) return eng::Array::create();
    return query(sql, {});
}

bool TarnBaseManager::checkTable() { return database().hasTable(tableName_); }

// The hook runs only when this very call created the table. A failed creation still returns true.
bool TarnBaseManager::init() {
    if (!checkTable() && createTable()) runAfterCreateTableOnce();
    return true;
}

// The table is noted as existing before addColumn() runs, so the hook already finds it on record.
bool TarnBaseManager::createTableWithTableSetting(const char* columns) {
    std::string sql = "create table " + tableName_ + " ( id integer primary key autoincrement, " +
                      std::string(columns ? columns : "") + " )";
    if (!sqlExec(sql.c_str())) return false;
    database().noteTable(tableName_, true);
    return addColumn();
}

// Results are ignored on purpose of the loop: a column that already exists makes its statement
// fail, and the next one still runs. The first item that is not a String ends the loop.
bool TarnBaseManager::addColumnWithArray(eng::Array* definitions) {
    if (!definitions) return true;
    for (const auto& item : *definitions) {
        auto* definition = dynamic_cast<eng::String*>(item.get());
        if (!definition) break;
        std::string sql = "alter table " + tableName_ + " add column " + definition->str();
        sqlExec(sql.c_str());
    }
    return true;
}

// The note is cleared only after a successful drop, so a failed one leaves the table on record.
bool TarnBaseManager::deleteTable() {
    std::string sql = "DROP TABLE " + quoteLiteral(tableName_);
    if (!sqlExec(sql.c_str())) return false;
    database().noteTable(tableName_, false);
    return true;
}

bool TarnBaseManager::runSQLFile(const char* fileName) {
    auto text = eng::FileUtils::getInstance()->getFileData(fileName ? fileName : "");
    if (!text) return true;  // FileUtils has named the missing file
    size_t start = 0;
    // The last line needs no newline: for "a;\nb;" (5 characters) the second pass sets end to 5
    // and start to 6, which ends the loop.
    while (start <= text->size()) {
        size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        std::string line = text->substr(start, end - start);
        start = end + 1;
        // One statement per line: a line without ';' is a comment or half a statement.
        if (line.find(';') != std::string::npos) sqlExec(line.c_str());
    }
    return true;
}

// All lists follow the entity's key order, so the n-th mark belongs to the n-th value. Keys name =
// "gold" and value = "5" give columns "name, value", marks "?, ?", assignments "name = ?, value =
// ?" and where "name = ? AND value = ?". One bad key refuses the whole row; an entity without keys
// gives empty lists.
std::optional<TarnBaseManager::Lists> TarnBaseManager::buildLists(
    const TarnBaseEntity* entity) const {
    Lists lists;
    for (const auto& entry : *entity) {
        auto* value = dynamic_cast<eng::String*>(entry.value.get());
        if (!isPlainColumnName(entry.key) || !value ||
            value->str().find('\0') != std::string::npos) {
            ENG_LOGE("%s: refused a row for table %s: key \"%s\" is not a plain column name or "
                     "its value is not plain text",
                     dbFileName_.c_str(), tableName_.c_str(), entry.key.c_str());
            return std::nullopt;
        }
        // Chosen before columns grows, so the assignments below can use the same separator.
        const char* separator = lists.columns.empty() ? "" : ", ";
        lists.columns += separator + entry.key;
        lists.marks += lists.marks.empty() ? "?" : ", ?";
        lists.assignments += separator + entry.key + " = ?";
        lists.where += (lists.where.empty() ? "" : " AND ") + entry.key + " = ?";
        lists.values.push_back(value->str());
    }
    return lists;
}

std::optional<std::string> TarnBaseManager::createWhereFromEntity(
    const TarnBaseEntity* entity) const {
    if (!entity) return std::nullopt;
    if (!buildLists(entity)) return std::nullopt;
    std::string where;
    for (const auto& entry : *entity) {
        // The unchecked cast holds because buildLists() has already refused any value that is not
        // a String.
        auto* value = static_cast<eng::String*>(entry.value.get());
        if (!where.empty()) where += " AND ";
        where += entry.key + " = " + quoteLiteral(value->str());
    }
    return where;
}

eng::Array* TarnBaseManager::selectAll() {
    std::string sql = "select * from " + tableName_;
    return sqlPrepare(sql.c_str());
}

// The condition is raw SQL, so texts inside it must already be quoted, as quoteLiteral() does.
eng::Array* TarnBaseManager::selectWithWhere(const char* where) {
    if (!where) return eng::Array::create();
    std::string sql = "select * from " + tableName_ + " where " + where + " ";
    return sqlPrepare(sql.c_str());
}

eng::Array* TarnBaseManager::selectWithEntity(const TarnBaseEntity* entity) {
    if (!entity) return eng::Array::create();
    auto lists = buildLists(entity);
    if (!lists) return eng::Array::create();
    // An entity without keys gives "where " with nothing after it, a query that fails.
    return query("select * from " + tableName_ + " where " + lists->where + " ", lists->values);
}

// Without an id it inserts, and on failure calls addColumn() and tries once more. With an id it
// updates first and inserts when no row matched; expectNew turns that order round, saving a
// statement when the row is indeed new.
bool TarnBaseManager::store(TarnBaseEntity* entity, bool expectNew) {
    lastSaveOk_ = insertedLast_ = false;
    if (!entity) return false;
    auto lists = buildLists(entity);
    if (!lists) return false;
    TarnDatabase& db = database();
    const std::string insert =
        "insert into " + tableName_ + " (" + lists->columns + ") values (" + lists->marks + ")";
    // The id is appended for the final "?": keys id = 3, value = 5 give "set id = ?, value = ?
    // where id = ?" with 3, 5, 3.
    auto update = [&] {
        TarnDatabase::Values values = lists->values;
        values.push_back(std::to_string(entity->getId()));
        return db.run("update " + tableName_ + " set " + lists->assignments + " where id = ?",
                      values);
    };
    if (entity->getId() != 0 && expectNew) {
        // The insert fails on the primary key when the row exists after all: write over it.
        if (db.run(insert, lists->values)) return lastSaveOk_ = insertedLast_ = true;
        // The low byte is the primary result code, so extended constraint codes match too: 1555 &
        // 0xff is 19, SQLITE_CONSTRAINT. Other errors skip the update.
        return lastSaveOk_ = (db.lastCode() & 0xff) == SQLITE_CONSTRAINT && update();
    }
    if (entity->getId() != 0) {
        // A row read back and changed is written over in place. Trying the update first gives
        // what an insert failing on the primary key and the update after it would give, with
        // one statement instead of two; no row with that id makes it a new row below.
        if (!update()) return false;
        // SQLite counts a matched row even if its values stay the same, so 0 means that no row has
        // this id.
        if (db.changes() > 0) return lastSaveOk_ = true;
    }
    if (db.run(insert, lists->values)) return lastSaveOk_ = insertedLast_ = true;
    if (entity->getId() != 0) return false;
    // insertedLast_ stays false even if the retry succeeds, so save() then returns the entity
    // itself, without the new id.
    addColumn();
    // One more try after the hook; no further retry.
    return lastSaveOk_ = db.run(insert, lists->values);
}

// A refused entity gives null, but a failed statement still returns the entity; lastSaveOk_ tells
// whether the row was stored.
eng::Dictionary* TarnBaseManager::save(TarnBaseEntity* entity) {
    if (!entity || !buildLists(entity)) return nullptr;
    // A row stored by the first insert is read back with its id; otherwise the entity itself.
    if (store(entity) && insertedLast_) {
        // The row is found by its values, so older equal rows may match as well; the last match is
        // taken.
        return dynamic_cast<eng::Dictionary*>(selectWithEntity(entity)->lastObject());
    }
    return entity;
}

bool TarnBaseManager::deleteAll() {
    std::string sql = "delete from " + tableName_;
    return sqlExec(sql.c_str());
}

// A null condition is refused rather than read as "all rows"; deleteAll() is the way to empty the
// table.
bool TarnBaseManager::deleteWithWhere(const char* where) {
    if (!where) return false;
    std::string sql = "delete from " + tableName_ + " where " + where;
    return sqlExec(sql.c_str());
}

// An entity without keys yields an empty condition; the statement then ends in "where " and fails,
// so no row is deleted.
bool TarnBaseManager::deleteWithEntity(const TarnBaseEntity* entity) {
    auto where = createWhereFromEntity(entity);
    return where && deleteWithWhere(where->c_str());
}
