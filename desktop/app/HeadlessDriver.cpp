#include "desktop/app/HeadlessDriver.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <optional>
#include <string>

#include "app/GameController.h"
#include "battle/MainScene.h"
#include "desktop/app/AppStart.h"
#include "desktop/app/AutoplayBot.h"
#include "desktop/app/DesktopControls.h"
#include "desktop/app/FrameStats.h"
#include "desktop/app/InputScript.h"
#include "desktop/app/QuitPrompt.h"
#include "desktop/app/RunWatchers.h"
#include "engine/base/Log.h"
#include "engine/base/Platform.h"
#include "engine/net/HttpClient.h"
#include "engine/render/ImageWriter.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/NodeCast.h"
#include "menu/MenuScene.h"

namespace embervale::desktop {
namespace {
volatile std::sig_atomic_t gStopRequested = 0;

void requestStop(int) { gStopRequested = 1; }

/// Where the game is, for the slowest frame: the running screen's class, and the stage of a
/// battle.
std::string whereNow() {
    eng::Node* top = GameController::sharedInstance()->getRunningScene();
    if (!top) return "no scene";
    if (auto* battle = eng::nodeCast<MainScene>(top)) {
        return std::string(battle->getisBoss() ? "MainScene boss " : "MainScene stage ") +
               std::to_string(battle->getstageNum() + 1);
    }
    if (auto* hub = eng::nodeCast<MenuScene>(top)) {
        return "MenuScene layerState " + std::to_string(static_cast<int>(hub->getLayerState()));
    }
    return "the start screen";
}

// A frame does not start while a request is on its way: the answer (or its failure) is
// handled at the frame after the one that sent it, however long the server or the wall clock
// took, so the seed, the clock, the script and the server's answers decide the whole run. The
// client's own time-outs still bound the wait. Returns the seconds waited.
double waitForNetwork() {
    eng::HttpClient* http = eng::HttpClient::getInstance();
    if (http->pendingCount() == 0) return 0;
    const auto& limits = http->getLimits();
    const auto bound = limits.connectTimeout + limits.requestTimeout + std::chrono::seconds(5);
    const auto started = std::chrono::steady_clock::now();
    if (!http->waitForAllResponses(bound)) {
        ENG_LOGW("headless: %zu HTTP requests still unanswered after %lld ms; the run goes on",
                 http->pendingCount(), static_cast<long long>(bound.count()));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}
// Pictures decoded ahead are ready a few frames before the game time they were asked for,
// however fast the workers were, so the splash hands over at the same frame in every run.
// Returns the seconds waited.
double waitForPictures(double nextFrameEnds) {
    auto* cache = eng::TextureCache::getInstance();
    if (cache->backgroundDecodeNeededBy() > nextFrameEnds + 0.1) return 0;
    return cache->waitForBackgroundDecode();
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
    auto renderer =
        eng::Renderer::createOffscreen(static_cast<int>(eng::Renderer::kDesignWidth) * 2,
                                       static_cast<int>(eng::Renderer::kDesignHeight) * 2);
    DesktopControls controls;  // keys and pad buttons a script pushes as SDL events
    if (renderer) {
        director->setDrawFunction(
            [&renderer, &controls](eng::Scene* scene) { controls.drawFrame(*renderer, scene); });
    }
    director->setDrawEveryFrame(false);
    runStartScene();
    std::optional<AutoplayBot> bot;
    if (options.autoplay) bot.emplace();
    // The current frame drawn: its pixels for the pictures of new screens, a PNG file for
    // --screenshot.
    const auto drawFrame = [&]() -> eng::SurfacePtr {
        return renderer && director->drawNow() ? renderer->readPixels() : nullptr;
    };
    const auto saveFrame = [&](const std::string& path) {
        return renderer && director->drawNow() && renderer->saveFrameAsPNG(path);
    };
    RunWatchers watchers(options, drawFrame);
    const bool uploadAhead = renderer && !options.shots.empty();
    constexpr double kUploadAheadUnder = 0.001;  // seconds of the frame's own work
    // The fixed clock follows the game: a long headless career sees its hearts come back.
    const bool gameClock = options.gameClock;
    if (gameClock && !eng::platform::clockIsFixed())
        eng::platform::setFixedClock(eng::platform::time());
    const time_t clockStart = eng::platform::time();
    long frames = headlessFrameCount(options.seconds);
    gStopRequested = 0;
    auto oldInt = std::signal(SIGINT, requestStop);
    auto oldTerm = std::signal(SIGTERM, requestStop);
    using Clock = std::chrono::steady_clock;
    FrameStats stats;
    const auto started = Clock::now();
    auto frameStart = started;
    QuitPrompt::clearQuitRequest();
    for (long ran = 0;
         (frames == 0 || ran < frames) && !gStopRequested && !QuitPrompt::quitRequested(); ++ran) {
        if (gameClock) {
            eng::platform::setFixedClock(clockStart +
                                         static_cast<time_t>(director->getTotalTime()));
        }
        // Input due during the coming frame arrives before it, as a real finger would.
        script.playUntil(director->getTotalTime() + kHeadlessStep, InputScript::deliver);
        if (bot) bot->update(director->getTotalTime() + kHeadlessStep, InputScript::deliver);
        controls.pollEvents();
        controls.update(director->getTotalTime() + kHeadlessStep);
        // The wait belongs to the server, not to the frame.
        double waited = waitForNetwork();
        if (waited > 0) stats.addNetworkWait(waited);
        waited += waitForPictures(director->getTotalTime() + kHeadlessStep);
        // A share is handed over once its picture is written: always at the next frame.
        waited += eng::ImageWriter::getInstance()->waitForThoseToTell();
        director->mainLoop(kHeadlessStep);
        // A run that draws only the pictures of new screens uploads its textures beforehand, one
        // in a frame that had little else to do: its first drawing of a screen would otherwise
        // upload them all at once (8 ms for the first field's, on the software renderer).
        if (uploadAhead &&
            std::chrono::duration<double>(Clock::now() - frameStart).count() - waited <
                kUploadAheadUnder)
            eng::TextureCache::getInstance()->uploadOneFor(*renderer);
        watchers.tick(director->getTotalTime());
        const auto frameEnd = Clock::now();
        stats.add(std::chrono::duration<double>(frameEnd - frameStart).count() - waited,
                  director->getTotalTime(), whereNow);
        frameStart = frameEnd;
    }
    std::signal(SIGINT, oldInt);
    std::signal(SIGTERM, oldTerm);
    const double wall = std::chrono::duration<double>(Clock::now() - started).count();
    if (!options.quiet)
        ENG_LOGI("headless: %s", stats.line(director->getTotalTime(), wall).c_str());
    watchers.finish(stats.frames(), director->getTotalTime(), wall);
    if (!script.finished()) {
        ENG_LOGW("script %s: the run ended at %.2f s before its last input at %.2f s",
                 options.script.c_str(), director->getTotalTime(), script.endTime());
    }
    int code = 0;
    if (!options.screenshot.empty()) {
        if (!saveFrame(options.screenshot)) {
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
