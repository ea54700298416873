// The committed loop script played by the real program, headless, from a new data directory:
// the trace shows the hub, the first battle with its tutorial, the defeat by "end", the result
// and the new hub with one heart spent and the run's gold paid.
#include <gtest/gtest.h>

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

}  // namespace
