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
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace embervale::desktop {
namespace {

constexpr double kMaxFrameTime = 0.1;     // a frame longer than this counts as 0.1 s
constexpr double kFrameInterval = 1.0 / 60.0;

eng::TouchDispatcher* touches() { return eng::Director::getInstance()->getTouchDispatcher(); }

}  // namespace

eng::Vec2 windowToDesign(float x, float y, int w, int h) {
    const eng::Renderer::Letterbox box = eng::Renderer::letterbox(w, h);
    if (box.scale <= 0) return {};
    return {(x - static_cast<float>(box.x)) / box.scale,
            eng::Renderer::kDesignHeight - (y - static_cast<float>(box.y)) / box.scale};
}

bool inDesignArea(const eng::Vec2& p) {
    return p.x >= 0 && p.y >= 0 && p.x <= eng::Renderer::kDesignWidth &&
           p.y <= eng::Renderer::kDesignHeight;
}

namespace {
// A finger that leaves the design area keeps moving along its edge.
eng::Vec2 clampToDesign(eng::Vec2 p) {
    return {std::clamp(p.x, 0.0f, eng::Renderer::kDesignWidth),
            std::clamp(p.y, 0.0f, eng::Renderer::kDesignHeight)};
}
}  // namespace

WindowHost::WindowHost(const Options& options)
    : options_(options),
      controls_(std::make_unique<DesktopControls>(DesktopControls::EventQueue::Window)) {}

// Covers the ways out of run that skip close, such as the return for a script with errors; a
// second close finds nothing left to undo.
WindowHost::~WindowHost() { close(); }

void WindowHost::rememberPlacementIn(const std::string& configPath) {
    configPath_ = configPath;
    placement_ = readWindowPlacement(configPath);
}

void WindowHost::rememberWindowedSize() {
    // Read from the window, not from resize events: those can arrive after the switch that
    // made them, when the window is already in the other mode.
    if (!window_ || coveringScreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)) {
        return;
    }
    SDL_GetWindowSize(window_, &placement_.width, &placement_.height);
}

bool WindowHost::fullscreenNeedsCovering() {
    // Other drivers (Wayland, Windows, macOS, KMS) make full screen themselves; on X11 it is
    // the window manager's job, and a bare X server has none.
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && SDL_strcmp(driver, "x11") == 0 && !windowManagerMakesFullscreen();
}

bool WindowHost::coverScreen(bool cover) {
    if (cover) {
        const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
            ENG_LOGW("window: cannot go to full screen: no size for display %d: %s", display,
                     SDL_GetError());
            return false;
        }
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        ENG_LOGI("window: no window manager makes full screen; covering the %dx%d screen",
                 bounds.w, bounds.h);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
        SDL_RaiseWindow(window_);
    } else {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        if (placement_.hasSize()) SDL_SetWindowSize(window_, placement_.width, placement_.height);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
    }
    coveringScreen_ = cover;
    return true;
}

