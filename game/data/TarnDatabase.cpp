#include "data/TarnDatabase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>

#include "data/TestWriteFaults.h"
#include "engine/base/Log.h"
#include "engine/base/Platform.h"
#include "engine/io/FileUtils.h"

namespace {

double& busySeconds() {
    static double seconds = 0;
    return seconds;
}

// Adds the time from its creation to its end to the statements' total.
class BusyTimer {
  public:
    BusyTimer() : start_(std::chrono::steady_clock::now()) {}
    ~BusyTimer() {
        busySeconds() +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

  private:
    std::chrono::steady_clock::time_point start_;
};

struct Health {
    int firstWriteFailure = 0;
    TarnDatabase::Failure firstWriteFailureKind = TarnDatabase::Failure::None;
    std::string firstWriteFailureFile;
    std::string damagedCopy;
    bool damagedNoticePending = false;
};
Health& health() {
    static Health h;
    return h;
}

// What the player is told at the first hub: a lasting reason why nothing can be saved counts as
// the first failed write even before any write was tried.
void noteUnsaveable(TarnDatabase::Failure kind, int code, const std::string& file) {
    if (health().firstWriteFailure != 0) return;
    health().firstWriteFailure = code;
    health().firstWriteFailureKind = kind;
    health().firstWriteFailureFile = file;
}

std::map<std::string, TarnDatabase::Schema>& schemas() {
    static std::map<std::string, TarnDatabase::Schema> expected;
    return expected;
}

std::string baseName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

std::string folderOf(const std::string& path) {
    std::string dir = std::filesystem::path(path).parent_path().string();
    return dir.empty() ? "." : dir;
}

// Whether this process may create files in the folder of `path`, as the kernel judges it for
// the current file-system user (root's rights included, a read-only mount excluded).
bool folderWritable(const std::string& path) {
    return ::faccessat(AT_FDCWD, folderOf(path).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::map<std::string, std::unique_ptr<TarnDatabase>>& registry() {
    static std::map<std::string, std::unique_ptr<TarnDatabase>> connections;
    return connections;
}

// A constraint violation is how a save learns that a row exists, and a statement about a table
// that does not exist yet is normal for the seed file: those are expected and only traced.
// Anything else (a damaged or unwritable file, a full disk) is a real failure.
bool isExpectedFailure(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CONSTRAINT || primary == SQLITE_ERROR;
}

bool isWriteSql(const std::string& sql) {
    size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
    std::string word;
    while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i]))) {
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(sql[i++])));
    }
    static const char* const kWrites[] = {"insert", "update", "delete", "replace", "create",
                                          "drop",   "alter",  "commit", "end"};
    for (const char* w : kWrites) {
        if (word == w) return true;
    }
    return false;
}

// Why a write failed, as the player is told: SQLite's code, and the system's error where SQLite
// reports only that a write went wrong (a file size limit, a quota).
TarnDatabase::Failure failureKind(int code, int systemError) {
    const int primary = code & 0xff;
    if (primary == SQLITE_FULL || systemError == ENOSPC || systemError == EDQUOT ||
        systemError == EFBIG) {
        return TarnDatabase::Failure::Full;
    }
    if (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
        primary == SQLITE_AUTH || systemError == EROFS || systemError == EACCES ||
        systemError == EPERM) {
        return TarnDatabase::Failure::ReadOnly;
    }
    return TarnDatabase::Failure::Other;
}

std::string shortened(const std::string& sql) {
    return sql.size() > 160 ? sql.substr(0, 160) + "..." : sql;
}

bool fileIdentity(const std::string& path, uint64_t& device, uint64_t& inode) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    device = static_cast<uint64_t>(st.st_dev);
    inode = static_cast<uint64_t>(st.st_ino);
    return true;
}

// The file at `path` as it is now: another file, or the same one changed, compares unequal.
std::string fileVersion(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "missing";
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
           std::to_string(st.st_size) + ":" + std::to_string(st.st_ctim.tv_sec) + "." +
           std::to_string(st.st_ctim.tv_nsec);
}

