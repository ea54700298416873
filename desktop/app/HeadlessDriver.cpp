#include "desktop/app/HeadlessDriver.h"

#include <chrono>
#include <cmath>
#include <csignal>

#include "desktop/app/AppStart.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace embervale::desktop {
namespace {
volatile std::sig_atomic_t gStopRequested = 0;

void requestStop(int) { gStopRequested = 1; }
}  // namespace

long headlessFrameCount(double seconds) {
    if (seconds <= 0) return 0;
    return std::max(1L, std::lround(seconds / kHeadlessStep));
}

int runHeadless(const Options& options) {
    auto* director = eng::Director::getInstance();
    director->setDrawEveryFrame(false);
    runStartScene();
    long frames = headlessFrameCount(options.seconds);
    gStopRequested = 0;
    auto oldInt = std::signal(SIGINT, requestStop);
    auto oldTerm = std::signal(SIGTERM, requestStop);
    auto started = std::chrono::steady_clock::now();
    long ran = 0;
    for (; (frames == 0 || ran < frames) && !gStopRequested; ++ran) director->mainLoop(kHeadlessStep);
    std::signal(SIGINT, oldInt);
    std::signal(SIGTERM, oldTerm);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ENG_LOGI("headless: %ld frames, %.2f s of game time in %.3f s", ran, director->getTotalTime(), wall);
    return 0;
}

}  // namespace embervale::desktop
