// The server's SQLite store opened by several programs at once: a server and an admin command
// started right after it both find a fresh file and both switch it to WAL and create the
// tables. Each connection here is its own, as each program's would be.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "server/SqliteApiStore.h"

namespace {

TEST(SqliteApiStoreTest, OpensThatRaceOnAFreshFileAllSucceed) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("embervale-store-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    int failed = 0;
    // Without retrying the first open, some of these rounds lose the race with
    // "PRAGMA journal_mode=WAL failed: database is locked" (a child says so on stderr).
    for (int round = 0; round < 40; ++round) {
        const std::string path = (dir / ("round" + std::to_string(round) + ".db")).string();
        std::vector<pid_t> children;
        for (int i = 0; i < 3; ++i) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                int code = 0;
                try {
                    server::SqliteApiStore store(path);
                    // The opened store works: each opener makes a player of its own.
                    code = store.createUser(std::string("r").append(std::to_string(i)), "hash") ? 0
                                                                                                : 2;
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "round %d: %s\n", round, e.what());
                    code = 1;
                }
                ::_exit(code);
            }
            children.push_back(pid);
        }
        for (pid_t pid : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            failed += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
    }
    EXPECT_EQ(failed, 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
