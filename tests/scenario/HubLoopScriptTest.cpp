// The committed loop script played by the real program, headless, from a new data directory:
// the trace shows the hub, the first battle with its tutorial, the defeat by "end", the result
// and the new hub with one heart spent and the run's gold paid; the first-session script, which
// ends the tutorial on the weapon tab, and a second session that levels the sword with gold. The
// hub's other screens follow a first session on the same data: a gacha draw, a companion unlocked
// and taken into the next battle, the music switched off and still off after a restart.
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

#include "app/GameController.h"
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
    // A script on the data directory "D/"; its trace and screenshot are named after `tag`.
    std::vector<nlohmann::json> playScript(const char* name, double seconds,
                                           const std::string& tag) {
        int status = 0;
        const std::string out =
            runScript(name, seconds, dataDir() + "D/", dataDir() + tag + ".jsonl",
                      dataDir() + tag + ".png", status);
        EXPECT_EQ(status, 0) << out;
        EXPECT_TRUE(std::filesystem::exists(dataDir() + tag + ".png")) << out;
        return readTrace(dataDir() + tag + ".jsonl");
    }
    // A player past the first session: the tutorial over, the tabs usable.
    void playFirstSession() {
        playScript("first_session.txt", 50, "first");
        ASSERT_EQ(queryInt(dataDir() + "D/new.db",
                           "SELECT value FROM SystemParameter WHERE name = 'Tutorial'"),
                  7);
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
    /// One integer from the game database of a finished run (-1 when there is none).
    static int64_t queryInt(const std::string& db, const std::string& sql) {
        sqlite3* handle = nullptr;
        int64_t value = -1;
        if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
                sqlite3_step(statement) == SQLITE_ROW)
                value = sqlite3_column_int64(statement, 0);
            sqlite3_finalize(statement);
        }
        sqlite3_close(handle);
        return value;
    }
    std::string runScript(const char* name, double seconds, const std::string& dataDir,
                          const std::string& trace, const std::string& shot, int& status) {
        const std::string script =
            std::string(EMBERVALE_SOURCE_DIR) + "/tests/scenario/scripts/" + name;
        return run("--headless --seconds " + std::to_string(seconds) +
                       " --seed 7 --clock 1700000000 --data-dir " + dataDir + " --script " +
                       script + " --trace " + trace + " --screenshot " + shot + " --config " +
                       this->dataDir() + "none.toml",
                   status);
    }
};