void WindowHost::toggleFullscreen() {
    if (!window_) return;
    const bool full = !placement_.fullscreen;
    if (full) rememberWindowedSize();  // the size to come back to next time
    // Leaving goes the way entering went; entering asks again, as a window manager may have
    // started or stopped since.
    if (full ? fullscreenNeedsCovering() : coveringScreen_) {
        if (!coverScreen(full)) return;
    } else {
        if (SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            ENG_LOGW("window: cannot %s full screen: %s", full ? "go to" : "leave",
                     SDL_GetError());
            return;
        }
        // Back to the windowed size it had (or was stored with), whatever the video driver
        // keeps.
        if (!full && placement_.hasSize()) {
            SDL_SetWindowSize(window_, placement_.width, placement_.height);
        }
    }
    placement_.fullscreen = full;
    // A finger held across the switch would land somewhere else.
    mouseDown_ = fingerDown_ = false;
    touches()->cancelActiveTouch();
}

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
    // Gamepads are welcome, not needed: plugged in now or later, each arrives as an event.
    padsStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!padsStarted_) ENG_LOGI("window: no gamepad support: %s", SDL_GetError());
    const int scale = std::max(1, options_.scale);
    int w = static_cast<int>(eng::Renderer::kDesignWidth) * scale;
    int h = static_cast<int>(eng::Renderer::kDesignHeight) * scale;
    if (placement_.hasSize() && !options_.scaleGiven) {
        w = placement_.width;
        h = placement_.height;
    }
    // A window taller or wider than the screen would hide part of the game: it opens at the
    // largest size of the design's shape that the screen's free area holds.
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && (w > usable.w || h > usable.h)) {
        const eng::Renderer::Letterbox fit = eng::Renderer::letterbox(usable.w, usable.h);
        if (fit.width > 0 && fit.height > 0) {
            ENG_LOGI("window: %dx%d does not fit the screen's %dx%d; opening at %dx%d", w, h,
                     usable.w, usable.h, fit.width, fit.height);
            w = fit.width;
            h = fit.height;
        }
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // Without a window manager the window opens at its windowed size and place, then covers
    // the screen: leaving full screen then has somewhere to come back to.
    const bool cover = placement_.fullscreen && fullscreenNeedsCovering();
    if (placement_.fullscreen && !cover) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ =
        SDL_CreateWindow("Embervale", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        ENG_LOGE("window: cannot open a %dx%d window: %s (run with --headless)", w, h,
                 SDL_GetError());
        return false;
    }
    renderer_ = eng::Renderer::createForWindow(window_, !offscreen, offscreen);
    if (!renderer_) return false;
    SDL_SetWindowMinimumSize(window_, static_cast<int>(eng::Renderer::kDesignWidth) / 2,
                             static_cast<int>(eng::Renderer::kDesignHeight) / 2);
    if (cover && !coverScreen(true)) placement_.fullscreen = false;  // stays windowed
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    if (!placement_.fullscreen) {
        placement_.width = windowWidth_;
        placement_.height = windowHeight_;
    } else {
        placement_.width = w;  // what leaving full screen comes back to
        placement_.height = h;
    }
    openedPlacement_ = placement_;
    // Touch screens also send mouse events for the same finger; fingers are handled as such.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    return true;
}

