#pragma once
// A headless fixture for battle tests: the real seeded database and atlases, the run trace kept
// in memory (music and sounds included), and helpers to start a battle scene and read events.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/HeadlessFixture.h"

class MainScene;

namespace testsupport {

class BattleFixture : public HeadlessFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Runs a new battle scene (no transition) and one frame, so that it has entered.
    MainScene* startBattle(int stageNum, bool isBoss, bool newRun = true);
    /// The battle layer of the running scene, or null.
    MainScene* battle() const;
    /// Takes every monster, shot and box off the field (a field without knock-backs).
    void clearField();

    std::vector<nlohmann::json> eventsNamed(const std::string& name) const;
    int countEvents(const std::string& name) const { return static_cast<int>(eventsNamed(name).size()); }
    /// Seconds of game time of the first event with that name, or -1.
    double firstEventTime(const std::string& name) const;
    /// Presses OK on the newest alert over the battle layer (and runs a frame); false when none.
    bool pressAlertOk();
    /// The messages of every alert shown so far.
    std::vector<std::string> alertMessages() const;
};

}  // namespace testsupport
