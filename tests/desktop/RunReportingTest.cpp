// What a headless run tells about itself: the frame statistics line, the progress lines and
// summary (--progress), and which screens get a picture and when (--shots).
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "desktop/app/FrameStats.h"
#include "desktop/app/RunProgress.h"
#include "desktop/app/ScreenShots.h"
#include "engine/base/Log.h"
#include "support/HeadlessFixture.h"
#include "support/TestPictures.h"

namespace {

using embervale::desktop::FrameStats;
using embervale::desktop::RunProgress;
using embervale::desktop::ScreenShots;
using nlohmann::json;

// Checks the three observers of a headless run, each fed by hand with made-up data, so no game has
// to run. FrameStats takes frame durations and turns them into quantiles and one line of text;
// RunProgress turns JSON events into progress lines and a closing summary; ScreenShots takes the
// same kind of events plus ticks of game time and decides when to call its capture function.
// Events carry their time in seconds in the field t, and stages count from 0 in events but from 1
// in what is printed or named.
TEST(FrameStatsTest, QuantilesAndTheSlowestFrameWithWhereItWas) {
    FrameStats stats;
    int asked = 0;
    // 100 frames of 1 ms to 100 ms, shuffled by a stride, one of them 250 ms at 7.5 s.
    for (int i = 0; i < 100; ++i) {
        // 37 and 100 have no common factor, so each duration from 1 to 100 ms comes up exactly
        // once, in the order 1, 38, 75, 12, 49 and so on.
        const int ms = (i * 37) % 100 + 1;
        stats.add(ms / 1000.0, i * 0.1, [&] {
            ++asked;
            return std::string("frame ") + std::to_string(i);
        });
    }
    stats.add(0.25, 7.5, [&] {
        ++asked;
        return std::string("MainScene boss 3");
    });
    EXPECT_EQ(stats.frames(), 101);
    // The 101 sorted values are 1 to 100 ms and then 250 ms. The median is at index 50, which is
    // 51 ms, and the 0.99 quantile at index 99, which is 100 ms, so the single outlier does not
    // show in it.
    EXPECT_NEAR(stats.quantile(0.5), 0.051, 1e-6);
    EXPECT_NEAR(stats.quantile(0.99), 0.100, 1e-6);
    EXPECT_NEAR(stats.quantile(0.0), 0.001, 1e-6);
    EXPECT_DOUBLE_EQ(stats.slowest(), 0.25);
    EXPECT_DOUBLE_EQ(stats.slowestAt(), 7.5);
    EXPECT_EQ(stats.slowestWhere(), "MainScene boss 3");
    // The place is asked only for a new slowest frame, not for every frame.
    EXPECT_LT(asked, 20);

    // 600 s of game time in 2 s of real time gives the 300x in the line.
    const std::string line = stats.line(600.0, 2.0);
    EXPECT_NE(line.find("101 frames, 600.00 s of game time in 2.000 s (300x real time)"),
              std::string::npos)
        << line;
    EXPECT_NE(
        line.find("p50 51.0 ms, p99 100.0 ms, slowest 250.0 ms at 7.50 s in MainScene boss 3"),
        std::string::npos)
        << line;
}

TEST(FrameStatsTest, ARunWithoutFramesSaysSoWithoutQuantiles) {
    FrameStats stats;
    EXPECT_EQ(stats.quantile(0.5), 0);
    // With no frames and no time passed, the speed factor is left out too, so nothing is divided
    // by zero.
    EXPECT_EQ(stats.line(0, 0), "0 frames, 0.00 s of game time in 0.000 s");
}

struct LineCase {
    const char* name;
    const char* event;
    const char* line;  // empty: the event prints nothing
};

class ProgressLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ProgressLineTest, EachEventThatMattersGetsOneLine) {
    EXPECT_EQ(RunProgress::lineFor(json::parse(GetParam().event)), GetParam().line);
}

