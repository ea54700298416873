#pragma once
// Plays the game in a window: 320 x 568 design units at `--scale` pixels per unit, the mouse
// button as the one finger (touch-screen fingers too, the first one down), Escape as the
// device back key, minimising or losing focus as going to the background.
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/app/CommandLine.h"
#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"

namespace embervale::desktop {

/// A point in window coordinates (y down) in design units (y up), stretched to fit.
eng::Vec2 windowToDesign(float x, float y, int windowWidth, int windowHeight);

class WindowHost {
public:
    /// Handlers that see every SDL event first (text input for edit boxes, say); returning
    /// true marks the event as consumed.
    using EventHandler = std::function<bool(const SDL_Event&)>;

    explicit WindowHost(const Options& options) : options_(options) {}
    ~WindowHost();

    /// Opens the window and runs frames until it is closed (or `--seconds` have passed).
    /// Returns the process exit code; 1 with a log line when no window can be opened.
    int run();

    /// Translates one SDL event into touches, the back key or background/foreground.
    /// Returns false when the event asks the program to quit. Needs no window (tests).
    bool handleEvent(const SDL_Event& event);
    /// The window's size in SDL window coordinates (set by run; settable for tests).
    void setWindowSize(int width, int height) {
        windowWidth_ = width;
        windowHeight_ = height;
    }
    void addEventHandler(EventHandler handler) { handlers_.push_back(std::move(handler)); }

private:
    bool open();
    void close();
    /// The current scene drawn once more, into a PNG file; false without a scene to draw or
    /// when the file cannot be written.
    bool saveFrame(const std::string& path);

    Options options_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<eng::Renderer> renderer_;
    std::vector<EventHandler> handlers_;
    int windowWidth_ = 640, windowHeight_ = 1136;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
    bool videoStarted_ = false;
};

}  // namespace embervale::desktop
