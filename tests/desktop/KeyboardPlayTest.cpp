// Keys and pad buttons played by the real program, headless: a script's `key` and `pad` lines
// become SDL events in the event queue, the game's controls turn them into touches, and the
// trace shows what the hero and the companion did.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/CommandRun.h"
#include "support/HeadlessFixture.h"

namespace {

class KeyboardPlayTest : public testsupport::HeadlessFixture {
  protected:
    // Plays `script` on a direct start in the first stage's field; the trace's events.
    std::vector<nlohmann::json> play(const std::string& script, double seconds,
                                     const std::string& start = "--start stage:0") {
        const std::string scriptFile = dataDir() + "keys.txt";
        const std::string traceFile = dataDir() + "trace.jsonl";
        std::ofstream(scriptFile) << script;
        const testsupport::CommandRun run = testsupport::runCommand(
            std::string("SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen ") + EMBERVALE_BINARY_DIR +
            "/desktop/embervale --headless " + start + " --seed 3 --clock 1700000000 --seconds " +
            std::to_string(seconds) + " --data-dir " + dataDir() + "D --script " + scriptFile +
            " --trace " + traceFile + " 2>&1");
        EXPECT_EQ(run.status, 0) << run.output;
        std::vector<nlohmann::json> events;
        std::ifstream in(traceFile);
        for (std::string line; std::getline(in, line);) {
            auto e = nlohmann::json::parse(line, nullptr, false);
            if (!e.is_discarded()) events.push_back(e);
        }
        return events;
    }
    static std::vector<nlohmann::json> named(const std::vector<nlohmann::json>& events,
                                             const std::string& ev) {
        std::vector<nlohmann::json> out;
        for (const auto& e : events) {
            if (e.value("ev", "") == ev) out.push_back(e);
        }
        return out;
    }
};

TEST_F(KeyboardPlayTest, KeysAndPadMoveTheHeroOneColumnAndFireTheSkill) {
    // The hero starts in the middle column (x 160); the columns are 44 units apart.
    struct Case {
        const char* name;
        const char* script;
    };
    for (const Case& c : {Case{"arrows", "1 key Right\n2 key Left\n3 key Left\n4 key Up\n"},
                          Case{"letters", "1 key d\n2 key a\n3 key A\n4 key Space\n"},
                          Case{"pad", "1 pad dpright\n2 pad stickleft\n3 pad dpleft\n4 pad a\n"}}) {
        SCOPED_TRACE(c.name);
        const auto events = play(c.script, 5);
        const auto moves = named(events, "input");
        ASSERT_EQ(moves.size(), 4u);
        const double expected[] = {204, 160, 116};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(moves[i].value("gesture", ""), "move");
            EXPECT_NEAR(moves[i].value("heroX", 0.0), expected[i], 0.5) << i;
        }
        EXPECT_EQ(moves[3].value("gesture", ""), "flick");
        EXPECT_EQ(moves[0].value("source", ""), std::string(c.name) == "pad" ? "pad" : "key");
        const auto skills = named(events, "skill");
        ASSERT_EQ(skills.size(), 1u);
        EXPECT_GE(skills[0].value("t", 0.0), 4.0);
        EXPECT_LT(skills[0].value("t", 0.0), 4.3);
    }
}

TEST_F(KeyboardPlayTest, AHeldKeyRepeatsTheMoveAtADragsPaceAndStopsAtTheEdge) {
    const auto moves = named(play("1 key Right 0.8\n", 3), "input");
    // Pressed at 1.0, again after 0.3 s and then every 0.15 s while held (to 1.8): 1.0, 1.3,
    // 1.45, 1.6, 1.75. The last column is x 292; past it the finger still moves a column and
    // the hero goes only as far as under a finger, to the screen's edge (half his width in).
    ASSERT_EQ(moves.size(), 5u);
    const double heroX[] = {204, 248, 292, 300, 300};
    double last = -1;
    for (size_t i = 0; i < moves.size(); ++i) {
        EXPECT_NEAR(moves[i].value("heroX", 0.0), heroX[i], 0.5) << i;
        const double t = moves[i].value("t", 0.0);
        if (last >= 0) {
            EXPECT_GE(t - last, 0.149) << i;
        }
        last = t;
    }
}

TEST_F(KeyboardPlayTest, PAndStartTapThePauseButtonAndThePausedFieldTakesNoMove) {
    // P taps the pause button; the pause screen's menu then has the focus ring: Return on its
    // first button, whatever it is, must close it or end the run, never steer the paused hero.
    for (const char* line : {"2 key P\n", "2 pad start\n"}) {
        SCOPED_TRACE(line);
        const auto events = play(std::string(line) + "3 key Left\n", 4);
        const auto inputs = named(events, "input");
        ASSERT_GE(inputs.size(), 1u);
        EXPECT_EQ(inputs[0].value("gesture", ""), "press");
        EXPECT_GT(inputs[0].value("y", 0.0), 400);  // the pause button is at the top
        // The paused field takes no drag: Left moves the ring, not the hero.
        for (size_t i = 1; i < inputs.size(); ++i)
            EXPECT_NE(inputs[i].value("gesture", ""), "move");
    }
}

TEST_F(KeyboardPlayTest, EscapeAndThePadsBAreTheBackKey) {
    // The back key in battle asks "Quit Embervale?"; its OK ends the run at once.
    for (const char* line : {"2 key Escape\n", "2 pad b\n"}) {
        SCOPED_TRACE(line);
        const auto events = play(std::string(line) + "3 tap 230 232\n", 8);
        ASSERT_FALSE(events.empty());
        EXPECT_LT(events.back().value("t", 99.0), 3.5);
    }
}

TEST_F(KeyboardPlayTest, TheTutorialBattleIsPlayedWithKeysAlone) {
    // A fresh install: Return on the veiled START, the two swipes, OK, the skill, OK.
    const auto events = play(
        "1 key Return\n4 key Left\n5 key Right\n8 key Return\n9 key Up\n11 key Return\n", 12,
        "--lang en");
    std::vector<int> steps;
    for (const auto& e : named(events, "param")) {
        if (e.value("name", "") == "Tutorial") steps.push_back(e.value("value", -1));
    }
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4})) << "the tutorial's steps in order";
    EXPECT_EQ(named(events, "skill").size(), 1u);
    const auto inputs = named(events, "input");
    ASSERT_EQ(inputs.size(), 6u);
    for (const auto& e : inputs) EXPECT_EQ(e.value("source", ""), "key");
    EXPECT_EQ(named(events, "alert").size(), 2u);  // the skill's two tutorial alerts
}

TEST_F(KeyboardPlayTest, BadKeyAndPadNamesStopTheRunBeforeItStarts) {
    const std::string scriptFile = dataDir() + "bad.txt";
    std::ofstream(scriptFile) << "1 key NoSuchKey\n2 pad z\n3 key Left 0\n4 key Left 1 2\n";
    const testsupport::CommandRun run =
        testsupport::runCommand(std::string("SDL_AUDIODRIVER=dummy ") + EMBERVALE_BINARY_DIR +
                                "/desktop/embervale --headless --seconds 5 --data-dir " +
                                dataDir() + "D --script " + scriptFile + " 2>&1");
    EXPECT_EQ(WEXITSTATUS(run.status), 2) << run.output;
    for (const char* text :
         {"line 1: 'NoSuchKey' is not a key name", "line 2: 'z' is not a pad button",
          "line 3: key needs a hold above 0", "line 4: key takes a name and at most a hold"}) {
        EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
    }
}

}  // namespace
