#pragma once
// The host's game-services leaderboards (desktop: a local leaderboard file).
#include <cstdint>
#include <string>

class TarnGameCenterLauncher {
public:
    static constexpr const char* kClassPath = "net/kestrel/gamekit/Tarn/GameCenter/TarnGameCenter";

    static void postScore(int64_t score, const std::string& leaderboardId);
    static void showScore(const std::string& leaderboardId);
};
