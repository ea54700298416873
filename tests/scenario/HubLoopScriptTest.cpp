// The committed loop script played by the real program, headless, from a new data directory:
// the trace shows the hub, the first battle with its tutorial, the defeat by "end", the result
// and the new hub with one heart spent and the run's gold paid. The hub's screens follow on the
// same data: a gacha draw, a companion unlocked and taken into the next battle, the music
// switched off and still off after a restart.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/HeadlessFixture.h"

namespace {

class HubLoopScriptTest : public testsupport::HeadlessFixture {
  protected:
    std::string run(const std::string& arguments, int& status) {
        const std::string command =
            std::string("SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen ") + EMBERVALE_BINARY_DIR +
            "/desktop/embervale " + arguments + " 2>&1";
        std::string text;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            status = -1;
            return text;
        }
        std::array<char, 4096> buffer;
        while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
            text.append(buffer.data(), n);
        status = pclose(pipe);
        return text;
    }

    static std::vector<nlohmann::json> readTrace(const std::string& path) {
        std::vector<nlohmann::json> events;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            auto event = nlohmann::json::parse(line, nullptr, false);
            if (!event.is_discarded()) events.push_back(event);
        }
        return events;
    }
    static std::vector<nlohmann::json> named(const std::vector<nlohmann::json>& events,
                                             const std::string& ev) {
        std::vector<nlohmann::json> found;
        for (const auto& e : events) {
            if (e.value("ev", "") == ev) found.push_back(e);
        }
        return found;
    }
    std::string script(const char* name) const {
        return std::string(EMBERVALE_SOURCE_DIR) + "/tests/scenario/scripts/" + name;
    }
    // The program on the data directory "D/" with the usual seed, clock and no config file.
    std::vector<nlohmann::json> play(const std::string& arguments, const std::string& traceName) {
        const std::string trace = dataDir() + traceName;
        int status = 0;
        const std::string out =
            run("--headless --seed 7 --clock 1700000000 --data-dir " + dataDir() + "D/ --config " +
                    dataDir() + "none.toml --trace " + trace + " " + arguments,
                status);
        EXPECT_EQ(status, 0) << out;
        return readTrace(trace);
    }
    // A player past the first loop: the tutorial played, a heart spent, the tabs usable.
    void playFirstLoop() {
        const auto events = play("--seconds 44 --script " + script("hub_loop.txt"), "loop.jsonl");
        ASSERT_EQ(lastParam(events, "Tutorial"), 5);
    }
    // Writes a player parameter straight into the saved database, as a test fixture.
    void setSavedJewels(int value) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dataDir() + "D/new.db").c_str(), &db), SQLITE_OK);
        const std::string sql =
            "UPDATE PlayerParameter SET value = " + std::to_string(value) + " WHERE name = 'Jewel'";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_changes(db), 1);
        sqlite3_close(db);
    }
    static std::vector<int> tabsOf(const std::vector<nlohmann::json>& events) {
        std::vector<int> tabs;
        for (const auto& e : named(events, "tab")) tabs.push_back(e.value("layerState", -1));
        return tabs;
    }

    static int64_t lastParam(const std::vector<nlohmann::json>& events, const std::string& name) {
        int64_t value = -1;
        for (const auto& e : named(events, "param")) {
            if (e.value("name", "") == name) value = e.value("value", int64_t{-1});
        }
        return value;
    }
};

