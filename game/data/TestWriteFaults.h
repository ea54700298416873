#pragma once
// Test-only faults for the game's database file, so the kill-point and full-disk walks can run
// the real program: a file layer in front of SQLite's own counts every write, sync and
// truncation of the files "new.db*" and, as environment variables ask,
//
//   EMBERVALE_TEST_KILL_AT_WRITE=N    kills the process (SIGKILL) just before the Nth of them;
//   EMBERVALE_TEST_FULL_AFTER_WRITE=N fails every write after the Nth as a full disk would;
//   EMBERVALE_TEST_WRITE_LOG=FILE     appends "state HASH" after every commit of the game's
//                                     connection (HASH: stateHash of the committed file) and
//                                     "writes COUNT" when the program ends;
//   EMBERVALE_TEST_WRITE_JOURNAL=FILE records every write, truncation, sync and removal of
//                                     those files with its bytes, and every commit with its
//                                     state hash, so that a test can rebuild the files as a
//                                     kill before any write would leave them. Each record
//                                     also carries the size of the file named by
//                                     EMBERVALE_TEST_JOURNAL_TRACE (the run trace) then.
//
// A journal record: op (1 byte: W write, T truncate, S sync, D removal, R rename, C commit), suffix
// length (1 byte) and suffix (what follows "new.db"), a 64-bit number (offset, size or state hash),
// the 64-bit trace size, a 32-bit byte count and the bytes (writes only); numbers in host order.
//
// Built only with EMBERVALE_TEST_HOOKS (not in release builds); without the variables nothing
// changes, and without the hooks the calls do nothing.
#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace TestWriteFaults {

/// Puts the file layer in place when a variable above asks for it (once; later calls do
/// nothing). Called before the game's first connection is opened.
void installFromEnvironment();
/// Watches the commits of `db` (the game's connection to the file at `path`) for the log.
void watchCommits(sqlite3* db, const std::string& path);
/// Tells the journal that the game renamed `from` to `to` (a fresh file put in place).
void noteRename(const std::string& from, const std::string& to);
/// Names the commit that follows (the player action it stores) in the journal; null after it.
/// A commit not named is a single write outside any group.
void nameCommit(const char* action);
/// For tests in the same process: from now on the first `allowed` writes of those files pass
/// and every later one fails as on a full disk (0: every write fails); -1 lets all of them
/// through again. Connections opened before keep the file layer they had: close them first.
void failWritesAfter(long allowed);
/// For tests in the same process (a forked child, say): counts those writes from zero and kills
/// the process (SIGKILL) just before the `at`th of them; -1 only counts. Connections opened
/// before keep the file layer they had: close them first.
void killBeforeWrite(long at);
/// Those writes counted since the last failWritesAfter or killBeforeWrite.
long writesCounted();
/// Whether this build carries the hooks.
bool available();

/// A hash of every table of the database at `path` (names, columns and rows in order), the same
/// for the same content; that of an empty database for a missing or unreadable file.
uint64_t stateHash(const std::string& path);

}  // namespace TestWriteFaults
