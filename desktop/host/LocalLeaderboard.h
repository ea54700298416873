#pragma once
// Leaderboards kept on the desktop: the best scores of each board in "leaderboards.json" in the
// writable directory, written atomically. A file that cannot be read is set aside as
// "leaderboards.json.bad" (never overwritten) and a fresh one is started.
#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace embervale::desktop {

class LocalLeaderboard {
public:
    static constexpr const char* kFileName = "leaderboards.json";
    /// Entries kept per board.
    static constexpr size_t kKeep = 10;

    struct Entry {
        int64_t score = 0;
        time_t time = 0;  // when it was posted (seconds since 1970)
    };

    /// Works on "<dir>leaderboards.json" (`dir` ends with a separator).
    explicit LocalLeaderboard(std::string dir);

    /// Records a score; keeps the best kKeep of the board (higher first, earlier first on a
    /// tie). False, logged, when the file could not be written.
    bool post(const std::string& board, int64_t score, time_t when);
    /// Records several scores (board, score) in order, reading and writing the file once.
    bool postAll(const std::vector<std::pair<std::string, int64_t>>& scores, time_t when);
    /// The board's entries, best first; empty for an unknown board.
    std::vector<Entry> entries(const std::string& board) const;
    /// The board as text lines for the log or a screen: a title line, then "1. <score>" ...
    std::vector<std::string> format(const std::string& board) const;

private:
    struct Board {
        std::string id;
        std::vector<Entry> entries;
    };
    std::vector<Board> load() const;
    bool save(const std::vector<Board>& boards) const;

    std::string path_;
};

}  // namespace embervale::desktop
