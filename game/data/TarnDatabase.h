#pragma once
// The one SQLite connection to a database file of the writable directory, shared by every
// table manager of that file for the life of the program. It opens on first use, checks the
// file once (a file that is not a healthy database is moved aside and a fresh one made),
// reopens when the writable directory changes or, asked after a statement failed, the file it
// holds is no longer the file at its path, and closes at shut-down (closeAll). Statements still
// run and commit one by one unless a caller groups them with begin()/commit(); prepared
// statements are kept and reused.
//
// Failures are kept, not only logged: a statement that fails is logged once per statement text,
// and the first write that fails in this process is remembered with its SQLite code, so the
// game can tell the player that progress is not being saved.
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class TarnDatabase {
  public:
    /// Texts bound to a statement's '?' marks, in order; they compare and store exactly as
    /// the same texts written as SQL string literals would.
    using Values = std::vector<std::string>;

    /// The connection of `fileName` (a name in the writable directory, e.g. "new.db").
    static TarnDatabase& forFile(const std::string& fileName);
    /// Closes every connection (at shut-down; the next use opens again).
    static void closeAll();

    /// The open handle, opening (and checking) the file first when needed; null when the file
    /// cannot be opened or made.
    sqlite3* handle();
    void close();

    /// Runs SQL text without rows (several statements run in turn). False on failure.
    bool exec(const char* sql);
    /// Runs one statement (kept prepared for the next call) with `values` bound; every row it
    /// yields goes to `onRow`. False on failure.
    bool run(const std::string& sql, const Values& values,
             const std::function<void(sqlite3_stmt*)>& onRow = nullptr);

    /// Whether `table` exists, asked of the file once per connection.
    bool hasTable(const std::string& table);
    /// What the caller has just learned by creating or dropping `table`.
    void noteTable(const std::string& table, bool exists);

    /// Groups the statements up to the matching commit() into one transaction (nested calls
    /// join the outer one). commit() writes them all, or, when any write inside failed,
    /// rolls them all back; false in that case or when the commit itself failed.
    bool begin();
    bool commit();
    bool inTransaction() const { return depth_ > 0; }
    /// Marks the open transaction failed, so its commit() rolls it all back: for a caller whose
    /// write SQLite took as an expected refusal (a constraint) but which the action needed.
    void failTransaction() {
        if (depth_ > 0) failedInTransaction_ = true;
    }

    /// Wall-clock seconds spent in statements (opening and checking files included) since the
    /// program started, over every connection: what the database costs a frame or a start.
    static double statementSeconds();

    /// True when the file was given up at opening (a damaged file that had to stay, a log
    /// that cannot be read here): every statement fails or reads nothing for the reason logged
    /// then, so callers need not log their own failures again.
    bool failsQuietly() const { return quiet_; }

    /// Rows changed by the last statement that changed rows.
    int changes() const { return db_ ? sqlite3_changes(db_) : 0; }
    /// The SQLite code of the last statement run through this connection.
    int lastCode() const { return lastCode_; }

    /// The first write that failed in this process (any file): its SQLite code, 0 for none,
    /// and what that means for the player.
    static int firstWriteFailure();
    enum class Failure {
        None,
        ReadOnly,  // the data folder (or its file system) cannot be written
        Full,
        Other,
        FileReadOnly,  // the database file itself is write-protected; the folder is not
        SideFile,      // the file's -wal or -shm beside it cannot be used (a directory, read-only)
        // A damaged file that could not be moved aside, read as it stands; why it stayed:
        DamagedInReadOnlyFolder,
        DamagedTooManyCopies,  // every name for a kept copy is taken
        DamagedNotMoved,       // any other reason (logged)
        // The file's committed log cannot be read in a folder that cannot be written: nothing
        // is shown rather than an older state of the file.
        UnreadableHere,
    };
    static Failure firstWriteFailureKind();
    /// The file the first failure names, where its kind names one ("new.db-wal"), else "".
    static const std::string& firstWriteFailureFile();

    /// Column names (without "id") each table of `fileName` must have. A file whose table of
    /// that name lacks one of them is not this game's and is treated as damaged at opening.
    using Schema = std::map<std::string, std::vector<std::string>>;
    static void expectSchema(const std::string& fileName, Schema schema);
    /// Where the last damaged file found at opening was kept ("" for none), and a way to take
    /// that notice once: the first call after a damaged file returns its copy's path.
    static const std::string& lastDamagedCopy();
    static std::optional<std::string> takeDamagedNotice();
    /// Forgets the remembered failures (tests; a new session of the same process).
    static void resetHealth();

    TarnDatabase(const TarnDatabase&) = delete;
    TarnDatabase& operator=(const TarnDatabase&) = delete;
    ~TarnDatabase();

  private:
    explicit TarnDatabase(std::string fileName) : fileName_(std::move(fileName)) {}
    bool stillOpen(const std::string& path) const;
    bool open(const std::string& path);
    // Opens the file for reading only, writing nothing beside it: with its committed log
    // when one is there, else as it stands. False when the log cannot be read.
    bool openForReading(const std::string& path);
    bool openChecked(const std::string& path);
    // Why writes to the file opened at `path` cannot work, judged from the folder and the
    // files beside it; `rc`/`systemError` are what the failed first read said.
    Failure readOnlyCause(const std::string& path, int rc, int systemError);
    // A damaged file that could not be moved aside (`moveError` says why): read as it stands,
    // logged once, and the player is told.
    void useDamagedInPlace(const std::string& path, const std::string& why, int moveError);
    // The file at `path` gave up in a way that does not change until the file does: it is not
    // tried again on every statement, and what failed is not logged again.
    void giveUpOn(const std::string& path);
    std::optional<std::string> schemaProblem();
    /// Why the file at `path` cannot be used, or nothing when it is a healthy database. Leaves
    /// the handle open when it is healthy.
    std::optional<std::string> damage(const std::string& path);
    bool makeFresh(const std::string& path);
    bool keepDamaged(const std::string& path, const std::string& why, int& moveError);
    sqlite3_stmt* prepared(const std::string& sql);
    void finalizeAll();
    /// `systemError` < 0: the connection's last system error.
    void noteFailure(int code, const char* message, const std::string& sql, bool write,
                     int systemError = -1);

    std::string fileName_;
    std::string path_;
    sqlite3* db_ = nullptr;
    uint64_t device_ = 0, inode_ = 0;
    std::map<std::string, bool> tables_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
    int depth_ = 0;
    // Why the file is open for reading only (None: it is not), which its writes' failures mean.
    Failure readOnlyBecause_ = Failure::None;
    std::string readOnlyFile_;  // the file readOnlyBecause_ names, if any
    int openError_ = 0;  // the system's error of the last failed open
    // The file given up on (giveUpOn): its path and identity; statements fail quietly.
    std::string stuckPath_, stuckVersion_;
    bool quiet_ = false;
    bool failedInTransaction_ = false;
    int lastCode_ = SQLITE_OK;
    bool checkFile_ = false;  // a statement failed: the next use asks whether the file changed
    std::map<std::string, int> logged_;  // statement text -> times it failed
};