TEST_F(HubLoopScriptTest, TheLoopScriptEndsOnTheHubWithAHeartSpentAndTheGoldPaid) {
    const std::string script =
        std::string(EMBERVALE_SOURCE_DIR) + "/tests/scenario/scripts/hub_loop.txt";
    const std::string trace = dataDir() + "trace.jsonl";
    const std::string shot = dataDir() + "hub.png";
    int status = 0;
    const std::string out =
        run("--headless --seconds 44 --seed 7 --clock 1700000000 --data-dir " + dataDir() +
                "D/ --script " + script + " --trace " + trace + " --screenshot " + shot +
                " --config " + dataDir() + "none.toml",
            status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_TRUE(std::filesystem::exists(shot)) << out;
    const auto events = readTrace(trace);

    std::vector<std::string> scenes;
    for (const auto& e : named(events, "scene")) scenes.push_back(e.value("class", ""));
    ASSERT_EQ(scenes, (std::vector<std::string>{"MenuScene", "MainScene", "MenuScene"})) << out;
    EXPECT_EQ(named(events, "defeat").size(), 1u);
    const auto results = named(events, "result");
    ASSERT_EQ(results.size(), 1u);
    const int64_t runGold = results[0].value("gold", int64_t{-1});
    EXPECT_GT(runGold, 0);
    EXPECT_EQ(lastParam(events, "Gold"), 100 + runGold);
    EXPECT_EQ(lastParam(events, "Heart"), 4);
    EXPECT_EQ(lastParam(events, "Tutorial"), 5);

    // The first start button shows five hearts, the last one four.
    const auto hearts = named(events, "heart");
    ASSERT_GE(hearts.size(), 2u);
    EXPECT_EQ(hearts.front().value("count", -1), 5);
    EXPECT_EQ(hearts.back().value("count", -1), 4);
    EXPECT_EQ(hearts.back().value("RecoverTime", int64_t{-1}), 1700000000 + 600);
    // The tabs the script walked through: the start tab, the weapon tab of the tutorial, start.
    std::vector<int> tabs;
    for (const auto& e : named(events, "tab")) tabs.push_back(e.value("layerState", -1));
    EXPECT_EQ(tabs, (std::vector<int>{0, 1, 0}));
}

TEST_F(HubLoopScriptTest, TheGachaScriptSpendsFiveJewelsOnOneWeapon) {
    playFirstLoop();
    setSavedJewels(7);
    const std::string shot = dataDir() + "gacha.png";
    const auto events =
        play("--seconds 6 --script " + script("gacha_draw.txt") + " --screenshot " + shot,
             "gacha.jsonl");
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_EQ(tabsOf(events), (std::vector<int>{0, 3}));
    const auto draws = named(events, "gacha");
    ASSERT_EQ(draws.size(), 1u);
    const auto alerts = named(events, "alert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].value("type", -1), 0);
    EXPECT_EQ(lastParam(events, "Jewel"), 2);
    EXPECT_EQ(draws[0].value("jewel", int64_t{-1}), 2);
    EXPECT_GE(draws[0].value("stock", 0), 1);
    EXPECT_GT(draws[0].value("id", 0), 0);
    // The result view: the draw's end sound after the magic circle.
    bool ended = false;
    for (const auto& e : named(events, "sound"))
        ended |= e.value("file", "") == "System_GachaEnd.wav";
    EXPECT_TRUE(ended);
}

TEST_F(HubLoopScriptTest, AnUnlockedAndEquippedCompanionFiresItsSkillInTheNextBattle) {
    playFirstLoop();
    setSavedJewels(10);
    const auto events =
        play("--seconds 16 --script " + script("companion_unlock.txt"), "companion.jsonl");
    std::vector<std::string> actions;
    for (const auto& e : named(events, "companion")) {
        EXPECT_EQ(e.value("id", -1), 2);
        actions.push_back(e.value("action", ""));
    }
    EXPECT_EQ(actions, (std::vector<std::string>{"unlock", "equip"}));
    EXPECT_EQ(lastParam(events, "Jewel"), 0);
    EXPECT_EQ(lastParam(events, "Friend"), 2);
    const auto skills = named(events, "skill");
    ASSERT_EQ(skills.size(), 1u);
    EXPECT_EQ(skills[0].value("version", -1), 2);
}

TEST_F(HubLoopScriptTest, MusicTurnedOffStaysOffAfterARestart) {
    playFirstLoop();
    const auto off = play("--seconds 4 --script " + script("music_off.txt"), "off.jsonl");
    EXPECT_EQ(tabsOf(off), (std::vector<int>{0, 5, 7}));
    EXPECT_EQ(lastParam(off, "BGM"), 0);
    const auto music = named(off, "music");
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music.back().value("volume", -1.0), 0.0);

    const std::string shot = dataDir() + "sound.png";
    const auto again =
        play("--seconds 2.5 --script " + script("music_off.txt") + " --screenshot " + shot,
             "again.jsonl");
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_EQ(tabsOf(again), (std::vector<int>{0, 5, 7}));
    const auto restarted = named(again, "music");
    ASSERT_FALSE(restarted.empty());
    EXPECT_EQ(restarted.front().value("file", ""), "BGM_Start.mp3");
    EXPECT_EQ(restarted.front().value("volume", -1.0), 0.0);
    EXPECT_EQ(lastParam(again, "BGM"), -1) << "nothing written on the second run";
}

}  // namespace
