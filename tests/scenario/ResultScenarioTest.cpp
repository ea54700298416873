// Whole runs from the first stage to the result screen, with every persisted write checked
// against the run's own trace: in-process runs steered into the monsters until defeat, one after
// the other on one database, and the real program ended from its pause screen, twice in one
// data directory.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameController.h"
#include "app/GameSettings.h"
#include "app/RunTrace.h"
#include "battle/MainScene.h"
#include "data/GameModel.h"
#include "desktop/app/InputScript.h"
#include "desktop/host/Clipboard.h"
#include "desktop/host/LocalLeaderboard.h"
#include "engine/base/Platform.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "support/BattleFixture.h"

namespace {

using embervale::desktop::InputScript;
using nlohmann::json;

const std::string kScripts = std::string(EMBERVALE_SOURCE_DIR) + "/tests/scenario/scripts/";

/// The saved values a run's pay-out depends on.
struct Saved {
    int64_t gold = 0, level = 0, exp = 0, score = 0, quest = 0, jewel = 0, clear = 0;
    std::map<int, int> stock;  // weapon id -> stock

    static Saved read() {
        Saved s;
        s.gold = GameModel::getPPValue("Gold");
        s.level = GameModel::getPPValue("Level");
        s.exp = GameModel::getPPValue("Exp");
        s.jewel = GameModel::getPPValue("Jewel");
        s.score = GameModel::getSPValue("Score");
        s.quest = GameModel::getSPValue("Quest");
        s.clear = GameModel::getSPValue("Clear");
        for (const auto& object : *GameModel::getArmDataArray()) {
            auto* row = dynamic_cast<ArmData*>(object.get());
            if (row) s.stock[row->getId()] = row->getStock();
        }
        return s;
    }
};

/// Level and experience after crediting `gained` from (`level`, `exp`): every bar filled is one
/// level-up that starts the next bar at 0.
std::pair<int64_t, int64_t> credit(int64_t level, int64_t exp, int64_t gained) {
    auto* controller = GameController::sharedInstance();
    while (exp + gained > 0) {
        const int64_t need = controller->playerNextLevelExp(static_cast<int>(level));
        if (exp + gained < need) return {level, exp + gained};
        gained -= need - exp;
        ++level;
        exp = 0;
    }
    return {level, exp};
}

std::vector<json> named(const std::vector<json>& events, const std::string& name) {
    std::vector<json> found;
    for (const auto& e : events) {
        if (e.value("ev", "") == name) found.push_back(e);
    }
    return found;
}

/// Checks the saved values after a run against the values before it and the run's trace.
void expectPaidOut(const Saved& before, const Saved& after, const std::vector<json>& events) {
    const auto results = named(events, "result");
    const auto defeats = named(events, "defeat");
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(defeats.size(), 1u);
    const int64_t gold = results[0].value("gold", int64_t{-1});
    const int64_t exp = results[0].value("exp", int64_t{-1});
    const int monsters = results[0].value("monsters", -1);
    const int distance = defeats[0].value("meter", -1);

    EXPECT_EQ(after.gold, before.gold + gold);
    const auto [level, left] = credit(before.level, before.exp, exp);
    EXPECT_EQ(after.level, level);
    EXPECT_EQ(after.exp, left);
    EXPECT_EQ(after.score, std::max<int64_t>(before.score, distance));
    const bool quest = monsters >= 20 * (before.quest + 1);
    EXPECT_EQ(after.quest, before.quest + (quest ? 1 : 0));
    EXPECT_EQ(after.jewel, before.jewel + (quest ? 1 : 0));
    EXPECT_EQ(after.clear, before.clear) << "the run ended on the first stage";

    std::map<int, int> found;
    for (const auto& box : named(events, "box")) {
        if (box.value("kind", "") == "weapon") ++found[box.value("id", -1)];
    }
    for (const auto& [id, stock] : after.stock) {
        const int was = before.stock.count(id) ? before.stock.at(id) : 0;
        EXPECT_EQ(stock, was + found[id]) << "weapon " << id;
    }

    const GameSettings& settings = GameSettings::getInstance();
    const auto scores = named(events, "score");
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_EQ(scores[0].value("board", ""), settings.getLeaderboardDistance());
    EXPECT_EQ(scores[0].value("score", int64_t{-1}), distance);
    EXPECT_EQ(scores[1].value("board", ""), settings.getLeaderboardMonsters());
    EXPECT_EQ(scores[1].value("score", int64_t{-1}), monsters);
    EXPECT_EQ(scores[2].value("board", ""), settings.getLeaderboardClears());
    EXPECT_EQ(scores[2].value("score", int64_t{-1}), after.clear);
}

class ResultScenarioTest : public testsupport::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        embervale::desktop::Clipboard::setCommand({"none"});
    }
    void TearDown() override {
        embervale::desktop::Clipboard::setCommand({});
        BattleFixture::TearDown();
    }

    /// Starts a new run of the first stage and plays `script` against it until the result
    /// screen has posted its scores (at most `limit` seconds). The run's events, or empty.
    std::vector<json> playRun(const std::string& script, double limit = 120) {
        InputScript input = InputScript::load(kScripts + script);
        EXPECT_TRUE(input.ok()) << (input.errors().empty() ? "" : input.errors().front());
        RunTrace::instance().clearEvents();
        startBattle(0, false, true);
        const double start = eng::Director::getInstance()->getTotalTime();
        for (double t = 0; t < limit; t += kFrame) {
            input.playUntil(eng::Director::getInstance()->getTotalTime() - start, InputScript::deliver);
            frames(1);
            if (countEvents("score") >= 3) return RunTrace::instance().events();
        }
        ADD_FAILURE() << "the run did not reach the end of its tally in " << limit << " s";
        return {};
    }
};