bool syncFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    return (::close(fd) == 0) && ok;
}

void syncDirectoryOf(const std::string& path) {
    std::string dir = std::filesystem::path(path).parent_path().string();
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A file path as the path of an SQLite URI: the characters that would end it or start an
// escape are escaped.
std::string uriPath(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '?' || c == '#' || c == '%') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

std::string dateTimeSuffix() {
    time_t now = eng::platform::time();
    struct tm parts {};
    gmtime_r(&now, &parts);
    char text[40];
    strftime(text, sizeof text, ".damaged-%Y%m%d-%H%M%S", &parts);
    return text;
}

}  // namespace

TarnDatabase& TarnDatabase::forFile(const std::string& fileName) {
    TestWriteFaults::installFromEnvironment();  // test builds only, when asked
    auto& connections = registry();
    auto it = connections.find(fileName);
    if (it == connections.end()) {
        it =
            connections.emplace(fileName, std::unique_ptr<TarnDatabase>(new TarnDatabase(fileName)))
                .first;
    }
    return *it->second;
}

void TarnDatabase::closeAll() {
    for (auto& [name, connection] : registry()) connection->close();
}

TarnDatabase::~TarnDatabase() { close(); }

int TarnDatabase::firstWriteFailure() { return health().firstWriteFailure; }
TarnDatabase::Failure TarnDatabase::firstWriteFailureKind() {
    return health().firstWriteFailureKind;
}
const std::string& TarnDatabase::firstWriteFailureFile() { return health().firstWriteFailureFile; }
const std::string& TarnDatabase::lastDamagedCopy() { return health().damagedCopy; }

void TarnDatabase::expectSchema(const std::string& fileName, Schema schema) {
    schemas()[fileName] = std::move(schema);
}

std::optional<std::string> TarnDatabase::takeDamagedNotice() {
    if (!health().damagedNoticePending) return std::nullopt;
    health().damagedNoticePending = false;
    return health().damagedCopy;
}

void TarnDatabase::resetHealth() { health() = Health{}; }

void TarnDatabase::finalizeAll() {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    statements_.clear();
}

void TarnDatabase::close() {
    if (db_ && depth_ > 0) {
        ENG_LOGW("database %s: closed inside a transaction; it is rolled back", path_.c_str());
        depth_ = 0;
    }
    finalizeAll();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    tables_.clear();
    stuckPath_.clear();
}

bool TarnDatabase::stillOpen(const std::string& path) const {
    uint64_t device = 0, inode = 0;
    return path == path_ && fileIdentity(path, device, inode) && device == device_ &&
           inode == inode_;
}

sqlite3* TarnDatabase::handle() {
    const std::string& dir = eng::FileUtils::getInstance()->getWritablePath();
    // The file's identity costs a stat(), too much for every statement: it is asked when the
    // directory changed and after a statement failed. Until then a file removed or replaced
    // under the open connection is not noticed.
    if (db_ && !checkFile_ && path_.size() == dir.size() + fileName_.size() &&
        path_.starts_with(dir)) {
        return db_;
    }
    checkFile_ = false;
    const std::string path = dir + fileName_;
    if (db_ && stillOpen(path)) return db_;
    if (!db_ && path == stuckPath_ && fileVersion(path) == stuckVersion_) {
        checkFile_ = true;  // asked again next time: the file may be replaced
        return nullptr;
    }
    // The directory changed, or the file was removed or replaced under us: what a statement
    // opening the path afresh would see is the file now at the path.
    close();
    if (!openChecked(path)) return nullptr;
    return db_;
}