void WindowHost::close() {
    rememberWindowedSize();
    eng::Director::getInstance()->setDrawFunction(nullptr);
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    // Only what the player changed during the run is stored: a run that resized nothing
    // leaves the config file as it was (or absent).
    if (!configPath_.empty() && placement_ != openedPlacement_ && placement_.hasSize()) {
        if (writeWindowPlacement(configPath_, placement_)) openedPlacement_ = placement_;
    }
    if (padsStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    padsStarted_ = false;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoStarted_ = false;
}

bool WindowHost::handleEvent(const SDL_Event& e) {
    for (auto& handler : handlers_) {
        if (handler(e)) return true;
    }
    if (e.type == SDL_KEYDOWN && !e.key.repeat &&
        (e.key.keysym.sym == SDLK_F11 ||
         (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
        toggleFullscreen();
        return true;
    }
    if (controls_->handleEvent(e)) return true;
    const auto at = [this](Sint32 x, Sint32 y) {
        return windowToDesign(static_cast<float>(x), static_cast<float>(y), windowWidth_,
                              windowHeight_);
    };
    // Fingers come in 0..1 of the window.
    const auto fingerAt = [this](float x, float y) {
        return windowToDesign(x * static_cast<float>(windowWidth_),
                              y * static_cast<float>(windowHeight_), windowWidth_, windowHeight_);
    };
    switch (e.type) {
        case SDL_QUIT: return false;
        case SDL_MOUSEBUTTONDOWN:
            // A press on the bars beside the design area touches nothing.
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID &&
                !fingerDown_ && inDesignArea(at(e.button.x, e.button.y))) {
                mouseDown_ = true;
                touches()->touchBegan(at(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID) {
                touches()->touchMoved(clampToDesign(at(e.motion.x, e.motion.y)));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (mouseDown_ && e.button.button == SDL_BUTTON_LEFT &&
                e.button.which != SDL_TOUCH_MOUSEID) {
                mouseDown_ = false;
                touches()->touchEnded(clampToDesign(at(e.button.x, e.button.y)));
            }
            break;
        case SDL_FINGERDOWN:
            // One finger at a time: the first one down is the touch, others are ignored.
            if (!fingerDown_ && !mouseDown_ && inDesignArea(fingerAt(e.tfinger.x, e.tfinger.y))) {
                fingerDown_ = true;
                finger_ = e.tfinger.fingerId;
                touches()->touchBegan(fingerAt(e.tfinger.x, e.tfinger.y));
            }
            break;
        case SDL_FINGERMOTION:
            if (fingerDown_ && e.tfinger.fingerId == finger_) {
                touches()->touchMoved(clampToDesign(fingerAt(e.tfinger.x, e.tfinger.y)));
            }
            break;
        case SDL_FINGERUP:
            if (fingerDown_ && e.tfinger.fingerId == finger_) {
                fingerDown_ = false;
                touches()->touchEnded(clampToDesign(fingerAt(e.tfinger.x, e.tfinger.y)));
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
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
    director->setDrawFunction(
        [this](eng::Scene* scene) { controls_->drawFrame(*renderer_, scene); });
    runStartScene();

    InputScript script;
    if (!options_.script.empty()) {
        script = InputScript::load(options_.script, 1.0 / 60.0, options_.seconds);
        for (const auto& error : script.errors()) {
            ENG_LOGE("script %s: %s", options_.script.c_str(), error.c_str());
        }
        if (!script.ok()) return 2;
    }

    std::optional<AutoplayBot> bot;
    if (options_.autoplay) bot.emplace();
    // Every frame is drawn in a window: a picture is the frame drawn once more into the file.
    RunWatchers watchers(options_, [this] { return drawFrame(); });
    long frames = 0;

    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    auto last = started;
    QuitPrompt::clearQuitRequest();
    bool running = true;
    while (running) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) running = handleEvent(event) && running;
        if (!running) break;
        auto now = Clock::now();
        double dt = std::min(kMaxFrameTime, std::chrono::duration<double>(now - last).count());
        last = now;
        if (director->isAnimationPaused()) {
            // In the background: wait for the window to come back without spinning.
            SDL_WaitEventTimeout(nullptr, 100);
            last = Clock::now();
            continue;
        }
        script.playUntil(director->getTotalTime() + dt, InputScript::deliver);
        if (bot) bot->update(director->getTotalTime() + dt, InputScript::deliver);
        // Keys a script pushed just now are read before the frame, as the headless run does.
        while (SDL_PollEvent(&event)) running = handleEvent(event) && running;
        if (!running) break;
        controls_->update(director->getTotalTime() + dt);
        director->mainLoop(static_cast<float>(dt));
        ++frames;
        watchers.tick(director->getTotalTime());
        if (QuitPrompt::quitRequested()) break;  // OK on the quit prompt
        if (options_.seconds > 0 && director->getTotalTime() >= options_.seconds) break;
        // Without vsync, keep to about 60 frames a second.
        double spent = std::chrono::duration<double>(Clock::now() - now).count();
        if (spent < kFrameInterval * 0.5) {
            std::this_thread::sleep_for(std::chrono::duration<double>(kFrameInterval - spent));
        }
    }
    watchers.finish(frames, director->getTotalTime(),
                    std::chrono::duration<double>(Clock::now() - started).count());
    int code = 0;
    if (!options_.screenshot.empty() && director->getSceneToDraw() &&
        !saveFrame(options_.screenshot)) {
        code = 1;
    }
    close();
    return code;
}

eng::SurfacePtr WindowHost::drawFrame() {
    eng::Scene* scene = eng::Director::getInstance()->getSceneToDraw();
    if (!scene) return nullptr;
    renderer_->beginFrame();
    scene->visit(*renderer_, eng::AffineTransform());
    controls_->drawRing(*renderer_);
    eng::SurfacePtr pixels = renderer_->readPixels();
    renderer_->endFrame();
    return pixels;
}

bool WindowHost::saveFrame(const std::string& path) {
    eng::SurfacePtr pixels = drawFrame();
    return pixels && eng::Image::writeFile(pixels.get(), path, eng::ImageFormat::PNG, false);
}

}  // namespace embervale::desktop
