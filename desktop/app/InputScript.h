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
//   5    back                     the device back key
//   6    type  AB12cd34           types the word into the edit box that has the keyboard
//
// There is one finger: a gesture may not start before the previous one has ended.
#include <functional>
#include <string>
#include <vector>

namespace embervale::desktop {

struct InputEvent {
    enum class Type { Began, Moved, Ended, Back, Text };
    double time = 0;
    Type type = Type::Back;
    float x = 0, y = 0;
    std::string text = {};  // Text: what is typed
    bool operator==(const InputEvent&) const = default;
};

class InputScript {
public:
    /// Parses a whole script. Every bad line is reported in `errors` ("line 3: ...") and left
    /// out. Gestures are expanded into touch events, moves one `step` apart.
    static InputScript parse(const std::string& text, double step = 1.0 / 60.0);
    /// Reads and parses a file; an unreadable file is one error.
    static InputScript load(const std::string& path, double step = 1.0 / 60.0);

    const std::vector<InputEvent>& events() const { return events_; }
    const std::vector<std::string>& errors() const { return errors_; }
    bool ok() const { return errors_.empty(); }

    /// Hands every event due at `now` (time <= now) that was not handed out yet, in order.
    void playUntil(double now, const std::function<void(const InputEvent&)>& sink);
    bool finished() const { return next_ >= events_.size(); }
    /// Time of the last event, 0 for an empty script.
    double endTime() const { return events_.empty() ? 0 : events_.back().time; }

    /// Hands one event to the Director's touch or keypad dispatcher.
    static void deliver(const InputEvent& event);

private:
    std::vector<InputEvent> events_;
    std::vector<std::string> errors_;
    size_t next_ = 0;
};

}  // namespace embervale::desktop
