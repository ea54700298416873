#pragma once
// Timed input for headless runs (--script FILE): one command per line, played against game time.
//
//   # comment; blank lines are ignored. Times are game seconds from the start, coordinates design
//   # units (x right, y up, the window is 320 x 568).
//   2.5  tap   160 300            finger down and up at (160, 300), held 0.05 s
//   2.5  tap   160 300 0.4        ... held 0.4 s
//   3.0  drag  160 100 160 300    down, moved every frame along the line, up; 0.5 s
//   3.0  drag  160 100 160 300 1  ... over 1 s
//   4.0  swipe 160 100 160 300    the same as drag but quick: 0.15 s unless a duration is given
//                                 (a duration must be finite, above 0 and no longer than the run)
//   5    back                     the device back key
//   6    type  AB12cd34           types the word into the edit box that has the keyboard
//   7    key   Left               a key pressed and let go 0.05 s later (SDL key names; Shift+,
//                                 Ctrl+, Alt+ in front for modifiers: Shift+Tab, Alt+Return)
//   7    key   Right 0.8          ... held 0.8 s
//   8    pad   a                  a gamepad button (SDL's names: a, b, start, dpleft,
//                                 leftshoulder, ...; stickleft/right/up/down push the left
//                                 stick), let go after 0.05 s or the given hold
//
// Keys and pad buttons arrive as SDL events pushed into the event queue, as a real keyboard's
// would, and go the way those go.
// There is one finger: a gesture may not start before the previous one has ended.
#include <SDL.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace embervale::desktop {

struct InputEvent {
    enum class Type { Began, Moved, Ended, Back, Text, KeyDown, KeyUp, PadDown, PadUp };
    double time = 0;
    Type type = Type::Back;
    float x = 0, y = 0;
    std::string text = {};  // Text: what is typed; keys and pad buttons: the name
    bool operator==(const InputEvent&) const = default;
};

class InputScript {
  public:
    /// The longest gesture any script may hold (a day); longer ones are refused.
    static constexpr double kMaxGestureSeconds = 86400;
    /// The largest script file read (16 MiB); a larger one is refused whole.
    static constexpr size_t kMaxBytes = size_t{16} << 20;
    /// Bad lines listed one by one; the rest are counted in one last error.
    static constexpr size_t kMostErrorsListed = 20;

    /// Parses a whole script (a UTF-8 byte-order mark before it is skipped). Every bad line is
    /// left out and reported in `errors` ("line 3: ...", the first kMostErrorsListed of them,
    /// then "... and N more bad lines"), among them gestures longer than `runSeconds` (the run
    /// could not use them; 0 = no run length known, then kMaxGestureSeconds). A gesture's moves,
    /// one `step` apart, are made as it plays, so a long gesture costs no memory.
    static InputScript parse(const std::string& text, double step = 1.0 / 60.0,
                             double runSeconds = 0);
    /// Reads and parses a regular file of at most kMaxBytes; anything else (a missing or
    /// unreadable file, a directory, a FIFO, a device, a larger file) is one error.
    static InputScript load(const std::string& path, double step = 1.0 / 60.0,
                            double runSeconds = 0);

    /// Every event of the script in order (tests and tools; a long drag makes many).
    std::vector<InputEvent> events() const;
    const std::vector<std::string>& errors() const { return errors_; }
    bool ok() const { return errors_.empty(); }

    /// Hands every event due at `now` (time <= now) that was not handed out yet, in order.
    void playUntil(double now, const std::function<void(const InputEvent&)>& sink);
    bool finished() const;
    /// Time of the last event, 0 for an empty script.
    double endTime() const;

    /// Hands one event to the Director's touch or keypad dispatcher; keys and pad buttons are
    /// pushed into SDL's event queue.
    static void deliver(const InputEvent& event);
    /// The SDL event a key or pad event stands for; false for other events or unknown names.
    static bool toSdlEvent(const InputEvent& event, SDL_Event& out);

  private:
    // One accepted command: an instant one (the back key, typed text) or a finger gesture
    // whose `moves` moves are spread evenly over its duration.
    struct Gesture {
        double time = 0;
        bool instant = false;
        InputEvent::Type kind = InputEvent::Type::Back;  // instant ones: Back, Text, keys, pad
        std::string text;                                // Text: what is typed
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        double duration = 0;
        long moves = 0;
        size_t order = 0;  // place among all commands sorted by time (ties keep file order)
    };
    // Where playback stands: the gesture and how many of its events were handed out
    // (0 none, 1 the touch down, 1 + k after k moves, then the touch up).
    struct Cursor {
        size_t gesture = 0;
        long sent = 0;
    };

    void addError(std::string message);
    static long eventCount(const Gesture& g);
    static InputEvent eventOf(const Gesture& g, long index);
    // The next event of one track and its command's order, or false when the track is done.
    static bool peek(const std::vector<Gesture>& track, const Cursor& at, InputEvent& out,
                     size_t& order);
    static void advance(const std::vector<Gesture>& track, Cursor& at);
    // Hands the events up to `until` from both tracks, merged in time order.
    template <class Sink>
    void play(Cursor& finger, Cursor& instant, double until, Sink&& sink) const;

    std::vector<Gesture> fingers_;   // sorted, never overlapping
    std::vector<Gesture> instants_;  // back keys, typed text, keys and pad buttons, sorted
    Cursor finger_, instant_;
    std::vector<std::string> errors_;
    size_t errorCount_ = 0;
};

}  // namespace embervale::desktop