bool TarnDatabase::open(const std::string& path) {
    readOnlyBecause_ = Failure::None;
    readOnlyFile_.clear();
    openError_ = 0;
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        // A commit appends to the write-ahead log instead of rewriting pages through a rollback
        // journal with three syncs: a kill never loses a committed write and the file stays
        // consistent; only a power cut may drop the last commits before the log is synced.
        sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
        TestWriteFaults::watchCommits(db_, path);
        rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        const int primary = rc & 0xff;
        if (rc != SQLITE_OK && primary != SQLITE_NOTADB && primary != SQLITE_CORRUPT) {
            // The log beside the file cannot be made or opened (a folder that cannot be
            // written, a full disk, a directory in the log's place): read the file without
            // writing beside it; every write then fails and the player is told why. Damage is
            // for the file check to judge.
            const Failure why = readOnlyCause(path, rc, sqlite3_system_errno(db_));
            sqlite3_close(db_);
            db_ = nullptr;
            const std::string file = readOnlyFile_;
            if (!openForReading(path)) return false;
            readOnlyBecause_ = why;
            readOnlyFile_ = file;
            return true;
        }
        rc = SQLITE_OK;
        // SQLite opens a write-protected file for reading without a word: its writes would
        // fail as if the folder were read-only.
        if (sqlite3_db_readonly(db_, "main") == 1) {
            readOnlyBecause_ = folderWritable(path) ? Failure::FileReadOnly : Failure::ReadOnly;
            if (readOnlyBecause_ == Failure::FileReadOnly) readOnlyFile_ = baseName(path);
        }
    }
    if (rc == SQLITE_OK) return true;
    openError_ = db_ ? sqlite3_system_errno(db_) : 0;
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
}

TarnDatabase::Failure TarnDatabase::readOnlyCause(const std::string& path, int rc,
                                                  int systemError) {
    // From the plainest fault to the widest: a directory in the log's place is wrong in any
    // folder; a folder that cannot be written explains everything else.
    readOnlyFile_.clear();
    const std::string sides[] = {path + "-wal", path + "-shm"};
    for (const std::string& side : sides) {
        struct stat st {};
        if (::lstat(side.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            readOnlyFile_ = baseName(side);
            return Failure::SideFile;
        }
    }
    const Failure kind = failureKind(rc, systemError);
    if (kind == Failure::Full) return kind;
    if (!folderWritable(path)) return Failure::ReadOnly;
    for (const std::string& side : sides) {
        struct stat st {};
        if (::lstat(side.c_str(), &st) == 0 &&
            ::faccessat(AT_FDCWD, side.c_str(), R_OK | W_OK, AT_EACCESS) != 0) {
            readOnlyFile_ = baseName(side);
            return Failure::SideFile;
        }
    }
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        readOnlyFile_ = baseName(path);
        return Failure::FileReadOnly;
    }
    return kind == Failure::ReadOnly ? Failure::Other : kind;
}

