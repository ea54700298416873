/*
 * Hashes the logical content of a SQLite file and, in test builds, puts a layer over SQLite's
 * default VFS that can kill the process before a chosen write or make writes fail as on a full
 * disk. Writes, truncations and syncs to the new.db files pass one shared counter, and those that
 * succeed go to an optional journal. A WAL hook adds the content hash after each watched commit,
 * so journal records and states line up. The settings must be in place before the database is
 * opened, since the layer serves only later connections. Without the test define, everything but
 * the hash does nothing.
 */
#include "data/TestWriteFaults.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <new>
#include <string>
#include <vector>

namespace TestWriteFaults {
namespace {

// FNV-1a over the bytes of each value, with a separator so that neighbouring values cannot run
// together.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void add(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    // The separator keeps the pair "ab", "c" from hashing like "a", "bc".
    void add(const std::string& s) {
        add(s.data(), s.size());
        add("\x1f", 1);
    }
};

// Tables are taken by name and rows by rowid, so the hash follows the content and not the page
// layout: a checkpoint or a vacuum that keeps the rowids leaves it unchanged.
uint64_t hashOf(sqlite3* db) {
    Hasher hasher;
    std::vector<std::string> tables;
    sqlite3_stmt* list = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                           "LIKE 'sqlite_%' ORDER BY name",
                           -1, &list, nullptr) == SQLITE_OK) {
        while (sqlite3_step(list) == SQLITE_ROW) {
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
        }
    }
    sqlite3_finalize(list);
    for (const std::string& table : tables) {
        hasher.add("table " + table);
        std::string quoted = "\"";
        // A quote inside a name is doubled, so a table called a"b is read as "a""b".
        for (char c : table) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        quoted += "\"";
        sqlite3_stmt* rows = nullptr;
        if (sqlite3_prepare_v2(db, ("SELECT * FROM " + quoted + " ORDER BY rowid").c_str(), -1,
                               &rows, nullptr) != SQLITE_OK) {
            // A table that cannot be read this way, such as one without a rowid, adds only its
            // name to the hash.
            sqlite3_finalize(rows);
            continue;
        }
        const int columns = sqlite3_column_count(rows);
        for (int c = 0; c < columns; ++c) hasher.add(sqlite3_column_name(rows, c));
        while (sqlite3_step(rows) == SQLITE_ROW) {
            hasher.add("row");
            for (int c = 0; c < columns; ++c) {
                const unsigned char* text = sqlite3_column_text(rows, c);
                // A null gets its own marker, so it hashes differently from an empty text.
                hasher.add(text ? reinterpret_cast<const char*>(text) : "<null>");
            }
        }
        sqlite3_finalize(rows);
    }
    return hasher.h;
}

}  // namespace

// Reads through a connection of its own, so it sees committed data only. A file that cannot be
// opened gives the hasher's start value, the same as a database without tables.
uint64_t stateHash(const std::string& path) {
    sqlite3* db = nullptr;
    uint64_t hash = Hasher{}.h;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        hash = hashOf(db);
    }
    // The handle is closed after a failed open too, because SQLite usually hands one out even
    // then; closing null does nothing.
    sqlite3_close(db);
    return hash;
}

}  // namespace TestWriteFaults

#ifndef EMBERVALE_TEST_HOOKS

namespace TestWriteFaults {
void installFromEnvironment() {}
void watchCommits(sqlite3*, const std::string&) {}
void noteRename(const std::string&, const std::string&) {}
void nameCommit(const char*) {}
void failWritesAfter(long) {}
void killBeforeWrite(long) {}
long writesCounted() { return 0; }
bool available() { return false; }
}  // namespace TestWriteFaults

#else