TEST_F(ResultScenarioTest, RunsWalkedIntoTheMonstersPayOutEverythingTheyBrought) {
    // With seed 6 a weapon is found, the first run falls in the field, the second before the
    // first boss and brings the first level-up (a third run would start with the hit points of
    // level 1 and outlive the first stage); if the field's balance changes, pick a seed that
    // still shows both (the checks below say which).
    constexpr int kRuns = 2;
    eng::platform::setSeededRandom(6);
    int weaponsFound = 0;
    int levelUps = 0;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        const Saved before = Saved::read();
        const auto events = playRun("walk_into_monsters.txt");
        ASSERT_FALSE(events.empty());
        ASSERT_EQ(named(events, "defeat").size(), 1u) << "the hero should fall on the first stage";
        EXPECT_GT(named(events, "damage").size(), 0u);
        const Saved after = Saved::read();
        expectPaidOut(before, after, events);
        for (const auto& box : named(events, "box")) weaponsFound += box.value("kind", "") == "weapon";
        levelUps += static_cast<int>(after.level - before.level);
    }
    // The checks above saw every kind of pay-out at least once.
    EXPECT_GT(weaponsFound, 0) << "no weapon was found; the stock checks saw nothing";
    EXPECT_GT(levelUps, 0) << "no level-up happened; the experience checks saw only additions";
    // Every posted score is on the desktop's leaderboard file.
    embervale::desktop::LocalLeaderboard boards(dataDir());
    EXPECT_EQ(boards.entries(GameSettings::getInstance().getLeaderboardDistance()).size(), size_t{kRuns});
    EXPECT_EQ(boards.entries(GameSettings::getInstance().getLeaderboardMonsters()).size(), size_t{kRuns});
}

struct Program {
    int status = -1;
    std::string output;
};

Program runGame(const std::string& arguments) {
    const std::string command = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") +
                                EMBERVALE_BINARY_DIR + "/desktop/embervale " + arguments + " 2>&1";
    Program p;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return p;
    std::array<char, 4096> buffer;
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) p.output.append(buffer.data(), n);
    p.status = pclose(pipe);
    return p;
}

std::vector<json> readTrace(const std::string& path) {
    std::vector<json> events;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        json event = json::parse(line, nullptr, false);
        EXPECT_FALSE(event.is_discarded()) << path << ": " << line;
        if (!event.is_discarded()) events.push_back(event);
    }
    return events;
}

std::vector<std::string> paramNames(const std::vector<json>& events) {
    std::vector<std::string> names;
    for (const auto& e : named(events, "param")) names.push_back(e.value("name", ""));
    return names;
}