// Times are cut to whole seconds, not rounded: 1.9 s prints as 00:01. Minutes run on past an hour,
// so 3725 s is 62:05. Entering a MainScene prints one of two lines depending on the boss flag,
// while entering a MenuScene prints nothing because the tab event reports the hub.
INSTANTIATE_TEST_SUITE_P(
    Events, ProgressLineTest,
    ::testing::Values(
        LineCase{"AFieldEntered",
                 R"({"t":1.9,"ev":"scene","class":"MainScene","stage":0,"boss":false})",
                 "[00:01] stage 1 entered"},
        LineCase{"ABossReached",
                 R"({"t":69.1,"ev":"scene","class":"MainScene","stage":1,"boss":true})",
                 "[01:09] stage 2: boss reached"},
        LineCase{"ABossBeaten", R"({"t":34.7,"ev":"clearStage","stage":0})",
                 "[00:34] stage 1: boss beaten"},
        LineCase{"ADefeatOnTheField",
                 R"({"t":3725,"ev":"defeat","stage":6,"boss":false,"meter":6420})",
                 "[62:05] stage 7: defeated on the field at 6420 m"},
        LineCase{"TheResult", R"({"t":77.3,"ev":"result","gold":148,"exp":58,"monsters":37})",
                 "[01:17] result: 148 G, 58 exp, 37 monsters"},
        LineCase{"AHubScreen",
                 R"({"t":84.9,"ev":"tab","layerState":1,"screen":"ArmLayer","built":true})",
                 "[01:24] hub: ArmLayer"},
        LineCase{"TheHubSceneItselfIsSilent",
                 R"({"t":0.5,"ev":"scene","class":"MenuScene","layerState":0})", ""},
        LineCase{"AKillIsSilent", R"({"t":5,"ev":"kill","stage":0,"gold":2})", ""}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(RunProgressTest, TheSummaryCountsRunsClearsAndTheBestDistance) {
    // A temporary file stands in for the console; it is deleted when it is closed.
    std::FILE* sink = std::tmpfile();
    ASSERT_NE(sink, nullptr);
    RunProgress progress(sink);
    for (const char* e :
         {R"({"t":34,"ev":"clearStage","stage":0})",
          R"({"t":77,"ev":"defeat","stage":1,"meter":2000})",
          R"({"t":77,"ev":"result","gold":148,"exp":58,"monsters":37})",
          R"({"t":120,"ev":"clearStage","stage":0})", R"({"t":150,"ev":"clearStage","stage":1})",
          R"({"t":200,"ev":"defeat","stage":2,"meter":2730})",
          R"({"t":200,"ev":"result","gold":216,"exp":81,"monsters":41})"}) {
        progress.onEvent(json::parse(e));
    }
    // The end values come from the caller and not from the events: the summary must show the gold
    // of 464 given here, not the 148 + 216 of the two results.
    RunProgress::Totals totals;
    totals.gold = 464;
    totals.level = 3;
    totals.frames = 14400;
    totals.gameSeconds = 240;
    totals.wallSeconds = 0.8;
    // Two result events make 2 runs. Three clearStage events make 3 clears, although stage 0 is
    // among them twice, and the best distance is the larger of 2000 and 2730 m.
    EXPECT_EQ(progress.summary(totals),
              "summary: 2 runs, 3 stages cleared, best distance 2730 m, gold 464, level 3, 14400 "
              "frames, 240.0 s of "
              "game time in 0.8 s");
    // C requires a repositioning between writing to a stream and reading from it.
    std::rewind(sink);
    char text[4096] = {};
    // One byte less than the buffer is read, and the string below is built from the count
    // returned.
    const size_t n = std::fread(text, 1, sizeof text - 1, sink);
    std::fclose(sink);
    const std::string printed(text, n);
    EXPECT_NE(printed.find("[00:34] stage 1: boss beaten\n[01:17] stage 2: defeated"),
              std::string::npos)
        << printed;
}

class ScreenShotsTest : public testsupport::HeadlessFixture {
  protected:
    int drawn = 0;
    // Each drawing is a small frame whose red channel holds its number.
    ScreenShots::Capture capture(bool works = true) {
        return [this, works]() -> eng::SurfacePtr {
            if (!works) return nullptr;
            eng::SurfacePtr frame(
                SDL_CreateRGBSurfaceWithFormat(0, 6, 4, 32, SDL_PIXELFORMAT_ARGB8888));
            SDL_FillRect(frame.get(), nullptr,
                         SDL_MapRGBA(frame->format, static_cast<Uint8>(++drawn), 90, 30, 255));
            return frame;
        };
    }
    // What a probe reports; tests change it between ticks.
    ScreenShots::Look look;
    ScreenShots::Probe probe() {
        return [this] { return look; };
    }
    // The pictures in `dir`, by name, each with the number of the drawing it holds (read back
    // from the PNG; "bad" when the file does not decode to a whole frame of one drawing).
    static std::vector<std::string> pictures(const std::string& dir) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            std::string number = "bad";
            eng::SurfacePtr png(IMG_Load(entry.path().c_str()));
            if (png && png->w == 6 && png->h == 4) {
                eng::SurfacePtr argb(
                    SDL_ConvertSurfaceFormat(png.get(), SDL_PIXELFORMAT_ARGB8888, 0));
                const eng::Color4B first = testsupport::pixelAt(argb.get(), 0, 0);
                const eng::Color4B last = testsupport::pixelAt(argb.get(), 5, 3);
                if (first.g == 90 && first.b == 30 && first.a == 255 && first.r == last.r &&
                    last.g == 90)
                    number = std::to_string(first.r);
            }
            names.push_back(entry.path().filename().string() + ":" + number);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static json at(double t, json event) {
        event["t"] = t;
        return event;
    }
};

TEST_F(ScreenShotsTest, EachNewScreenOnceAfterItSettles) {
    const std::string dir = dataDir() + "shots/nested";
    ScreenShots shots(dir, capture());
    ASSERT_TRUE(shots.ready());
    const json hub = {{"ev", "tab"}, {"screen", "StartLayer"}};
    const json field = {{"ev", "scene"}, {"class", "MainScene"}, {"stage", 0}, {"boss", false}};
    const json boss = {{"ev", "scene"}, {"class", "MainScene"}, {"stage", 0}, {"boss", true}};
    shots.onEvent(at(0.5, hub));
    shots.tick(0.6);
    EXPECT_EQ(shots.written(), 0) << "drawn, but no picture before a second without an alert";
    shots.tick(1.7);
    shots.onEvent(at(2.0, field));
    shots.tick(4.0);
    EXPECT_EQ(drawn, 1) << "a field gets its first monsters in view first";
    shots.tick(5.1);
    shots.tick(6.2);
    shots.onEvent(at(30.0, boss));
    shots.tick(34.0);
    shots.tick(35.0);
    shots.onEvent(at(90.0, hub));  // seen before: no second picture
    shots.onEvent(at(92.0, field));
    shots.tick(100.0);
    EXPECT_EQ(shots.written(), 3);  // the writes on their way are waited for
    EXPECT_EQ(pictures(dir), (std::vector<std::string>{"01-hub-StartLayer.png:1",
                                                       "02-stage01.png:2", "03-boss01.png:3"}));
}

TEST_F(ScreenShotsTest, APictureWaitsForTheScreenToSettleAndForAnAlertThatComesUp) {
    const std::string dir = dataDir() + "shots";
    {
        ScreenShots shots(dir, capture(), probe());
        // The result's tally runs for a while: no picture of it half counted.
        look.settled = false;
        shots.onEvent(at(10.0, {{"ev", "result"}, {"gold", 5}}));
        for (double t = 10.0; t < 15.0; t += 0.5) shots.tick(t);
        EXPECT_EQ(drawn, 0);
        look.settled = true;
        shots.tick(15.0);  // drawing 1: the tally is done
        shots.tick(16.0);
        EXPECT_EQ(shots.written(), 1);

        // The weapon tab: settled at once, but the tutorial's alert comes up half a second
        // later, and while it waits for its OK the tab is not what the picture is for.
        shots.onEvent(at(20.0, {{"ev", "tab"}, {"screen", "ArmLayer"}}));
        shots.tick(20.1);  // drawing 2, without the alert
        look.overlays = 1;
        look.settled = false;  // the alert opens
        shots.tick(20.6);
        look.settled = true;
        shots.tick(21.2);
        shots.tick(23.0);
        EXPECT_EQ(shots.written(), 1) << "no picture of the tab while an alert is over it";
        EXPECT_EQ(drawn, 2);
        look.overlays = 0;  // OK: the tab is usable
        shots.tick(23.1);   // drawing 3
        shots.tick(24.2);
        EXPECT_EQ(shots.written(), 2);

        // A screen that settled and was left within its second keeps its picture; one that is
        // still held when the run ends too.
        shots.onEvent(at(30.0, {{"ev", "tab"}, {"screen", "GachaLayer"}}));
        shots.tick(30.1);  // drawing 4
        shots.onEvent(at(30.5, {{"ev", "tab"}, {"screen", "StartLayer"}}));
        shots.tick(30.6);  // drawing 5, held when the run ends
    }
    EXPECT_EQ(pictures(dir),
              (std::vector<std::string>{"01-result.png:1", "02-hub-ArmLayer.png:3",
                                        "03-hub-GachaLayer.png:4", "04-hub-StartLayer.png:5"}));
}

TEST_F(ScreenShotsTest, AScreenGoneBeforeItSettledStaysNewAndAFailedPictureIsNotCounted) {
    const std::string dir = dataDir() + "shots";
    ScreenShots shots(dir, capture(), probe());
    look.settled = false;
    shots.onEvent(at(10.0, {{"ev", "result"}, {"gold", 5}}));
    shots.tick(10.5);
    look.settled = true;
    shots.onEvent(at(11.0, {{"ev", "tab"}, {"screen", "StartLayer"}}));  // home pressed at once
    shots.tick(11.1);
    shots.tick(20.0);
    shots.onEvent(at(90.0, {{"ev", "result"}, {"gold", 9}}));
    shots.tick(95.0);
    shots.tick(96.0);
    EXPECT_EQ(shots.written(), 2);
    EXPECT_EQ(pictures(dir),
              (std::vector<std::string>{"01-hub-StartLayer.png:1", "02-result.png:2"}));

    ScreenShots failing(dataDir() + "shots2", capture(false));
    failing.onEvent(at(1.0, {{"ev", "tab"}, {"screen", "StartLayer"}}));
    failing.tick(5.0);
    failing.tick(7.0);
    EXPECT_EQ(failing.written(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dataDir() + "shots2"));
}

TEST_F(ScreenShotsTest, AFolderThatCannotBeMadeMeansNoPicturesAndNoFailure) {
    std::ofstream(dataDir() + "afile") << "x";
    ScreenShots shots(dataDir() + "afile/shots", capture());
    EXPECT_FALSE(shots.ready());
    shots.onEvent(at(1.0, {{"ev", "tab"}, {"screen", "StartLayer"}}));
    shots.tick(5.0);
    shots.tick(7.0);
    EXPECT_EQ(drawn, 0);
}

}  // namespace

namespace {

// A picture that cannot be written: the log names the file and why, the run goes on, and the
// next picture is written once the fault has gone.
struct WriteFault {
    const char* name;
    const char* why;  // what the log says
    // Puts the fault in the way of `path`, the first picture's file in `dir`.
    void (*arrange)(const std::string& dir, const std::string& path);
    void (*clear)(const std::string& dir);
};

void PrintTo(const WriteFault& f, std::ostream* os) { *os << f.name; }

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ScreenShotsWriteFaultTest : public ScreenShotsTest,
                                  public ::testing::WithParamInterface<WriteFault> {};

// The first drawing is a frame of noise, whose PNG is some 250 KB; the later ones the usual
// small frames.
eng::SurfacePtr noiseFrame() {
    eng::SurfacePtr frame(
        SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888));
    uint32_t state = 12345;
    auto* pixels = static_cast<uint32_t*>(frame->pixels);
    for (int i = 0; i < 256 * 256; ++i) {
        state = state * 1664525u + 1013904223u;
        pixels[i] = state | 0xFF000000u;
    }
    return frame;
}

TEST_P(ScreenShotsWriteFaultTest, TheLogNamesThePictureAndTheRunGoesOn) {
    const std::string log = dataDir() + "game.log";
    ASSERT_TRUE(eng::setLogFile(log));
    const std::string dir = dataDir() + "shots";
    ScreenShots::Capture small = capture();
    bool firstDrawing = true;
    ScreenShots shots(dir, [&]() -> eng::SurfacePtr {
        if (!std::exchange(firstDrawing, false)) return small();
        ++drawn;
        return noiseFrame();
    });
    const std::string first = dir + "/01-hub-StartLayer.png";
    GetParam().arrange(dir, first);
    shots.onEvent(at(1.0, {{"ev", "tab"}, {"screen", "StartLayer"}}));
    shots.tick(1.0);
    shots.tick(2.0);
    EXPECT_EQ(shots.written(), 0);
    GetParam().clear(dir);
    shots.onEvent(at(3.0, {{"ev", "tab"}, {"screen", "ArmLayer"}}));
    shots.tick(3.0);
    shots.tick(4.0);
    EXPECT_EQ(shots.written(), 1);
    eng::setLogFile("");
    const std::string said = readAll(log);
    EXPECT_NE(said.find(first), std::string::npos) << said;
    EXPECT_NE(said.find(GetParam().why), std::string::npos) << said;
    EXPECT_NE(said.find("shots: " + first + " was not written"), std::string::npos) << said;
    EXPECT_EQ(pictures(dir), (std::vector<std::string>{"02-hub-ArmLayer.png:2"}));
}

INSTANTIATE_TEST_SUITE_P(Faults, ScreenShotsWriteFaultTest,
                         ::testing::Values(
                             // Files may not grow past 32 KB (the process's file size limit):
                             // the picture's write is refused part way, as on a full disk.
                             WriteFault{"TheFileCannotGrow", "File too large",
                                        [](const std::string&, const std::string&) {
                                            std::signal(SIGXFSZ, SIG_IGN);
                                            rlimit limit{};
                                            ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
                                            limit.rlim_cur = 32 * 1024;
                                            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
                                        },
                                        [](const std::string&) {
                                            rlimit limit{};
                                            ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
                                            limit.rlim_cur = limit.rlim_max;
                                            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
                                            std::signal(SIGXFSZ, SIG_DFL);
                                        }},
                             // The folder was removed during the run and a file took its name.
                             WriteFault{"TheFolderIsGone", "Not a directory",
                                        [](const std::string& dir, const std::string&) {
                                            std::filesystem::remove_all(dir);
                                            std::ofstream(dir) << "in the way";
                                        },
                                        [](const std::string& dir) {
                                            std::filesystem::remove(dir);
                                            std::filesystem::create_directory(dir);
                                        }}),
                         [](const ::testing::TestParamInfo<WriteFault>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