namespace TestWriteFaults {
namespace {

sqlite3_vfs* real = nullptr;
sqlite3_vfs layer;
long count = 0;
long killAt = -1;
long fullAfter = -1;
std::string logPath;
FILE* journal = nullptr;
std::string commitName;    // the player action of the commit under way
std::string journalTrace;  // the trace file whose size each journal record carries

// SQLite allocates this as raw memory of szOsFile bytes and knows only its first member, so base
// must stay first for the casts to hold. The real VFS's file lives in a separate block that inner
// owns.
struct File {
    sqlite3_file base;
    sqlite3_file* inner;
    bool counted;        // one of the game's files "new.db*"
    std::string suffix;  // what follows "new.db" in its name: "", "-wal", "-journal"
};
File* file(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
sqlite3_file* inner(sqlite3_file* f) { return file(f)->inner; }

// Opening and closing the log for each line hands it to the system at once, so lines written
// before a SIGKILL survive it.
void appendLog(const std::string& line) {
    if (logPath.empty()) return;
    if (FILE* out = std::fopen(logPath.c_str(), "a")) {
        std::fprintf(out, "%s\n", line.c_str());
        std::fclose(out);
    }
}

long traceSize() {
    if (journalTrace.empty()) return 0;
    struct stat info {};
    return ::stat(journalTrace.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : 0;
}

// One journal record: op, the file's suffix, a number (offset or size), the bytes written and
// the trace's size at that moment. A kill before any write leaves exactly the records before it
// applied to the files: the walk rebuilds every kill point's files from one unkilled run.
void record(char op, const std::string& suffix, int64_t number, const void* data = nullptr,
            int32_t length = 0) {
    // The layout is op, suffix length (1 byte each), suffix, number and trace size (8 bytes each),
    // data length (4 bytes), data, in the machine's byte order. A 24-byte write to "-wal" takes
    // 1+1+4+8+8+4+24 = 50 bytes.
    if (!journal) return;
    const auto suffixLength = static_cast<uint8_t>(suffix.size());
    const int64_t trace = traceSize();
    std::fwrite(&op, 1, 1, journal);
    std::fwrite(&suffixLength, 1, 1, journal);
    std::fwrite(suffix.data(), 1, suffixLength, journal);
    std::fwrite(&number, sizeof number, 1, journal);
    std::fwrite(&trace, sizeof trace, 1, journal);
    std::fwrite(&length, sizeof length, 1, journal);
    if (length > 0) std::fwrite(data, 1, static_cast<size_t>(length), journal);
}

// "/data/new.db-wal" gives "-wal". Both "new.db" and a foreign name give an empty text, so callers
// ask isGameFile first.
std::string suffixOf(const char* name) {
    const char* base = name ? std::strrchr(name, '/') : nullptr;
    base = base ? base + 1 : name;
    return base && std::strncmp(base, "new.db", 6) == 0 ? std::string(base + 6) : std::string();
}

// A counted write is about to happen: false when it must fail as on a full disk.
bool point(sqlite3_file* f) {
    if (!file(f)->counted) return true;
    ++count;
    // The count is raised before the test, so killAt 1 dies before the first write and -1 or 0
    // never matches.
    if (count == killAt) kill(getpid(), SIGKILL);
    // With fullAfter 3, writes 1 to 3 go through and the fourth and all later ones fail; a
    // negative value sets no limit.
    if (fullAfter >= 0 && count > fullAfter) {
        // SQLite's unix VFS reports errno as the last system error, so a caller asking for it sees
        // a full disk as well.
        errno = ENOSPC;
        return false;
    }
    return true;
}

int close(sqlite3_file* f) {
    int rc = inner(f)->pMethods ? inner(f)->pMethods->xClose(inner(f)) : SQLITE_OK;
    std::free(inner(f));
    // The string was built by placement new in SQLite's memory, so nothing else would run its
    // destructor.
    file(f)->suffix.~basic_string();
    return rc;
}
int read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    return inner(f)->pMethods->xRead(inner(f), b, n, o);
}
int write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    if (!point(f)) return SQLITE_FULL;
    const int rc = inner(f)->pMethods->xWrite(inner(f), b, n, o);
    // Recorded only after success, so a refused or failed write never appears in the journal as
    // applied.
    if (file(f)->counted && rc == SQLITE_OK) record('W', file(f)->suffix, o, b, n);
    return rc;
}
int truncate(sqlite3_file* f, sqlite3_int64 size) {
    if (!point(f)) return SQLITE_IOERR_TRUNCATE;
    const int rc = inner(f)->pMethods->xTruncate(inner(f), size);
    if (file(f)->counted && rc == SQLITE_OK) record('T', file(f)->suffix, size);
    return rc;
}
int sync(sqlite3_file* f, int flags) {
    if (!point(f)) return SQLITE_IOERR_FSYNC;
    const int rc = inner(f)->pMethods->xSync(inner(f), flags);
    if (file(f)->counted && rc == SQLITE_OK) record('S', file(f)->suffix, 0);
    return rc;
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) {
    return inner(f)->pMethods->xFileSize(inner(f), size);
}
int lock(sqlite3_file* f, int l) { return inner(f)->pMethods->xLock(inner(f), l); }
int unlock(sqlite3_file* f, int l) { return inner(f)->pMethods->xUnlock(inner(f), l); }
int checkLock(sqlite3_file* f, int* out) {
    return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
}
int control(sqlite3_file* f, int op, void* arg) {
    return inner(f)->pMethods->xFileControl(inner(f), op, arg);
}
int sectorSize(sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); }
int characteristics(sqlite3_file* f) {
    return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
}
// The write-ahead log's index is shared memory, not the file: passed through, not counted.
int shmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return inner(f)->pMethods->xShmMap(inner(f), page, size, extend, out);
}
int shmLock(sqlite3_file* f, int offset, int n, int flags) {
    return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
}
void shmBarrier(sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); }
int shmUnmap(sqlite3_file* f, int deleteFlag) {
    return inner(f)->pMethods->xShmUnmap(inner(f), deleteFlag);
}
int fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return inner(f)->pMethods->xFetch(inner(f), offset, amount, out);
}
int unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return inner(f)->pMethods->xUnfetch(inner(f), offset, page);
}

