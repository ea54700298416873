/*
 * Keeps all boards in one JSON file and holds no scores in memory between calls: posting loads the
 * whole file, changes the boards and saves them back, and reading loads it again. The layout is a
 * "boards" object that maps each board id to an array of rows with "score" and "time". Sorting and
 * trimming happen in postAll(); load() returns rows as the file has them, and entries() and
 * format() rely on that order.
 */
#include "desktop/host/LocalLeaderboard.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/net/JsonReader.h"

namespace embervale::desktop {

LocalLeaderboard::LocalLeaderboard(std::string dir) : path_(std::move(dir) + kFileName) {}

std::vector<LocalLeaderboard::Board> LocalLeaderboard::load() const {
    std::vector<Board> boards;
    FILE* file = std::fopen(path_.c_str(), "rb");
    if (!file) return boards;  // no scores yet
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    std::fclose(file);

    const eng::JsonReader root = eng::JsonReader::parse(text, path_.c_str());
    const eng::JsonReader list = root.member("boards");
    if (!list.isObject()) {
        // The old file is moved away because a post that follows saves to the same path and would
        // replace it.
        if (auto kept = eng::FileUtils::moveAside(path_, ".bad")) {
            ENG_LOGW("Leaderboards: %s is not a leaderboard file; kept as %s, starting afresh",
                     path_.c_str(), kept->c_str());
        } else {
            ENG_LOGE("Leaderboards: %s is not a leaderboard file and cannot be moved aside (%s)",
                     path_.c_str(), std::strerror(errno));
        }
        return boards;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        Board board{list.keyAt(i), {}};
        const eng::JsonReader rows = list.at(i);
        for (size_t k = 0; k < rows.size(); ++k) {
            const eng::JsonReader row = rows.at(k);
            if (!row.member("score").isNumber())
                continue;  // a damaged row is dropped, not the board
            board.entries.push_back(
                {row.getInt64("score"), static_cast<time_t>(row.getInt64("time"))});
        }
        boards.push_back(std::move(board));
    }
    return boards;
}

bool LocalLeaderboard::save(const std::vector<Board>& boards) const {
    nlohmann::ordered_json root;
    // Set up front so that even without boards the file holds the object load() looks for.
    root["boards"] = nlohmann::ordered_json::object();
    for (const Board& board : boards) {
        auto rows = nlohmann::ordered_json::array();
        for (const Entry& e : board.entries)
            rows.push_back({{"score", e.score}, {"time", static_cast<int64_t>(e.time)}});
        root["boards"][board.id] = rows;
    }
    // Ids are arbitrary strings: the replace handler puts a substitute character for invalid
    // UTF-8, where the default one would throw.
    const std::string text =
        root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!eng::FileUtils::writeFileAtomically(path_, text)) {
        ENG_LOGE("Leaderboards: cannot write %s; the score is not kept", path_.c_str());
        return false;
    }
    return true;
}

bool LocalLeaderboard::post(const std::string& board, int64_t score, time_t when) {
    return postAll({{board, score}}, when);
}

bool LocalLeaderboard::postAll(const std::vector<std::pair<std::string, int64_t>>& scores,
                               time_t when) {
    // Nothing to record counts as success, and the file is neither read nor written.
    if (scores.empty()) return true;
    std::vector<Board> boards = load();
    for (const auto& [board, score] : scores) {
        auto it = std::find_if(boards.begin(), boards.end(),
                               [&](const Board& b) { return b.id == board; });
        if (it == boards.end()) {
            boards.push_back({board, {}});
            // push_back() may have moved the vector's storage, so the iterator is taken again.
            it = boards.end() - 1;
        }
        it->entries.push_back({score, when});
        // Stable: among equal scores the one posted first stays ahead.
        std::stable_sort(it->entries.begin(), it->entries.end(),
                         [](const Entry& a, const Entry& b) { return a.score > b.score; });
        // Trimmed after each score, so a new one may drop out at once: with ten entries ending in
        // 50, another 50 sorts eleventh and is cut, yet the boards are still saved.
        if (it->entries.size() > kKeep) it->entries.resize(kKeep);
    }
    return save(boards);
}

std::vector<LocalLeaderboard::Entry> LocalLeaderboard::entries(const std::string& board) const {
    for (const Board& b : load()) {
        if (b.id == board) return b.entries;
    }
    return {};
}

std::vector<std::string> LocalLeaderboard::format(const std::string& board) const {
    const std::vector<Entry> list = entries(board);
    // An empty or unknown board gives exactly this one line, which DesktopHost::showScore()
    // recognises by the count.
    std::vector<std::string> lines{"Leaderboard " + board +
                                   (list.empty() ? ": no scores yet" : ":")};
    for (size_t i = 0; i < list.size(); ++i) {
        char date[32] = "";
        const time_t t = list[i].time;
        struct tm parts {};
        // If the time cannot be converted, the row shows empty brackets.
        if (gmtime_r(&t, &parts)) std::strftime(date, sizeof date, "%Y-%m-%d", &parts);
        lines.push_back(std::to_string(i + 1) + ". " + std::to_string(list[i].score) + "  (" +
                        date + ")");
    }
    return lines;
}

}  // namespace embervale::desktop