bool TarnDatabase::openForReading(const std::string& path) {
    const std::string wal = path + "-wal";
    struct stat st {};
    const bool committedLog =
        ::lstat(wal.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
    if (!committedLog) {
        // No log to miss: the file as it stands is all there is.
        const std::string uri = "file:" + uriPath(path) + "?immutable=1";
        int rc =
            sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) return true;
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    // The log holds commits the file does not: without its shared-memory index (-shm), which
    // cannot be made here, SQLite reads it only with the index in this process's memory, that
    // is in exclusive locking mode; with the "unix-none" file system that takes no locks,
    // which a file opened for reading could not take. Nothing is written beside the file.
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, "unix-none");
    if (rc == SQLITE_OK) {
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        rc = sqlite3_exec(db_, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    const int primary = rc & 0xff;
    if (rc == SQLITE_OK || primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return true;
    sqlite3_close(db_);
    db_ = nullptr;
    readOnlyBecause_ = Failure::UnreadableHere;
    readOnlyFile_ = baseName(wal);
    return false;
}

bool TarnDatabase::openChecked(const std::string& path) {
    stuckPath_.clear();
    quiet_ = false;
    struct stat st {};
    bool ok = false;
    if (::lstat(path.c_str(), &st) != 0) {
        ok = makeFresh(path);
    } else if (auto why = damage(path)) {
        close();
        int moveError = 0;
        if (keepDamaged(path, *why, moveError)) {
            ok = makeFresh(path);
        } else {
            useDamagedInPlace(path, *why, moveError);
            ok = db_ != nullptr;
        }
    } else {
        ok = db_ != nullptr;
        if (!ok && readOnlyBecause_ == Failure::UnreadableHere) {
            ENG_LOGE(
                "database %s cannot be read here: its last commits are in %s, which SQLite "
                "cannot open in a folder it may not write; no saved data is shown and nothing "
                "is saved until the folder can be written",
                path.c_str(), readOnlyFile_.c_str());
            noteUnsaveable(Failure::UnreadableHere, SQLITE_CANTOPEN, readOnlyFile_);
            giveUpOn(path);
        }
    }
    if (!ok) {
        const std::string stuck = stuckPath_;  // given up on: kept until the file changes
        close();
        stuckPath_ = stuck;
        return false;
    }
    path_ = path;
    fileIdentity(path, device_, inode_);
    return true;
}

void TarnDatabase::giveUpOn(const std::string& path) {
    stuckPath_ = path;
    stuckVersion_ = fileVersion(path);
    quiet_ = true;
}

void TarnDatabase::useDamagedInPlace(const std::string& path, const std::string& why,
                                     int moveError) {
    const Failure kind = moveError == EEXIST ? Failure::DamagedTooManyCopies
                         : (moveError == EACCES || moveError == EPERM || moveError == EROFS)
                             ? Failure::DamagedInReadOnlyFolder
                             : Failure::DamagedNotMoved;
    const char* because = kind == Failure::DamagedTooManyCopies
                              ? "every name for a kept copy is taken: remove old copies"
                              : std::strerror(moveError);
    ENG_LOGE(
        "database %s is damaged (%s) and cannot be moved aside (%s); it is read as it stands "
        "and nothing is saved until it is removed",
        path.c_str(), why.c_str(), because);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) openForReading(path);
    readOnlyBecause_ = kind;
    readOnlyFile_ = baseName(path);
    noteUnsaveable(kind, SQLITE_CORRUPT, readOnlyFile_);
    giveUpOn(path);
}

std::optional<std::string> TarnDatabase::damage(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::string("it cannot be read: ") + std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return std::string("it is a directory");
    if (!S_ISREG(st.st_mode)) return std::string("it is not a regular file");
    // SQLite would take an empty file for a new database and the player's progress would
    // silently start over.
    if (st.st_size == 0) return std::string("it is empty (zero length)");
    if (!open(path)) {
        if (openError_ == EACCES || openError_ == EPERM) {
            return std::string("it cannot be read: ") + std::strerror(openError_);
        }
        return std::nullopt;  // not the file's fault; the caller gives up
    }
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    std::optional<std::string> why;
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(check, 0);
        const std::string verdict = text ? reinterpret_cast<const char*>(text) : "";
        if (verdict != "ok") why = "the check says: " + verdict;
    } else if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT) {
        why = std::string("the check says: ") + sqlite3_errmsg(db_);
    } else {
        // A busy file, a full disk or a failing read says nothing about the file: it is kept
        // where it is and used as far as it can be.
        ENG_LOGW("database %s could not be checked (%s); using it as it is", path.c_str(),
                 sqlite3_errmsg(db_));
    }
    sqlite3_finalize(check);
    if (!why && rc == SQLITE_ROW) why = schemaProblem();
    return why;
}

std::optional<std::string> TarnDatabase::schemaProblem() {
    auto expected = schemas().find(fileName_);
    if (expected == schemas().end()) return std::nullopt;
    sqlite3_stmt* info = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info(?)", -1, &info, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(info);
        return std::nullopt;
    }
    std::optional<std::string> why;
    for (const auto& [table, columns] : expected->second) {
        sqlite3_bind_text(info, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        std::set<std::string> have;
        while (sqlite3_step(info) == SQLITE_ROW) {
            const unsigned char* name = sqlite3_column_text(info, 0);
            if (name) have.insert(reinterpret_cast<const char*>(name));
        }
        sqlite3_reset(info);
        // A table the file lacks is made later; one that lacks a column is another program's
        // (or another version's) and every read of it would fail.
        if (have.empty()) continue;
        for (const std::string& column : columns) {
            if (!have.count(column)) {
                why = "its table " + table + " has no column " + column;
                break;
            }
        }
        if (why) break;
    }
    sqlite3_finalize(info);
    return why;
}