const sqlite3_io_methods kMethods = {
    3,        close,     read,    write,      truncate,        sync,   fileSize, lock,
    unlock,   checkLock, control, sectorSize, characteristics, shmMap, shmLock,  shmBarrier,
    shmUnmap, fetch,     unfetch};

// Matches by prefix, so side files and renamed copies such as "new.db.old" count too; a null name,
// as temporary files have, does not.
bool isGameFile(const char* name) {
    if (!name) return false;
    const char* base = std::strrchr(name, '/');
    base = base ? base + 1 : name;
    return std::strncmp(base, "new.db", 6) == 0;
}

int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    File* wrapped = file(f);
    // SQLite calls xClose whenever pMethods is set, even after a failed open. It stays null until
    // the real open succeeds, and the other branch frees everything itself.
    wrapped->base.pMethods = nullptr;
    wrapped->counted = isGameFile(name);
    new (&wrapped->suffix) std::string(wrapped->counted ? suffixOf(name) : std::string());
    wrapped->inner = static_cast<sqlite3_file*>(std::calloc(1, real->szOsFile));
    int rc = real->xOpen(real, name, wrapped->inner, flags, outFlags);
    if (rc == SQLITE_OK && wrapped->inner->pMethods) {
        wrapped->base.pMethods = &kMethods;
    } else {
        if (wrapped->inner->pMethods) wrapped->inner->pMethods->xClose(wrapped->inner);
        std::free(wrapped->inner);
        wrapped->suffix.~basic_string();
    }
    return rc;
}

// A removed file (the log after the last connection's checkpoint, a finished journal) is part
// of what a kill after it leaves: recorded, not counted.
int remove(sqlite3_vfs*, const char* name, int syncDir) {
    const int rc = real->xDelete(real, name, syncDir);
    if (rc == SQLITE_OK && isGameFile(name)) record('D', suffixOf(name), 0);
    return rc;
}

// Unset, empty, negative or partly numeric text such as "12x" all give -1, which means off.
long numberFrom(const char* name) {
    const char* text = std::getenv(name);
    if (!text || !*text) return -1;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end && *end == '\0' && value >= 0 ? value : -1;
}

void logTotal() {
    appendLog("writes " + std::to_string(count));
    if (journal) std::fflush(journal);
}

