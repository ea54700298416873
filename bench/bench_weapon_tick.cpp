// The cost of one weapon tick on a full field: every tick builds a fresh hit animation (or
// projectile) and tests it against every node on the enemy layer, with no spatial index. Runs
// stage 0's field as the game starts it: seeded database, real tables and atlases.
#include <benchmark/benchmark.h>

#include "BenchField.h"
#include "actors/ArmEffect.h"
#include "actors/Enemy.h"
#include "actors/FlightAtackEffect.h"
#include "app/GameController.h"
#include "battle/MainScene.h"
#include "battle/MapTexture.h"
#include "battle/Player.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"

namespace {

constexpr int kKnife = 4;  // the first projectile weapon of the master

/// Stage 0's field running with its monsters; the map and the hero held still so that the
/// enemy layer does not change while measuring.
MainScene* startField() {
    MainScene* scene = startBenchField("weapon", 0, 1.0 / 60);
    if (!scene) return nullptr;
    scene->getmapTex()->scrollStop();
    scene->getplayer()->activateStop();
    return scene;
}

void BM_AreaTick(benchmark::State& state) {
    MainScene* scene = startField();
    if (!scene) {
        state.SkipWithError("the battle scene did not start");
        return;
    }
    eng::RefPtr<ArmEffect> area = ArmEffect::create(1);
    scene->getplayer()->addChild(area.get(), 1, 2);
    for (auto _ : state) {
        area->effectIn();
        area->checkCollision();
        state.PauseTiming();
        area->removeAllChildren();
        eng::AutoreleasePool::current().drain();
        state.ResumeTiming();
    }
    state.counters["enemies"] = static_cast<double>(scene->getAllEnemy().size());
    eng::Director::getInstance()->reset();
}
BENCHMARK(BM_AreaTick)->Unit(benchmark::kMicrosecond);

/// A projectile's creation: it reads its weapon's master and data rows from the database.
void BM_ProjectileCreate(benchmark::State& state) {
    if (!startField()) {
        state.SkipWithError("the battle scene did not start");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(FlightAtackEffect::create(kKnife));
        state.PauseTiming();
        eng::AutoreleasePool::current().drain();
        state.ResumeTiming();
    }
    eng::Director::getInstance()->reset();
}
BENCHMARK(BM_ProjectileCreate)->Unit(benchmark::kMicrosecond);

/// A later shot of the hero's weapon: a copy of the first one's values, no database read.
void BM_ProjectileCreateLike(benchmark::State& state) {
    if (!startField()) {
        state.SkipWithError("the battle scene did not start");
        return;
    }
    eng::RefPtr<FlightAtackEffect> first = FlightAtackEffect::create(kKnife);
    for (auto _ : state) {
        benchmark::DoNotOptimize(FlightAtackEffect::createLike(*first));
        state.PauseTiming();
        eng::AutoreleasePool::current().drain();
        state.ResumeTiming();
    }
    eng::Director::getInstance()->reset();
}
BENCHMARK(BM_ProjectileCreateLike)->Unit(benchmark::kMicrosecond);

/// One frame's hit test of a flying projectile against the whole enemy layer.
void BM_ProjectileFrameTest(benchmark::State& state) {
    MainScene* scene = startField();
    if (!scene) {
        state.SkipWithError("the battle scene did not start");
        return;
    }
    eng::RefPtr<FlightAtackEffect> shot = FlightAtackEffect::create(kKnife);
    scene->addChild(shot.get(), 6, 2);
    shot->setPosition(160, 40);  // below every monster: the test finds nothing to hit
    for (auto _ : state) shot->checkCollision();
    state.counters["enemies"] = static_cast<double>(scene->getAllEnemy().size());
    eng::Director::getInstance()->reset();
}
BENCHMARK(BM_ProjectileFrameTest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
