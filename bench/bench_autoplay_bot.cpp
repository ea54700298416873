// The autoplay bot's cost per frame on a full field: it reads the hero, every monster, shot
// and box of stage 0's field as the game starts it (seeded database, real tables and atlases)
// and plans a move. It must stay far below a frame's own update so that long headless careers
// run hundreds of times faster than real time.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/GameController.h"
#include "battle/MainScene.h"
#include "battle/MapTexture.h"
#include "desktop/app/AutoplayBot.h"
#include "engine/base/Log.h"
#include "engine/base/Platform.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"

namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60;

/// Every node under `node`: what a bot walking the scene would visit each frame.
long countNodes(const eng::Node* node) {
    long n = 1;
    for (const auto& child : node->getChildren()) n += countNodes(child.get());
    return n;
}

/// Stage `stage`'s field after `seconds` of play, held still so that it stays full.
MainScene* startField(int stage, double seconds) {
    eng::setLogLevel(eng::LogLevel::Warning);
    fs::path dir = fs::temp_directory_path() / "embervale-bench-data" / "bot";
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto* files = eng::FileUtils::getInstance();
    files->setWritablePath(dir.string() + "/");
    files->setAssetRoot(EMBERVALE_ASSET_DIR);
    files->setSearchPaths({"HD"});
    eng::platform::setSeededRandom(7);
    GameController::sharedInstance()->initData();
    auto* director = eng::Director::getInstance();
    director->reset();
    director->runWithScene(MainScene::scene(stage, false, true));
    for (double t = 0; t < seconds; t += kFrame) director->mainLoop(static_cast<float>(kFrame));
    MainScene* scene = runningMainScene();
    if (!scene || !scene->getmapTex()) return nullptr;
    scene->getmapTex()->scrollStop();
    return scene;
}

void BM_BotFrameOnAFullField(benchmark::State& state) {
    MainScene* scene = startField(static_cast<int>(state.range(0)), 3.0);
    if (!scene) {
        state.SkipWithError("the battle scene did not start");
        return;
    }
    embervale::desktop::AutoplayBot bot;
    double now = eng::Director::getInstance()->getTotalTime();
    long touches = 0;
    const auto sink = [&touches](const embervale::desktop::InputEvent&) { ++touches; };
    for (auto _ : state) {
        now += kFrame;
        bot.update(now, sink);
    }
    state.counters["monsters"] =
        static_cast<double>(scene->getmapTex()->getenemyNode()->getChildrenCount());
    state.counters["nodes"] =
        static_cast<double>(countNodes(eng::Director::getInstance()->getRunningScene()));
    state.counters["touches"] = static_cast<double>(touches);
    eng::Director::getInstance()->reset();
}
BENCHMARK(BM_BotFrameOnAFullField)->Arg(0)->Arg(9)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