struct Watched {
    std::string path;
};

// Runs after the commit is written and its write lock released, so the second connection in
// stateHash can read the new state.
int onCommit(void* context, sqlite3* db, const char* schema, int pages) {
    const auto* watched = static_cast<const Watched*>(context);
    const uint64_t hash = stateHash(watched->path);
    char line[48];
    std::snprintf(line, sizeof line, "state %016llx", static_cast<unsigned long long>(hash));
    appendLog(line);
    record('C', "", static_cast<int64_t>(hash), commitName.data(),
           static_cast<int32_t>(commitName.size()));
    // Flushing at each commit keeps the records up to it even if the process is killed later.
    if (journal) std::fflush(journal);
    // What SQLite's own hook (replaced by this one) does: checkpoint at 1000 pages.
    if (pages >= 1000) sqlite3_wal_checkpoint(db, schema);
    // The checkpoint's result is not passed on, because an error returned here would surface as
    // the failure of a statement that has already committed.
    return SQLITE_OK;
}

}  // namespace

void installLayer();

bool available() { return true; }

void installFromEnvironment() {
    static bool done = false;
    if (done) return;
    done = true;
    killAt = numberFrom("EMBERVALE_TEST_KILL_AT_WRITE");
    fullAfter = numberFrom("EMBERVALE_TEST_FULL_AFTER_WRITE");
    const char* log = std::getenv("EMBERVALE_TEST_WRITE_LOG");
    logPath = log ? log : "";
    if (const char* path = std::getenv("EMBERVALE_TEST_WRITE_JOURNAL"); path && *path) {
        journal = std::fopen(path, "wb");
        const char* trace = std::getenv("EMBERVALE_TEST_JOURNAL_TRACE");
        journalTrace = trace ? trace : "";
    }
    // With no setting given, SQLite keeps its own VFS untouched.
    if (killAt < 0 && fullAfter < 0 && logPath.empty() && !journal) return;
    installLayer();
    if (!logPath.empty() || journal) std::atexit(logTotal);
}

// Counting restarts at zero here, so 0 fails the very next counted write and a negative number
// lifts the limit.
void failWritesAfter(long allowed) {
    installLayer();
    count = 0;
    fullAfter = allowed;
}

void killBeforeWrite(long at) {
    installLayer();
    count = 0;
    killAt = at;
}

long writesCounted() { return count; }

void installLayer() {
    if (real) return;
    real = sqlite3_vfs_find(nullptr);
    if (!real) return;
    // Copying the real VFS keeps its other methods, so only opening and deleting are replaced
    // here; per-file calls go through kMethods.
    layer = *real;
    layer.zName = "embervale-test-write-faults";
    layer.szOsFile = static_cast<int>(sizeof(File));
    layer.xOpen = open;
    layer.xDelete = remove;
    layer.pNext = nullptr;
    // Registered as the default, so connections opened without naming a VFS use it from now on.
    // Those already open keep the old one.
    sqlite3_vfs_register(&layer, 1);
}

// The name stays for every following commit until the next call; null clears it.
void nameCommit(const char* action) { commitName = action ? action : ""; }

// A VFS has no rename method, so the layer cannot see renames and the caller must report them.
// Moving "new.db" to "new.db.old" records an empty suffix with ".old" as data.
void noteRename(const std::string& from, const std::string& to) {
    if (!isGameFile(from.c_str()) || !isGameFile(to.c_str())) return;
    const std::string target = suffixOf(to.c_str());
    record('R', suffixOf(from.c_str()), 0, target.data(), static_cast<int32_t>(target.size()));
    if (journal) std::fflush(journal);
}

void watchCommits(sqlite3* db, const std::string& path) {
    if ((logPath.empty() && !journal) || !db) return;
    // SQLite keeps the bare pointer given to the hook, and a list never moves its elements as it
    // grows.
    static std::list<Watched> kept;  // one per connection opened; few in a session
    kept.push_back(Watched{path});
    sqlite3_wal_hook(db, onCommit, &kept.back());
}

}  // namespace TestWriteFaults

#endif
