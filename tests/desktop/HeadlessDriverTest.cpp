// The headless driver: the game's start hook runs, the Director runs at the fixed 1/60 s step
// for the asked game time, and the real program exits 0 and lists its flags.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "desktop/app/AppStart.h"
#include "desktop/app/CommandLine.h"
#include "desktop/app/HeadlessDriver.h"
#include "engine/scene/Director.h"
#include "support/CommandRun.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace embervale::desktop;

// Checks headless runs in two ways. Some tests call runHeadless in this process and read the
// Director afterwards; the others start the built program through a shell and judge it by its wait
// status and printed text. The start hook and the Director outlive a single test, so a hook set in
// a test body has to be cleared before the next test, one of which counts on having none.
class HeadlessDriverTest : public testsupport::HeadlessFixture {
  protected:
    void TearDown() override {
        setStartScene(nullptr);
        HeadlessFixture::TearDown();
    }
};

testsupport::CommandRun runProgram(const std::string& arguments,
                                   const std::string& environment = "") {
    // The environment text goes in front of the program name, so it must be empty or end with a
    // space. Error output is merged into the captured text, which lets tests search messages from
    // either stream. The shell parses the arguments, so '' passes an empty value.
    return testsupport::runCommand(environment + "SDL_AUDIODRIVER=dummy " + EMBERVALE_BINARY_DIR +
                                   "/desktop/embervale " + arguments + " 2>&1");
}

TEST_F(HeadlessDriverTest, RunsTheStartSceneAtTheFixedStepForTheAskedTime) {
    int ticks = 0;
    double lastDt = 0;
    setStartScene([&] {
        eng::Scene* scene = eng::Scene::create();
        scene->schedule(
            [&](float dt) {
                ++ticks;
                lastDt = dt;
            },
            "tick");
        eng::Director::getInstance()->runWithScene(scene);
    });
    Options options;
    options.headless = true;
    options.seconds = 2.5;
    EXPECT_EQ(runHeadless(options), 0);
    // One tick per frame: 2.5 s at 60 frames a second is 150.
    EXPECT_EQ(ticks, 150);
    EXPECT_FLOAT_EQ(lastDt, 1.0f / 60);
    EXPECT_NEAR(eng::Director::getInstance()->getTotalTime(), 2.5, 1e-4);
    EXPECT_FALSE(eng::Director::getInstance()->isDrawEveryFrame());
}

TEST_F(HeadlessDriverTest, WithoutAStartAnEmptySceneRuns) {
    Options options;
    options.seconds = 0.5;
    EXPECT_EQ(runHeadless(options), 0);
    EXPECT_NE(eng::Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_EQ(eng::Director::getInstance()->getFrameCount(), 30u);
    // Zero time gives no frames, but 0.001 s, only 0.06 of a step, still gives one.
    EXPECT_EQ(headlessFrameCount(0), 0);
    EXPECT_EQ(headlessFrameCount(0.001), 1);
}

TEST_F(HeadlessDriverTest, TheProgramRunsHeadlessAndExitsZero) {
    testsupport::CommandRun out = runProgram("--headless --seconds 2 --data-dir " + dataDir() +
                                             " --seed 5 --clock 1700000000 --lang ja");
    // This is a raw wait status, so 0 means a normal exit with code 0.
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_NE(out.output.find("120 frames"), std::string::npos) << out.output;
}

// The sound mixer, the font rasteriser and the JVM are opened on first use; a headless run
// (silent mixer, bitmap fonts, no Java bridge) never maps them, nor their dependencies.
TEST_F(HeadlessDriverTest, AHeadlessRunLoadsNeitherTheMixerNorTheFontRasteriserNorTheJvm) {
    // LD_DEBUG=files makes the dynamic loader print a "file=" line for the objects it loads.
    testsupport::CommandRun out = runProgram(
        "--headless --seconds 0.6 --seed 1 --clock 1700000000 --api-url "
        "http://127.0.0.1:9/ --data-dir " +
            dataDir() + " --quiet",
        "LD_DEBUG=files ");
    ASSERT_EQ(out.status, 0) << out.output;
    // The loader names every object it maps; the run's own libraries are there.
    EXPECT_NE(out.output.find("file=libSDL2-2.0.so.0"), std::string::npos);
    // The names carry no version suffix, so a library is caught whatever its version. The SDL2
    // check above proves the trace was captured; without it, an empty trace would pass here.
    for (const char* lazy : {"libSDL2_mixer", "libSDL2_ttf", "libjvm"})
        EXPECT_EQ(out.output.find(std::string("file=") + lazy), std::string::npos) << lazy;
}

TEST_F(HeadlessDriverTest, HelpListsEveryFlagAndBadFlagsFail) {
    testsupport::CommandRun help = runProgram("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* flag :
         {"--headless", "--seconds", "--data-dir", "--seed", "--clock", "--lang"}) {
        EXPECT_NE(help.output.find(flag), std::string::npos) << flag;
    }
    EXPECT_NE(runProgram("--lang xx").status, 0);
    EXPECT_NE(runProgram("--seconds -1").status, 0);
}

TEST_F(HeadlessDriverTest, FlagValuesTheRunCannotUseAreRefusedWithExitCodeTwo) {
    struct Case {
        std::string flags;
        const char* message;
    };
    const std::string dir = "--data-dir " + dataDir() + " ";
    // 1e308 is a finite number and fails on range, while nan and inf are not finite at all. The
    // empty folder case leaves out dir so that its own --data-dir is the only one given.
    const Case cases[] = {
        {dir + "--seconds 1e308", "--seconds must be a number from 0 to 10000000"},
        {dir + "--seconds nan", "--seconds must be a number"},
        {dir + "--seconds inf", "--seconds must be a number"},
        {dir + "--seconds -1", "--seconds must be a number"},
        {"--seconds 2 --data-dir ''", "--data-dir is empty"},
        {dir + "--seconds 2 --script " + dataDir(), "is a directory; name a script file"},
    };
    for (const Case& c : cases) {
        testsupport::CommandRun out = runProgram("--headless " + c.flags);
        // An exit code can be read only from a process that exited normally, so this is asserted
        // before WEXITSTATUS is used.
        ASSERT_TRUE(WIFEXITED(out.status)) << c.flags << "\n" << out.output;
        EXPECT_EQ(WEXITSTATUS(out.status), 2) << c.flags << "\n" << out.output;
        EXPECT_NE(out.output.find(c.message), std::string::npos) << c.flags << "\n" << out.output;
        // A completed run reports its frame count, as in "120 frames", so the missing word shows
        // the refusal came before any run.
        EXPECT_EQ(out.output.find("frames"), std::string::npos) << c.flags << ": it ran";
    }
}

// The value lies 807 below the largest signed 64-bit number, so adding even an hour (3600 s) to it
// unclamped would overflow.
TEST_F(HeadlessDriverTest, AClockNearTheLimitIsClampedToASaneYear) {
    // The hub's hearts do their clock arithmetic in the first second.
    testsupport::CommandRun out = runProgram("--headless --seconds 1 --data-dir " + dataDir() +
                                             " --clock 9223372036854775000");
    EXPECT_EQ(out.status, 0) << out.output;
    EXPECT_NE(out.output.find("--clock 9223372036854775000 is outside the years 1970 to 2200; "
                              "using 7258118400"),
              std::string::npos)
        << out.output;
    // Negative times rise to 0, the start of 1970; a time inside the range comes back unchanged.
    EXPECT_EQ(clampClock(-5), 0);
    EXPECT_EQ(clampClock(1700000000), 1700000000);
}

}  // namespace
