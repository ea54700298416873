#pragma once
// Plays the game in a window: 320 x 568 design units at `--scale` pixels per unit (or the size
// remembered from the last run), letterboxed when resized; the mouse button as the one finger
// (touch-screen fingers too, the first one down), keys and gamepads through DesktopControls,
// F11 or Alt+Enter for full screen, minimising or losing focus as going to the background.
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/app/CommandLine.h"
#include "desktop/app/DesktopControls.h"
#include "desktop/app/WindowPlacement.h"
#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"

namespace embervale::desktop {

/// A point in window coordinates (y down) in design units (y up), on the design area as the
/// window shows it: letterboxed at the largest scale that fits. Points on the bars lie outside
/// 0..320 x 0..568.
eng::Vec2 windowToDesign(float x, float y, int windowWidth, int windowHeight);
/// True for a design point a finger can touch (inside the design area).
bool inDesignArea(const eng::Vec2& p);
/// True when an X window manager runs that makes windows full screen on request; always true
/// when the program is built without Xlib. Asks the X server named by DISPLAY.
bool windowManagerMakesFullscreen();

class WindowHost {
public:
    /// Handlers that see every SDL event first (text input for edit boxes, say); returning
    /// true marks the event as consumed.
    using EventHandler = std::function<bool(const SDL_Event&)>;

    explicit WindowHost(const Options& options);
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
    /// Opens the window at the size and mode stored in this config file (unless --scale was
    /// given) and stores them there when they have changed by the end of the run.
    void rememberPlacementIn(const std::string& configPath);
    const WindowPlacement& placement() const { return placement_; }
    DesktopControls& controls() { return *controls_; }

  private:
    bool open();
    void close();
    void toggleFullscreen();
    /// Full screen without a window manager to make it: the window itself is moved and
    /// resized to cover its display, and put back where it was. False when it cannot.
    bool coverScreen(bool cover);
    /// True when full screen on this video driver has to be made by the window itself.
    static bool fullscreenNeedsCovering();
    void rememberWindowedSize();
    /// The current scene drawn once more and its pixels read; null without a scene to draw.
    eng::SurfacePtr drawFrame();
    /// The same drawing written into a PNG file now; false without a scene to draw or when
    /// the file cannot be written.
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
    bool padsStarted_ = false;
    std::unique_ptr<DesktopControls> controls_;
    std::string configPath_;     // where the placement is remembered; empty: nowhere
    WindowPlacement placement_;  // the windowed size and the mode, as they are now
    WindowPlacement openedPlacement_;  // as the window opened (stored again only when changed)
    bool coveringScreen_ = false;      // in full screen by covering the display ourselves
    int windowedX_ = 0, windowedY_ = 0;  // where the window goes back to when it uncovers
};

}  // namespace embervale::desktop
