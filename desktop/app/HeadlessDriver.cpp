#include "desktop/app/HeadlessDriver.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <optional>

#include "desktop/app/AppStart.h"
#include "desktop/app/AutoplayBot.h"
#include "desktop/app/InputScript.h"
#include "desktop/app/QuitPrompt.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace embervale::desktop {
namespace {
volatile std::sig_atomic_t gStopRequested = 0;

void requestStop(int) { gStopRequested = 1; }

// While a request is on its way, frames run no faster than real time: the server answers
// after about the same game time as it would in a window, so a script's tap on the alert that
// shows the answer lands, and the client's time-outs keep their meaning.
void waitForNetwork() {
    eng::HttpClient* http = eng::HttpClient::getInstance();
    if (http->pendingCount() == 0) return;
    http->waitForResponses(1, std::chrono::milliseconds(static_cast<int>(kHeadlessStep * 1000)));
}
}  // namespace

long headlessFrameCount(double seconds) {
    if (seconds <= 0) return 0;
    return std::max(1L, std::lround(seconds / kHeadlessStep));
}

int runHeadless(const Options& options) {
    auto* director = eng::Director::getInstance();
    InputScript script;
    if (!options.script.empty()) {
        script = InputScript::load(options.script, kHeadlessStep, options.seconds);
        for (const auto& error : script.errors()) {
            ENG_LOGE("script %s: %s", options.script.c_str(), error.c_str());
        }
        if (!script.ok()) return 2;
    }
    // The offscreen frame at the window's 2x size; only frames someone asks for are drawn.
    auto renderer = eng::Renderer::createOffscreen(
        static_cast<int>(eng::Renderer::kDesignWidth) * 2,
        static_cast<int>(eng::Renderer::kDesignHeight) * 2);
    if (renderer) {
        director->setDrawFunction([&renderer](eng::Scene* scene) { renderer->drawScene(scene); });
    }
    director->setDrawEveryFrame(false);
    runStartScene();
    std::optional<AutoplayBot> bot;
    if (options.autoplay) bot.emplace();
    long frames = headlessFrameCount(options.seconds);
    gStopRequested = 0;
    auto oldInt = std::signal(SIGINT, requestStop);
    auto oldTerm = std::signal(SIGTERM, requestStop);
    auto started = std::chrono::steady_clock::now();
    long ran = 0;
    QuitPrompt::clearQuitRequest();
    for (; (frames == 0 || ran < frames) && !gStopRequested && !QuitPrompt::quitRequested();
         ++ran) {
        // Input due during the coming frame arrives before it, as a real finger would.
        script.playUntil(director->getTotalTime() + kHeadlessStep, InputScript::deliver);
        if (bot) bot->update(director->getTotalTime() + kHeadlessStep, InputScript::deliver);
        waitForNetwork();
        director->mainLoop(kHeadlessStep);
    }
    std::signal(SIGINT, oldInt);
    std::signal(SIGTERM, oldTerm);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ENG_LOGI("headless: %ld frames, %.2f s of game time in %.3f s", ran, director->getTotalTime(), wall);
    if (!script.finished()) {
        ENG_LOGW("script %s: the run ended at %.2f s before its last input at %.2f s",
                 options.script.c_str(), director->getTotalTime(), script.endTime());
    }
    int code = 0;
    if (!options.screenshot.empty()) {
        if (!renderer || !director->drawNow() || !renderer->saveFrameAsPNG(options.screenshot)) {
            ENG_LOGE("headless: cannot write the screenshot %s", options.screenshot.c_str());
            code = 1;
        } else {
            ENG_LOGI("headless: screenshot written to %s", options.screenshot.c_str());
        }
    }
    director->setDrawFunction(nullptr);
    return code;
}

}  // namespace embervale::desktop
