#pragma once
// --progress: one line on standard output per event a watcher cares about (a stage entered, a
// boss reached or beaten, a defeat, the result's gold and experience, a new hub screen), read
// from the run trace's events, and a summary of the whole session at the end.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace embervale::desktop {

class RunProgress {
  public:
    explicit RunProgress(FILE* out = stdout) : out_(out) {}

    /// The line an event deserves ("[01:23] stage 2: boss beaten"), empty for the others.
    static std::string lineFor(const nlohmann::json& event);

    /// Prints the event's line, if any, and counts what the summary needs.
    void onEvent(const nlohmann::json& event);

    /// The player's totals as stored (gold, level shown from 1) and the frame counts.
    struct Totals {
        long long gold = 0;
        long long level = 0;
        long frames = 0;
        double gameSeconds = 0;
        double wallSeconds = 0;
    };
    /// "summary: 3 runs, 5 stages cleared, best distance 2000 m, gold 248, level 2, 36000
    /// frames, 600.0 s of game time in 1.5 s".
    std::string summary(const Totals& totals) const;

    int runs() const { return runs_; }
    int stagesCleared() const { return cleared_; }
    int bestDistance() const { return best_; }

  private:
    FILE* out_;
    int runs_ = 0;
    int cleared_ = 0;
    int best_ = 0;
};

}  // namespace embervale::desktop