bool TarnDatabase::keepDamaged(const std::string& path, const std::string& why, int& moveError) {
    auto kept = eng::FileUtils::moveAside(path, dateTimeSuffix());
    if (!kept) {
        moveError = errno;
        return false;
    }
    // A journal left beside the file belongs to it, not to the fresh database.
    for (const char* side : {"-journal", "-wal", "-shm"}) {
        struct stat st {};
        std::string from = path + side, to = *kept + side;
        if (::lstat(from.c_str(), &st) == 0 && ::lstat(to.c_str(), &st) != 0) {
            ::rename(from.c_str(), to.c_str());
        }
    }
    health().damagedCopy = *kept;
    health().damagedNoticePending = true;
    ENG_LOGE("database %s is damaged (%s); kept as %s, starting with a fresh database",
             path.c_str(), why.c_str(), kept->c_str());
    return true;
}

bool TarnDatabase::makeFresh(const std::string& path) {
    // Made under another name and renamed into place once it holds its first page, so a kill
    // at any moment leaves either no database or a valid one, never an empty file.
    const std::string temp = path + "-new";
    ::unlink(temp.c_str());
    for (const char* side : {"-journal", "-wal", "-shm"}) ::unlink((temp + side).c_str());
    sqlite3* fresh = nullptr;
    int rc =
        sqlite3_open_v2(temp.c_str(), &fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Made in write-ahead-log mode from the start (the mode is kept in the file), so opening it
    // needs no switch; closing writes its first page into the file. Until it is renamed into
    // place it is nobody's data, so SQLite need not sync it: one sync of the finished file
    // below makes it durable before the rename publishes it.
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(fresh,
                          "PRAGMA synchronous = OFF; PRAGMA journal_mode = WAL; "
                          "PRAGMA user_version = 0",
                          nullptr, nullptr, nullptr);
    }
    std::string message = fresh ? sqlite3_errmsg(fresh) : sqlite3_errstr(rc);
    sqlite3_close(fresh);
    if (rc == SQLITE_OK && !syncFile(temp)) {
        rc = SQLITE_IOERR_FSYNC;
        message = std::strerror(errno);
    }
    if (rc == SQLITE_OK && ::rename(temp.c_str(), path.c_str()) != 0) {
        rc = SQLITE_CANTOPEN;
        message = std::strerror(errno);
    }
    if (rc != SQLITE_OK) {
        const int error = errno;
        ::unlink(temp.c_str());
        noteFailure(rc, message.c_str(), "create database " + path, true, error);
        return false;
    }
    TestWriteFaults::noteRename(temp, path);
    syncDirectoryOf(path);
    return open(path);
}

sqlite3_stmt* TarnDatabase::prepared(const std::string& sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    // Statements with values written into their text would fill the cache without end.
    if (statements_.size() >= 256) finalizeAll();
    statements_.emplace(sql, statement);
    return statement;
}