int64_t lastParam(const std::vector<json>& events, const std::string& name) {
    int64_t value = -1;
    for (const auto& e : named(events, "param")) {
        if (e.value("name", "") == name) value = e.value("value", int64_t{-1});
    }
    return value;
}

TEST_F(ResultScenarioTest, TheProgramEndedFromItsPauseScreenPaysOutAndTheNextRunStartsFromThat) {
    const std::string game = dataDir() + "game/";
    auto play = [&](int n) {
        const std::string tag = std::to_string(n);
        const Program p = runGame("--headless --start stage:0 --seed 3 --seconds 30 --data-dir " + game +
                                  " --assets " + EMBERVALE_ASSET_DIR + " --script " + kScripts + "pause_end.txt" +
                                  " --trace " + dataDir() + "t" + tag + ".jsonl --screenshot " + dataDir() + "s" +
                                  tag + ".png");
        EXPECT_EQ(p.status, 0) << p.output;
        return readTrace(dataDir() + "t" + tag + ".jsonl");
    };

    const auto first = play(1);
    const auto defeats = named(first, "defeat");
    ASSERT_EQ(defeats.size(), 1u) << "the End button did not end the run";
    EXPECT_NEAR(defeats[0].value("t", 0.0), 6.0, 0.2) << "the run ends when End is tapped";
    const auto results = named(first, "result");
    ASSERT_EQ(results.size(), 1u);
    const int64_t gold1 = results[0].value("gold", int64_t{-1});
    const int64_t exp1 = results[0].value("exp", int64_t{-1});
    ASSERT_GT(exp1, 0) << "the first five seconds should have brought some experience";
    // The tally's writes, in order, each half a second after the one before.
    EXPECT_EQ(paramNames(first), (std::vector<std::string>{"Score", "Gold", "Exp"}));
    EXPECT_EQ(lastParam(first, "Score"), defeats[0].value("meter", -1));
    EXPECT_EQ(lastParam(first, "Gold"), 100 + gold1) << "the seeded gold plus the run's";
    EXPECT_EQ(lastParam(first, "Exp"), exp1);
    EXPECT_EQ(named(first, "score").size(), 3u);

    // The screenshot is the last frame, long after the tally ended.
    ASSERT_LT(named(first, "score")[0].value("t", 99.0), 30.0);
    auto data = eng::FileUtils::getInstance()->getFileData(dataDir() + "s1.png");
    ASSERT_TRUE(data.has_value()) << "no screenshot";
    eng::Image* shot = eng::Image::create();
    ASSERT_TRUE(shot->initWithImageData(data->data(), data->size()));
    EXPECT_EQ(shot->getWidth(), 640);
    EXPECT_EQ(shot->getHeight(), 1136);

    // The same run again in the same directory: it starts from what the first one saved.
    const auto second = play(2);
    const auto results2 = named(second, "result");
    ASSERT_EQ(results2.size(), 1u);
    EXPECT_EQ(named(second, "defeat")[0].value("meter", -1), defeats[0].value("meter", -2))
        << "the same seed and input make the same run";
    EXPECT_EQ(paramNames(second), (std::vector<std::string>{"Gold", "Exp"})) << "an equal distance is no record";
    EXPECT_EQ(lastParam(second, "Gold"), 100 + gold1 + results2[0].value("gold", int64_t{-1}));
    const auto [level, exp] = credit(0, exp1, results2[0].value("exp", int64_t{-1}));
    ASSERT_EQ(level, 0) << "two short runs stay below the first level-up";
    EXPECT_EQ(lastParam(second, "Exp"), exp);

    // And the database holds what the second trace reported.
    eng::FileUtils::getInstance()->setWritablePath(game);
    EXPECT_EQ(GameModel::getPPValue("Gold"), lastParam(second, "Gold"));
    EXPECT_EQ(GameModel::getPPValue("Exp"), exp);
    EXPECT_EQ(GameModel::getSPValue("Score"), lastParam(first, "Score"));
    eng::FileUtils::getInstance()->setWritablePath(dataDir());
}

}  // namespace
