/*
 * Runs the game's main loop in an SDL window and turns SDL events into touches, back clicks and
 * background or foreground changes. After opening the window, run gives the Director a draw
 * function; each pass then drains the event queue, delivers scripted or autoplay input and steps
 * the Director by the time passed. Mouse and finger share one touch: mouseDown_ and fingerDown_
 * are never both set, so a touch is ended by the device that began it or cancelled when the window
 * goes away.
 */
#include "desktop/app/WindowHost.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "desktop/app/AppLifecycle.h"
#include "desktop/app/AppStart.h"
#include "desktop/app/AutoplayBot.h"
#include "desktop/app/InputScript.h"
#include "desktop/app/QuitPrompt.h"
#include "desktop/app/RunWatchers.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace embervale::desktop {
namespace {

constexpr double kMaxFrameTime = 0.1;     // a frame longer than this counts as 0.1 s
constexpr double kFrameInterval = 1.0 / 60.0;

eng::TouchDispatcher* touches() { return eng::Director::getInstance()->getTouchDispatcher(); }

}  // namespace

// Each axis is scaled on its own and y is flipped. In a 640 x 1136 window the point (320, 284)
// becomes x = 320 * 320 / 640 = 160 and y = 568 - 284 * 568 / 1136 = 426. A window without a size
// gives a default point instead of a division by zero.
eng::Vec2 windowToDesign(float x, float y, int w, int h) {
    if (w <= 0 || h <= 0) return {};
    return {x * eng::Renderer::kDesignWidth / static_cast<float>(w),
            eng::Renderer::kDesignHeight - y * eng::Renderer::kDesignHeight / static_cast<float>(h)};
}

// Covers the ways out of run that skip close, such as the return for a script with errors; a
// second close finds nothing left to undo.
WindowHost::~WindowHost() { close(); }

// A false return can leave video started or the window open; run then calls close, which releases
// whatever was reached.
bool WindowHost::open() {
    // SDL's offscreen video driver (tests, CI) has no screen to show a GPU frame on: draw in
    // software and present without loading a GL stack for nothing.
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    const bool offscreen = wanted && SDL_strcmp(wanted, "offscreen") == 0;
    if (offscreen) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        ENG_LOGE("window: SDL cannot start video: %s (no display? run with --headless)",
                 SDL_GetError());
        return false;
    }
    videoStarted_ = true;
    // A scale below 1 is raised to 1, so the window is never asked for with no size; scale 2 gives
    // 640 x 1136.
    const int scale = std::max(1, options_.scale);
    const int w = static_cast<int>(eng::Renderer::kDesignWidth) * scale;
    const int h = static_cast<int>(eng::Renderer::kDesignHeight) * scale;
    window_ = SDL_CreateWindow("Embervale", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE);
    if (!window_) {
        ENG_LOGE("window: cannot open a %dx%d window: %s (run with --headless)", w, h,
                 SDL_GetError());
        return false;
    }
    renderer_ = eng::Renderer::createForWindow(window_, !offscreen, offscreen);
    if (!renderer_) return false;
    // The system may grant another size than the one asked for, and mouse points are scaled by the
    // real one.
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    // Touch screens also send mouse events for the same finger; fingers are handled as such.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    return true;
}

// The order matters: the draw function uses renderer_, so it is removed first, and the renderer
// goes before the window it was created for. Each step checks or resets its own state, so this
// works after a partly failed open and when called twice.
void WindowHost::close() {
    eng::Director::getInstance()->setDrawFunction(nullptr);
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoStarted_ = false;
}

bool WindowHost::handleEvent(const SDL_Event& e) {
    // Handlers run in the order they were added and the first to return true ends the handling.
    // That holds for SDL_QUIT too: a handler that consumes it keeps the program running.
    for (auto& handler : handlers_) {
        if (handler(e)) return true;
    }
    switch (e.type) {
        case SDL_QUIT: return false;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID &&
                !fingerDown_) {
                mouseDown_ = true;
                touches()->touchBegan(windowToDesign(static_cast<float>(e.button.x),
                                                     static_cast<float>(e.button.y),
                                                     windowWidth_, windowHeight_));
            }
            break;
        case SDL_MOUSEMOTION:
            // Motion without a press that began a touch is only hovering and is not passed on.
            if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID) {
                touches()->touchMoved(windowToDesign(static_cast<float>(e.motion.x),
                                                     static_cast<float>(e.motion.y),
                                                     windowWidth_, windowHeight_));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // Only a press accepted above is ended. One that a handler consumed, or that came
            // while a finger was down, began no touch and so must not end one.
            if (mouseDown_ && e.button.button == SDL_BUTTON_LEFT &&
                e.button.which != SDL_TOUCH_MOUSEID) {
                mouseDown_ = false;
                touches()->touchEnded(windowToDesign(static_cast<float>(e.button.x),
                                                     static_cast<float>(e.button.y),
                                                     windowWidth_, windowHeight_));
            }
            break;
        case SDL_FINGERDOWN:
            // One finger at a time: the first one down is the touch, others are ignored.
            if (!fingerDown_ && !mouseDown_) {
                fingerDown_ = true;
                finger_ = e.tfinger.fingerId;
                // SDL gives finger positions as fractions of the window with y down, so the window
                // size is not needed: (0.25, 0.25) becomes (80, 426) in design units.
                touches()->touchBegan({e.tfinger.x * eng::Renderer::kDesignWidth,
                                       (1 - e.tfinger.y) * eng::Renderer::kDesignHeight});
            }
            break;
        case SDL_FINGERMOTION:
            // The stored id keeps a second finger from moving the touch; the same test on release
            // keeps it from ending it.
            if (fingerDown_ && e.tfinger.fingerId == finger_) {
                touches()->touchMoved({e.tfinger.x * eng::Renderer::kDesignWidth,
                                       (1 - e.tfinger.y) * eng::Renderer::kDesignHeight});
            }
            break;
        case SDL_FINGERUP:
            if (fingerDown_ && e.tfinger.fingerId == finger_) {
                fingerDown_ = false;
                touches()->touchEnded({e.tfinger.x * eng::Renderer::kDesignWidth,
                                       (1 - e.tfinger.y) * eng::Renderer::kDesignHeight});
            }
            break;
        case SDL_KEYDOWN:
            // Key repeat is skipped so that holding Escape counts as one back click.
            if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) &&
                !e.key.repeat) {
                eng::Director::getInstance()->getKeypadDispatcher()->backClicked();
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                // One minimise can bring several of these events, so enterBackground may be called
                // more than once in a row.
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A finger lifted while the window was away never arrives.
                    mouseDown_ = fingerDown_ = false;
                    touches()->cancelActiveTouch();
                    enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    enterForeground();
                    break;
                // SDL sends this for every size change, whether made by the user or by the
                // program, so mouse scaling stays right.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    setWindowSize(e.window.data1, e.window.data2);
                    break;
                default: break;
            }
            break;
        default: break;
    }
    return true;
}