void TarnDatabase::noteFailure(int code, const char* message, const std::string& sql, bool write,
                               int systemError) {
    lastCode_ = code;
    checkFile_ = true;
    const bool expected = isExpectedFailure(code);
    if (write && !expected) {
        if (health().firstWriteFailure == 0) {
            if (systemError < 0) systemError = db_ ? sqlite3_system_errno(db_) : 0;
            Failure kind = readOnlyBecause_ != Failure::None && (code & 0xff) == SQLITE_READONLY
                               ? readOnlyBecause_
                               : failureKind(code, systemError);
            std::string file = readOnlyFile_;
            if (kind == Failure::ReadOnly && readOnlyBecause_ == Failure::None && !path_.empty()) {
                // Told as the folder's fault only when it is the folder's.
                kind = readOnlyCause(path_, code, systemError);
                file = readOnlyFile_;
                readOnlyFile_.clear();
            }
            health().firstWriteFailure = code;
            health().firstWriteFailureKind = kind;
            health().firstWriteFailureFile = file;
        }
        if (depth_ > 0) failedInTransaction_ = true;
    }
    if (logged_.size() > 512) logged_.clear();
    const std::string text = shortened(sql);
    if (++logged_[text] > 1) return;  // a damaged page fails the same statement on every call
    if (quiet_) return;               // the one line at opening said why everything fails
    if (expected) {
        ENG_LOGD("%s: %s: %s", fileName_.c_str(), message ? message : "", text.c_str());
    } else {
        ENG_LOGW("database %s: statement failed (%s): %s; later failures of it are not logged",
                 fileName_.c_str(), message ? message : sqlite3_errstr(code), text.c_str());
    }
}

double TarnDatabase::statementSeconds() { return busySeconds(); }

bool TarnDatabase::exec(const char* sql) {
    if (!sql) return false;
    BusyTimer timer;
    if (!handle()) {
        noteFailure(SQLITE_CANTOPEN, "the database cannot be opened", sql, isWriteSql(sql));
        return false;
    }
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) {
        lastCode_ = SQLITE_OK;
        // The text may have created a table that was missing.
        for (auto it = tables_.begin(); it != tables_.end();) {
            it = it->second ? std::next(it) : tables_.erase(it);
        }
    } else {
        noteFailure(sqlite3_extended_errcode(db_), message, sql, isWriteSql(sql));
    }
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

bool TarnDatabase::run(const std::string& sql, const Values& values,
                       const std::function<void(sqlite3_stmt*)>& onRow) {
    BusyTimer timer;
    if (!handle()) {
        noteFailure(SQLITE_CANTOPEN, "the database cannot be opened", sql, isWriteSql(sql));
        return false;
    }
    sqlite3_stmt* statement = prepared(sql);
    if (!statement) {
        noteFailure(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_), sql, isWriteSql(sql));
        return false;
    }
    for (size_t i = 0; i < values.size(); ++i) {
        sqlite3_bind_text(statement, static_cast<int>(i) + 1, values[i].data(),
                          static_cast<int>(values[i].size()), SQLITE_TRANSIENT);
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (onRow) onRow(statement);
    }
    if (rc != SQLITE_DONE) {
        rc = sqlite3_extended_errcode(db_);
        noteFailure(rc, sqlite3_errmsg(db_), sql, !sqlite3_stmt_readonly(statement));
    } else {
        lastCode_ = SQLITE_OK;
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
}

bool TarnDatabase::hasTable(const std::string& table) {
    if (!handle()) return false;
    auto it = tables_.find(table);
    if (it != tables_.end()) return it->second;
    bool exists = false;
    bool ok = run("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?", {table},
                  [&](sqlite3_stmt* s) { exists = sqlite3_column_int(s, 0) != 0; });
    if (ok) tables_[table] = exists;
    return exists;
}

void TarnDatabase::noteTable(const std::string& table, bool exists) { tables_[table] = exists; }

bool TarnDatabase::begin() {
    if (depth_ > 0) {
        ++depth_;
        return true;
    }
    if (!handle()) return false;
    depth_ = 1;
    failedInTransaction_ = false;
    if (!exec("BEGIN")) {
        depth_ = 0;
        return false;
    }
    return true;
}

bool TarnDatabase::commit() {
    if (depth_ == 0) return false;
    if (--depth_ > 0) return !failedInTransaction_;
    if (!db_) return false;
    bool ok = !failedInTransaction_ && exec("COMMIT");
    if (!ok && !sqlite3_get_autocommit(db_)) {
        if (!quiet_) {
            ENG_LOGW("database %s: a write of the transaction failed; all of it is rolled back",
                     path_.c_str());
        }
        exec("ROLLBACK");
    }
    failedInTransaction_ = false;
    return ok;
}