TEST_F(HubLoopScriptTest, TheLoopScriptEndsOnTheHubWithAHeartSpentAndTheGoldPaid) {
    const std::string script =
        std::string(EMBERVALE_SOURCE_DIR) + "/tests/scenario/scripts/hub_loop.txt";
    const std::string trace = dataDir() + "trace.jsonl";
    const std::string shot = dataDir() + "hub.png";
    int status = 0;
    const std::string out =
        run("--headless --seconds 50 --seed 7 --clock 1700000000 --data-dir " + dataDir() +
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
    EXPECT_EQ(lastParam(events, "Tutorial"), 7);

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

TEST_F(HubLoopScriptTest, TheFirstSessionEndsTheTutorialAndTheSecondLevelsTheSwordWithGold) {
    const std::string data = dataDir() + "D/";
    const std::string db = data + "new.db";
    int status = 0;
    std::string out = runScript("first_session.txt", 50, data, dataDir() + "first.jsonl",
                                dataDir() + "first.png", status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_TRUE(std::filesystem::exists(dataDir() + "first.png")) << out;
    auto events = readTrace(dataDir() + "first.jsonl");
    std::vector<std::string> alerts;
    for (const auto& e : named(events, "alert")) alerts.push_back(e.value("message", ""));
    ASSERT_GE(alerts.size(), 3u) << out;
    // The weapon tab's three alerts end the list (the battle's come first).
    EXPECT_NE(alerts[alerts.size() - 3].find("power up"), std::string::npos);
    EXPECT_NE(alerts[alerts.size() - 2].find("Combine"), std::string::npos);
    EXPECT_NE(alerts.back().find("10 jewels"), std::string::npos);
    // The quest jewels of the battle, if any, come on top of the five seeded and the ten given.
    int64_t questJewels = 0;
    for (const auto& e : named(events, "alert")) {
        if (e.value("message", "").find("Monster quest") != std::string::npos) ++questJewels;
    }
    EXPECT_EQ(queryInt(db, "SELECT value FROM SystemParameter WHERE name = 'Tutorial'"), 7);
    EXPECT_EQ(queryInt(db, "SELECT value FROM PlayerParameter WHERE name = 'Jewel'"),
              5 + 10 + questJewels);
    EXPECT_EQ(queryInt(db, "SELECT level FROM ArmData WHERE id = 1"), 1);
    EXPECT_EQ(queryInt(db, "SELECT composite FROM ArmData WHERE id = 1"), 1);
    EXPECT_EQ(queryInt(db, "SELECT stock FROM ArmData WHERE id = 1"), 1);
    // The trace shows the same: the level, the spare copy, the combine.
    // One entry per saved row: its changed columns.
    std::vector<std::string> changes;
    for (const auto& e : named(events, "row")) {
        if (e.value("table", "") != "ArmData" || e.value("id", -1) != 1) continue;
        std::string changed;
        for (const char* column : {"level", "stock", "composite"}) {
            if (!e.contains(column)) continue;
            if (!changed.empty()) changed += " ";
            changed += column + std::string("=") + std::to_string(e.value(column, -1));
        }
        changes.push_back(changed);
    }
    EXPECT_EQ(changes, (std::vector<std::string>{"level=1", "stock=2", "stock=1 composite=1"}));
    const int64_t gold = queryInt(db, "SELECT value FROM PlayerParameter WHERE name = 'Gold'");
    ASSERT_GE(gold, 26 + 46 + 69) << "the first run paid enough for three level-ups";

    out = runScript("arm_levelup.txt", 6, data, dataDir() + "second.jsonl",
                    dataDir() + "second.png", status);
    ASSERT_EQ(status, 0) << out;
    events = readTrace(dataDir() + "second.jsonl");
    std::vector<int> levels;
    for (const auto& e : named(events, "row")) levels.push_back(e.value("level", -1));
    // Three or four presses paid, depending on the gold the run brought.
    ASSERT_GE(levels.size(), 3u) << out;
    EXPECT_EQ(levels[0], 2);
    EXPECT_EQ(levels[1], 3);
    EXPECT_EQ(levels[2], 4);
    int64_t spent = 0;
    for (int level : levels)
        spent += GameController::sharedInstance()->armNextLevelGold(level - 1, 10);
    EXPECT_EQ(lastParam(events, "Gold"), gold - spent);
    EXPECT_EQ(queryInt(db, "SELECT level FROM ArmData WHERE id = 1"), levels.back());
}

TEST_F(HubLoopScriptTest, TheGachaScriptSpendsFiveJewelsOnOneWeapon) {
    playFirstSession();
    setSavedJewels(7);
    const auto events = playScript("gacha_draw.txt", 6, "gacha");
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
    playFirstSession();
    setSavedJewels(10);
    const auto events = playScript("companion_unlock.txt", 16, "companion");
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
    playFirstSession();
    const auto off = playScript("music_off.txt", 4, "off");
    EXPECT_EQ(tabsOf(off), (std::vector<int>{0, 5, 7}));
    EXPECT_EQ(lastParam(off, "BGM"), 0);
    const auto music = named(off, "music");
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music.back().value("volume", -1.0), 0.0);

    const auto again = playScript("music_off.txt", 2.5, "again");
    EXPECT_EQ(tabsOf(again), (std::vector<int>{0, 5, 7}));
    const auto restarted = named(again, "music");
    ASSERT_FALSE(restarted.empty());
    EXPECT_EQ(restarted.front().value("file", ""), "BGM_Start.mp3");
    EXPECT_EQ(restarted.front().value("volume", -1.0), 0.0);
    EXPECT_EQ(lastParam(again, "BGM"), -1) << "nothing written on the second run";
}

}  // namespace
