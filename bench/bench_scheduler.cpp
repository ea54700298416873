// One frame of the scheduler and the action manager with 10,000 nodes, each running a
// repeating move/fade sequence and a timed selector. Also counts heap allocations per frame
// in the steady state (expected: none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Director.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

// The counting operator new hands out malloc'ed blocks, so freeing them with free() is right;
// GCC cannot see that the pair belongs together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {
using namespace eng;

void buildScene(int nodeCount) {
    auto* director = Director::getInstance();
    director->reset();
    Scene* scene = Scene::create();
    for (int i = 0; i < nodeCount; ++i) {
        Node* node = Node::create();
        node->setPosition(static_cast<float>(i % 320), static_cast<float>(i % 568));
        scene->addChild(node);
        node->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), FadeTo::create(0.25f, 0),
                             MoveBy::create(0.5f, Vec2(-10, 0)), FadeTo::create(0.25f, 255))));
        node->schedule([node](float) { node->setRotation(node->getRotation() + 1); }, "tick",
                       0.1f + 0.001f * static_cast<float>(i % 50));
    }
    director->runWithScene(scene);
    director->setDrawEveryFrame(false);
    for (int i = 0; i < 120; ++i) director->mainLoop(1.0f / 60);  // into the steady state
}

void BM_SchedulerAndActionsFrame(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    buildScene(nodes);
    auto* director = Director::getInstance();
    long allocationsBefore = gAllocations.load();
    long frames = 0;
    for (auto _ : state) {
        director->mainLoop(1.0f / 60);
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(gAllocations.load() - allocationsBefore) / static_cast<double>(frames);
    state.counters["nodes"] = nodes;
    director->reset();
}

BENCHMARK(BM_SchedulerAndActionsFrame)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
