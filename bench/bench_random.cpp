// The unseeded game's random source, a draw at a time, against the standard library's
// random_device it replaced (RDSEED on this kind of CPU: it waits for the hardware's entropy).
#include <benchmark/benchmark.h>

#include <random>

#include "engine/base/Platform.h"

namespace {

void BM_SystemRandomDraw(benchmark::State& state) {
    eng::platform::setRandomSource({});
    for (auto _ : state) benchmark::DoNotOptimize(eng::platform::arc4random());
}
BENCHMARK(BM_SystemRandomDraw);

void BM_StdRandomDeviceDraw(benchmark::State& state) {
    std::random_device device;
    for (auto _ : state) benchmark::DoNotOptimize(device());
}
BENCHMARK(BM_StdRandomDeviceDraw);

}  // namespace

BENCHMARK_MAIN();
