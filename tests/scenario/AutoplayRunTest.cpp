// The autoplay bot playing whole runs: in-process it gets further than a hero nobody steers,
// and the real program with --autoplay plays two minutes through battles, the result screen
// and the hub without failing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameController.h"
#include "app/RunTrace.h"
#include "battle/MainScene.h"
#include "desktop/app/AutoplayBot.h"
#include "desktop/app/InputScript.h"
#include "engine/base/Platform.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "support/BattleFixture.h"
#include "support/CommandRun.h"

namespace {

using embervale::desktop::AutoplayBot;
using embervale::desktop::InputScript;
using nlohmann::json;

class AutoplayRunTest : public testsupport::BattleFixture {
  protected:
    /// Plays a new run of the first stage (with the bot, or with no input at all) until the
    /// hero falls or `limit` seconds pass. Returns the furthest distance seen: 1000 per stage
    /// passed, 1000 more in a boss scene, plus the meter of the field.
    int furthest(bool withBot, double limit) {
        eng::platform::setSeededRandom(5);
        startBattle(0, false);
        AutoplayBot bot;
        auto* director = eng::Director::getInstance();
        int best = 0;
        for (double t = 0; t < limit && countEvents("defeat") == 0; t += kFrame) {
            if (withBot) bot.update(director->getTotalTime() + kFrame, InputScript::deliver);
            frames(1);
            if (MainScene* scene = battle()) best = std::max(best, scene->getMeter());
        }
        return best;
    }
};

TEST_F(AutoplayRunTest, TheBotGetsFurtherThanAHeroLeftAlone) {
    const int idle = furthest(false, 60);
    // The second run on a database of its own, as fresh as the first one's.
    eng::Director::getInstance()->reset();
    eng::FileUtils::getInstance()->setWritablePath(dataDir() + "bot/");
    GameController::sharedInstance()->initData();
    RunTrace::instance().clearEvents();
    const int played = furthest(true, 60);
    EXPECT_GE(idle, 900) << "the unsteered hero should come near the first boss";
    EXPECT_GT(played, idle) << "the bot should beat the first boss at least";
    EXPECT_GT(countEvents("skill"), 0) << "the bot never used the companion";
}

std::vector<json> readTrace(const std::string& path) {
    std::vector<json> events;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        json event = json::parse(line, nullptr, false);
        if (!event.is_discarded()) events.push_back(event);
    }
    return events;
}

TEST_F(AutoplayRunTest, TheProgramPlaysTwoMinutesThroughBattlesResultAndHub) {
    const std::string trace = dataDir() + "t.jsonl", shot = dataDir() + "s.png";
    // No clipboard tool: a share the bot agrees to only reaches the log.
    const std::string command =
        std::string(
            "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen "
            "SDL_AUDIODRIVER=dummy ") +
        EMBERVALE_BINARY_DIR + "/desktop/embervale --headless --autoplay --start stage:0" +
        " --seconds 120 --seed 5 --data-dir " + dataDir() + "game/ --assets " +
        EMBERVALE_ASSET_DIR + " --trace " + trace + " --screenshot " + shot + " 2>&1";
    const testsupport::CommandRun run = testsupport::runCommand(command);
    const std::string& output = run.output;
    ASSERT_EQ(run.status, 0) << output;

    const auto events = readTrace(trace);
    int battles = 0, hubs = 0, clears = 0, homes = 0;
    double last = 0;
    for (const auto& e : events) {
        const std::string ev = e.value("ev", "");
        if (ev == "scene") (e.value("class", "") == "MainScene" ? battles : hubs) += 1;
        clears += ev == "clearStage";
        homes += ev == "home";
        last = std::max(last, e.value("t", 0.0));
    }
    EXPECT_GE(clears, 1) << "the first boss should fall";
    EXPECT_GE(homes, 1) << "the result screen's home button was never pressed";
    EXPECT_GE(hubs, 1) << "the hub never came";
    EXPECT_GE(battles, 4) << "a field and a boss, and a second run from the hub";
    EXPECT_GT(last, 100.0) << "the game stopped doing anything early";
    auto data = eng::FileUtils::getInstance()->getFileData(shot);
    ASSERT_TRUE(data.has_value()) << output;
    eng::Image* image = eng::Image::create();
    ASSERT_TRUE(image->initWithImageData(data->data(), data->size()));
    EXPECT_EQ(image->getWidth(), 640);
}

/// Runs the real program with `arguments`; standard output and the log (standard error) apart.
struct ProgramRun {
    int status = -1;
    std::string out, log;
};

ProgramRun runGame(const std::string& arguments, const std::string& logFile) {
    const testsupport::CommandRun command = testsupport::runCommand(
        std::string(
            "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") +
        EMBERVALE_BINARY_DIR + "/desktop/embervale " + arguments + " --assets " +
        EMBERVALE_ASSET_DIR + " 2>" + logFile);
    ProgramRun run;
    run.status = command.status;
    run.out = command.output;
    std::ifstream in(logFile);
    run.log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

// What ./scripts/play.sh shows without a display: a new player's session with its progress
// lines, a picture of each new screen and the summary, and the frame statistics at the end.
TEST_F(AutoplayRunTest, AWatchedSessionPrintsItsProgressAndKeepsAPictureOfEachScreen) {
    const std::string shots = dataDir() + "shots";
    const ProgramRun run = runGame(
        "--headless --autoplay --progress --game-clock --seconds 95 --seed 7 --clock "
        "1700000000 --data-dir " +
            dataDir() + "game/ --shots " + shots,
        dataDir() + "log.txt");
    ASSERT_EQ(run.status, 0) << run.out << run.log;
    for (const char* line :
         {"] hub: StartLayer\n", "] stage 1 entered\n", "] stage 1: boss reached\n",
          "] stage 1: boss beaten\n", "] result: ", "\nsummary: 1 runs, "}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << " in\n" << run.out;
    }
    EXPECT_NE(run.log.find("frames, 95.00 s of game time in"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("x real time); frame p50 "), std::string::npos) << run.log;

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(shots))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    for (const char* screen :
         {"-hub-StartLayer.png", "-stage01.png", "-boss01.png", "-result.png"}) {
        EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const std::string& n) {
            return n.find(screen) != std::string::npos;
        })) << screen;
    }
    for (const auto& name : names) {
        auto data = eng::FileUtils::getInstance()->getFileData(shots + "/" + name);
        ASSERT_TRUE(data.has_value()) << name;
        eng::Image* image = eng::Image::create();
        ASSERT_TRUE(image->initWithImageData(data->data(), data->size())) << name;
        EXPECT_EQ(image->getWidth(), 640) << name;
        EXPECT_EQ(image->getHeight(), 1136) << name;
    }

    const ProgramRun quiet =
        runGame("--headless --quiet --seconds 1 --data-dir " + dataDir() + "quiet/",
                dataDir() + "quiet.txt");
    EXPECT_EQ(quiet.status, 0) << quiet.log;
    EXPECT_EQ(quiet.log.find("frames, "), std::string::npos) << quiet.log;
    EXPECT_TRUE(quiet.out.empty()) << "no --progress, no lines: " << quiet.out;
}

}  // namespace
