#pragma once
// The host's game-services leaderboards (desktop: a local leaderboard file).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TarnGameCenterLauncher {
public:
    static constexpr const char* kClassPath = "net/kestrel/gamekit/Tarn/GameCenter/TarnGameCenter";

    static void postScore(int64_t score, const std::string& leaderboardId);
    /// Several scores at once (board, score): the desktop writes its leaderboard file once.
    static void postScores(const std::vector<std::pair<std::string, int64_t>>& scores);
    static void showScore(const std::string& leaderboardId);
};