int WindowHost::run() {
    if (!open()) {
        close();
        return 1;
    }
    auto* director = eng::Director::getInstance();
    director->setDrawEveryFrame(true);
    // The lambda reads renderer_ through this at each draw, so it must not outlive the renderer;
    // close sees to that.
    director->setDrawFunction([this](eng::Scene* scene) { renderer_->drawScene(scene); });
    runStartScene();

    InputScript script;
    if (!options_.script.empty()) {
        script = InputScript::load(options_.script, 1.0 / 60.0, options_.seconds);
        for (const auto& error : script.errors()) {
            ENG_LOGE("script %s: %s", options_.script.c_str(), error.c_str());
        }
        // All errors are logged before giving up, and no frame has run yet; exit code 2 tells a
        // bad script from a window or screenshot failure, which gives 1.
        if (!script.ok()) return 2;
    }

    std::optional<AutoplayBot> bot;
    if (options_.autoplay) bot.emplace();
    // Every frame is drawn in a window: a picture is the frame drawn once more into the file.
    RunWatchers watchers(options_, [this](const std::string& path) { return saveFrame(path); });
    long frames = 0;

    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    auto last = started;
    // A request left from before the loop would otherwise end it after its first frame.
    QuitPrompt::clearQuitRequest();
    bool running = true;
    while (running) {
        // The whole queue is drained before a frame. handleEvent stands first in the condition, so
        // events behind a quit are still handled, and a later true cannot undo the quit.
        SDL_Event event;
        while (SDL_PollEvent(&event)) running = handleEvent(event) && running;
        if (!running) break;
        auto now = Clock::now();
        // After a stall of 0.35 s the game moves on by only 0.1 s, so game time can fall behind
        // the wall clock.
        double dt = std::min(kMaxFrameTime, std::chrono::duration<double>(now - last).count());
        last = now;
        if (director->isAnimationPaused()) {
            // In the background: wait for the window to come back without spinning.
            SDL_WaitEventTimeout(nullptr, 100);
            // The clock restarts here so the pause does not count as frame time. The wait was
            // given no event to fill, so whatever woke it is still queued for the next poll. The
            // end-of-run checks below are skipped while paused.
            last = Clock::now();
            continue;
        }
        // Input due by the end of this frame is delivered before the step, so the frame already
        // reacts to it.
        script.playUntil(director->getTotalTime() + dt, InputScript::deliver);
        if (bot) bot->update(director->getTotalTime() + dt, InputScript::deliver);
        director->mainLoop(static_cast<float>(dt));
        ++frames;
        watchers.tick(director->getTotalTime());
        if (QuitPrompt::quitRequested()) break;  // OK on the quit prompt
        // The limit counts the Director's time, not wall time, and zero or less means no limit.
        if (options_.seconds > 0 && director->getTotalTime() >= options_.seconds) break;
        // Without vsync, keep to about 60 frames a second.
        double spent = std::chrono::duration<double>(Clock::now() - now).count();
        // A frame that took 3 ms sleeps for about 13.7 ms. One that took more than about 8.3 ms is
        // not delayed, which is also the case when presenting has already waited for the screen.
        if (spent < kFrameInterval * 0.5) {
            std::this_thread::sleep_for(std::chrono::duration<double>(kFrameInterval - spent));
        }
    }
    // Takes both game time and wall time, since capped frames and pauses make them differ.
    watchers.finish(frames, director->getTotalTime(),
                    std::chrono::duration<double>(Clock::now() - started).count());
    int code = 0;
    // Must come before close, which destroys the renderer. Without a scene no picture is tried and
    // the exit code stays 0.
    if (!options_.screenshot.empty() && director->getSceneToDraw() &&
        !saveFrame(options_.screenshot)) {
        code = 1;
    }
    close();
    return code;
}

// Draws the scene without stepping the game, so taking a picture does not advance time. The PNG is
// written between beginFrame and endFrame, while the frame is still open.
bool WindowHost::saveFrame(const std::string& path) {
    eng::Scene* scene = eng::Director::getInstance()->getSceneToDraw();
    if (!scene) return false;
    renderer_->beginFrame();
    scene->visit(*renderer_, eng::AffineTransform());
    const bool saved = renderer_->saveFrameAsPNG(path);
    renderer_->endFrame();
    return saved;
}

}  // namespace embervale::desktop
