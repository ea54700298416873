#pragma once
// A battle ended on purpose: a fixture that starts a battle scene, gives the run the totals a
// test asks for, ends it as a defeat and plays the result screen's tally to its end.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/BattleFixture.h"

class ResultLayer;
namespace eng {
class Node;
class Sprite;
class LabelBMFont;
}  // namespace eng

namespace resulttest {

/// The run a test ends: where it ends and what it brought.
struct RunTotals {
    int stage = 1;
    bool boss = false;
    int64_t gold = 0;
    int64_t exp = 0;
    int monsters = 0;
    std::vector<std::string> weapons;  // ids as the treasure boxes store them
    /// Runs just before the defeat, with the battle's distance at that moment.
    std::function<void(int distance)> beforeEnd;
};

class ResultFixture : public testsupport::BattleFixture {
protected:
    /// Starts the battle, sets the run's totals, ends it as a defeat, and returns the result
    /// screen before its tally has begun; the trace is emptied first, so every event read
    /// afterwards belongs to the result screen. Null when the screen did not appear.
    ResultLayer* endRun(const RunTotals& run);
    /// Plays frames until the buttons exist (at most `limit` seconds); false when they never do.
    bool playTally(double limit = 30);
    /// endRun and playTally together.
    ResultLayer* finishRun(const RunTotals& run);

    /// The distance the battle reported when it ended (from its "defeat" event).
    int endDistance() const;

    ResultLayer* result() const;
    eng::Sprite* box() const;
    eng::Node* boxChild(int tag) const;
    std::string textOf(int tag) const;
    /// Labels among the box's children showing exactly `text`.
    std::vector<eng::LabelBMFont*> labelsShowing(const std::string& text) const;
    /// The icon frames of found weapons, in the order they were added.
    std::vector<eng::Sprite*> weaponFrames() const;

    /// "param" events of one parameter, in order.
    std::vector<nlohmann::json> paramWrites(const std::string& name) const;
    /// The sound files played, in order, with their times.
    std::vector<std::pair<std::string, double>> sounds() const;
    /// The messages of every alert on the result screen.
    std::vector<std::string> alertTexts() const;

    int stockOf(int weaponId) const;
    void setStock(int weaponId, int stock);
};

}  // namespace resulttest
