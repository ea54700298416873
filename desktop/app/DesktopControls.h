#pragma once
// The keyboard and the gamepad as the one finger. Every key or button becomes touches through
// the Director's touch dispatcher (or the keypad's back key), so the game sees nothing new:
//
//   in battle   Left/Right, A/D, the pad's stick or d-pad: a drag that moves the hero one column
//               (held: again every kRepeatInterval); Up, W, Space, the pad's A or up: the
//               upward flick of the companion's skill; P or Start: a tap on the pause button
//   in menus    Tab/Shift+Tab, arrows, WASD, the pad's stick and d-pad: the focus ring
//               (FocusRing) between the buttons a finger could press; Enter, Space or the pad's
//               A: a tap at the focused button's centre; Q/E or the shoulder buttons: the
//               hub's previous or next tab that can be pressed
//   anywhere    Escape, the pad's B: the device back key
//
// The battle is steered while its scene would take a touch on the field and its game is not
// stopped; a paused field, an alert or the result screen are menus.
#include <SDL.h>

#include <deque>
#include <string>
#include <vector>

#include "desktop/app/FocusRing.h"
#include "engine/base/Geometry.h"

class MainScene;

namespace embervale::desktop {

class DesktopControls {
  public:
    /// Seconds of one drag or flick, and how long a held direction waits before it repeats and
    /// then between moves: about seven columns a second, a pace a finger's drag easily reaches.
    static constexpr double kGestureSeconds = 0.1;
    static constexpr double kTapSeconds = 0.05;
    static constexpr double kRepeatDelay = 0.3;
    static constexpr double kRepeatInterval = 0.15;
    /// How far the finger travels up for the skill's flick (design units).
    static constexpr float kFlickTravel = 40;

    enum class Action {
        None,
        Left,
        Right,
        Up,
        Down,
        Primary,
        Press,
        Next,
        Previous,
        TabPrevious,
        TabNext,
        Pause,
        Back
    };

    /// Whose SDL event queue the controls read. A window starts SDL's video and events with
    /// SDL's own handlers, which turn SIGINT and SIGTERM into a quit event, so that the window
    /// closes as its close button would. A headless run has no window: the controls start a
    /// queue of their own, without those handlers (the headless driver has its own).
    enum class EventQueue { Window, OwnHeadless };
    explicit DesktopControls(EventQueue queue = EventQueue::OwnHeadless);
    ~DesktopControls();
    DesktopControls(const DesktopControls&) = delete;
    DesktopControls& operator=(const DesktopControls&) = delete;

    /// Keys, pad buttons and sticks, pads plugged in or out; true when the event was one of
    /// these (consumed). A mouse or finger press hides the ring (returns false).
    bool handleEvent(const SDL_Event& event);
    /// Headless: every SDL event queued so far (pushed by a script or a test) to handleEvent.
    void pollEvents();
    /// Plays the touches of key gestures due up to game time `until` and repeats held moves.
    void update(double until);
    /// One whole frame: the scene, the focus ring over it.
    void drawFrame(eng::Renderer& renderer, eng::Node* scene);
    /// The focus ring alone, over a frame already drawn (not while the keys steer the hero).
    void drawRing(eng::Renderer& renderer);

    FocusRing& ring() { return ring_; }
    /// What a key is for (modifiers included); Action::None for keys that mean nothing here.
    static Action actionForKey(SDL_Keycode key, Uint16 mod);
    static Action actionForPadButton(int button);

  private:
    struct TimedTouch {
        enum class Phase { Began, Moved, Ended } phase;
        double time;
        eng::Vec2 at;
    };
    struct Gesture {
        enum class Kind { Move, Flick, Tap } kind;
        int direction = 0;  // Move: -1 left, +1 right
        eng::Vec2 at;       // Tap: where
    };

    void press(Action action, bool repeated);
    void release(Action action);
    void queue(const Gesture& gesture);
    bool startNext(double now);
    void pressTab(int step);
    void pressPause();
    void tapCandidate(const FocusRing::Candidate& c);
    void stickMoved(int axis, int value);
    void openPad(int deviceIndex);
    void closePad(SDL_JoystickID id);
    // The battle when keys steer it now, with a point where a touch would reach its field.
    static MainScene* steerableBattle(eng::Vec2& start);

    FocusRing ring_;
    std::deque<Gesture> pending_;
    std::vector<TimedTouch> touches_;  // the gesture under way
    size_t nextTouch_ = 0;
    Gesture playing_{};
    Action held_ = Action::None;
    double nextRepeat_ = 0;
    int stickX_ = 0, stickY_ = 0;  // -1, 0, +1 per axis, after the dead zone
    std::string source_ = "key";   // what made the last gesture, for the trace
    std::vector<SDL_GameController*> pads_;
    bool ownEvents_ = false;
};

}  // namespace embervale::desktop
