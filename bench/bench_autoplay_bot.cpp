// The autoplay bot's cost per frame on a full field: it reads the hero, every monster, shot
// and box of stage 0's field as the game starts it (seeded database, real tables and atlases)
// and plans a move. It must stay far below a frame's own update so that long headless careers
// run hundreds of times faster than real time.
#include <benchmark/benchmark.h>

#include "BenchField.h"
#include "battle/MainScene.h"
#include "battle/MapTexture.h"
#include "desktop/app/AutoplayBot.h"
#include "engine/scene/Director.h"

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
    MainScene* scene = startBenchField("bot", stage, seconds);
    if (!scene || !scene->getmapTex()) return nullptr;
    scene->getmapTex()->scrollStop();
    return scene;
}

void BM_BotFrameOnAFullField(benchmark::State& state) {
    MainScene* scene = startField(static_cast<int>(state.range(0)), 2.0);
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
