#include "data/TarnBaseManager.h"

#include <sqlite3.h>

#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/io/FileUtils.h"

namespace {

bool isPlainColumnName(const std::string& key) {
    if (key.empty() || (key[0] >= '0' && key[0] <= '9')) return false;
    for (char c : key) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_';
        if (!ok) return false;
    }
    return true;
}

// A constraint violation is how save() learns that a row exists, and a statement about a table
// that does not exist yet is normal for the seed file: those are expected and only traced.
// Anything else (a damaged or unwritable file, a full disk) is worth a warning.
bool isExpectedFailure(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CONSTRAINT || primary == SQLITE_ERROR;
}

std::string shortened(const char* sql) {
    std::string text(sql ? sql : "");
    return text.size() > 160 ? text.substr(0, 160) + "..." : text;
}

}  // namespace

TarnBaseManager::~TarnBaseManager() { closeDB(); }

std::string TarnBaseManager::quoteLiteral(const std::string& text) {
    std::string literal = "'";
    for (char c : text) {
        if (c == '\'') literal += '\'';
        literal += c;
    }
    return literal + "'";
}

bool TarnBaseManager::connectDB() {
    closeDB();
    std::string path = eng::FileUtils::getInstance()->getWritablePath() + dbFileName_;
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc == SQLITE_OK) return true;
    static std::string lastReported;  // one line per failing file, not one per statement
    if (lastReported != path) {
        lastReported = path;
        ENG_LOGE("database %s cannot be opened: %s; game data is not read or saved until it can",
                 path.c_str(), db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    }
    closeDB();
    return false;
}

void TarnBaseManager::closeDB() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool TarnBaseManager::sqlExec(const char* sql, RowCallback callback) {
    if (!sql || !connectDB()) return false;
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql, callback, nullptr, &message);
    if (rc != SQLITE_OK) {
        if (isExpectedFailure(rc)) {
            ENG_LOGD("%s: %s: %s", dbFileName_.c_str(), message ? message : "", shortened(sql).c_str());
        } else {
            ENG_LOGW("database %s: statement failed (%s): %s", dbFileName_.c_str(),
                     message ? message : sqlite3_errstr(rc), shortened(sql).c_str());
        }
    }
    sqlite3_free(message);
    closeDB();
    return rc == SQLITE_OK;
}

eng::Array* TarnBaseManager::sqlPrepare(const char* sql) {
    auto* rows = eng::Array::create();
    if (!sql || !connectDB()) return rows;
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        if (isExpectedFailure(rc)) {
            ENG_LOGD("%s: %s: %s", dbFileName_.c_str(), sqlite3_errmsg(db_), shortened(sql).c_str());
        } else {
            ENG_LOGW("database %s: query failed (%s): %s", dbFileName_.c_str(),
                     sqlite3_errmsg(db_), shortened(sql).c_str());
        }
        sqlite3_finalize(statement);
        closeDB();
        return rows;
    }
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        auto* row = eng::Dictionary::create();
        int columns = sqlite3_column_count(statement);
        for (int i = 0; i < columns; ++i) {
            const unsigned char* text = sqlite3_column_text(statement, i);
            row->setString(text ? reinterpret_cast<const char*>(text) : "",
                           sqlite3_column_name(statement, i));
        }
        rows->addObject(row);
    }
    if (rc != SQLITE_DONE) {
        ENG_LOGW("database %s: reading rows stopped (%s): %s", dbFileName_.c_str(),
                 sqlite3_errmsg(db_), shortened(sql).c_str());
    }
    sqlite3_reset(statement);
    sqlite3_finalize(statement);
    closeDB();
    return rows;
}

bool TarnBaseManager::checkTable() {
    std::string sql = "SELECT count(*) FROM sqlite_master WHERE type='table' AND name=" +
                      quoteLiteral(tableName_);
    auto* row = dynamic_cast<eng::Dictionary*>(sqlPrepare(sql.c_str())->lastObject());
    auto* count = row ? row->stringForKey("count(*)") : nullptr;
    return count && count->intValue() != 0;
}

bool TarnBaseManager::init() {
    if (!checkTable() && createTable()) runAfterCreateTableOnce();
    return true;
}

bool TarnBaseManager::createTableWithTableSetting(const char* columns) {
    std::string sql = "create table " + tableName_ + " ( id integer primary key autoincrement, " +
                      std::string(columns ? columns : "") + " )";
    if (!sqlExec(sql.c_str())) return false;
    return addColumn();
}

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

bool TarnBaseManager::deleteTable() {
    std::string sql = "DROP TABLE " + quoteLiteral(tableName_);
    return sqlExec(sql.c_str());
}

bool TarnBaseManager::runSQLFile(const char* fileName) {
    auto text = eng::FileUtils::getInstance()->getFileData(fileName ? fileName : "");
    if (!text) return true;  // FileUtils has named the missing file
    size_t start = 0;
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
        std::string literal = quoteLiteral(value->str());
        const char* separator = lists.columns.empty() ? "" : ", ";
        lists.columns += separator + entry.key;
        lists.values += separator + literal;
        lists.assignments += separator + entry.key + " = " + literal;
    }
    return lists;
}

std::optional<std::string> TarnBaseManager::createWhereFromEntity(
    const TarnBaseEntity* entity) const {
    if (!entity) return std::nullopt;
    if (!buildLists(entity)) return std::nullopt;
    std::string where;
    for (const auto& entry : *entity) {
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

eng::Array* TarnBaseManager::selectWithWhere(const char* where) {
    if (!where) return eng::Array::create();
    std::string sql = "select * from " + tableName_ + " where " + where + " ";
    return sqlPrepare(sql.c_str());
}

eng::Array* TarnBaseManager::selectWithEntity(const TarnBaseEntity* entity) {
    auto where = createWhereFromEntity(entity);
    return where ? selectWithWhere(where->c_str()) : eng::Array::create();
}

eng::Dictionary* TarnBaseManager::save(TarnBaseEntity* entity) {
    if (!entity) return nullptr;
    auto lists = buildLists(entity);
    if (!lists) return nullptr;
    std::string insert = "insert into " + tableName_ + " (" + lists->columns + ") values (" +
                         lists->values + ")";
    if (sqlExec(insert.c_str())) {
        return dynamic_cast<eng::Dictionary*>(selectWithEntity(entity)->lastObject());
    }
    if (entity->getId() != 0) {
        // The insert failed on the primary key: the row exists, so write over it.
        std::string update = "update " + tableName_ + " set " + lists->assignments +
                             " where id = " + std::to_string(entity->getId());
        sqlExec(update.c_str());
        return entity;
    }
    addColumn();
    sqlExec(insert.c_str());  // one more try after the hook; no further retry
    return entity;
}

bool TarnBaseManager::deleteAll() {
    std::string sql = "delete from " + tableName_;
    return sqlExec(sql.c_str());
}

bool TarnBaseManager::deleteWithWhere(const char* where) {
    if (!where) return false;
    std::string sql = "delete from " + tableName_ + " where " + where;
    return sqlExec(sql.c_str());
}

bool TarnBaseManager::deleteWithEntity(const TarnBaseEntity* entity) {
    auto where = createWhereFromEntity(entity);
    return where && deleteWithWhere(where->c_str());
}
