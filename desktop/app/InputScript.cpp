/*
 * Turns a text script of timed commands into input events and hands them out against the game
 * clock. Loading a script checks each line, sorts the good ones by time and files them in two
 * tracks, one for finger gestures and one for instant events, while bad lines become error texts.
 * Playback keeps a cursor per track, merges the two by time and works out an event only when it is
 * looked at, so a long drag is stored as one record. runHeadless refuses a script with errors,
 * then plays it up to the end of the coming frame before it polls SDL, so pushed keys and buttons
 * are already queued by then.
 */
#include "desktop/app/InputScript.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/ui/EditBox.h"

namespace embervale::desktop {
namespace {

// Defaults in seconds for commands that give no duration or hold of their own.
constexpr double kTapHold = 0.05;
constexpr double kDragDuration = 0.5;
constexpr double kSwipeDuration = 0.15;
constexpr double kKeyHold = 0.05;

// Pad "buttons" that are pushes of the left stick: axis and direction.
struct StickPush {
    const char* name;
    SDL_GameControllerAxis axis;
    // Sent while the stick is pushed; toSdlEvent sends 0 when it is let go.
    Sint16 value;
};
constexpr StickPush kStickPushes[] = {{"stickleft", SDL_CONTROLLER_AXIS_LEFTX, -32767},
                                      {"stickright", SDL_CONTROLLER_AXIS_LEFTX, 32767},
                                      {"stickup", SDL_CONTROLLER_AXIS_LEFTY, -32767},
                                      {"stickdown", SDL_CONTROLLER_AXIS_LEFTY, 32767}};

// "Shift+Tab" into the key and its modifiers; false for a name SDL does not know.
bool parseKeyName(const std::string& name, SDL_Keycode& key, Uint16& mod) {
    static const std::pair<const char*, Uint16> kModifiers[] = {
        {"shift+", KMOD_LSHIFT}, {"ctrl+", KMOD_LCTRL}, {"alt+", KMOD_LALT}};
    std::string rest = name;
    mod = KMOD_NONE;
    // Prefixes are stripped until a whole pass finds none, so their order does not matter.
    // "Ctrl+Shift+Tab" loses "Ctrl+" in the first pass and "Shift+" in the second, which leaves
    // "Tab" with both bits set.
    for (bool found = true; found;) {
        found = false;
        for (const auto& [prefix, bit] : kModifiers) {
            const size_t n = strlen(prefix);
            // The size test leaves at least one character for the key name, so a bare "shift+" is
            // not cut down to nothing.
            if (rest.size() > n && SDL_strncasecmp(rest.c_str(), prefix, n) == 0) {
                mod = static_cast<Uint16>(mod | bit);
                rest.erase(0, n);
                found = true;
            }
        }
    }
    key = SDL_GetKeyFromName(rest.c_str());
    return key != SDLK_UNKNOWN;
}

// The stick names are this program's own and SDL has no button for them, so they are looked up
// before SDL is asked. toSdlEvent searches in the same order.
bool knownPadName(const std::string& name) {
    for (const StickPush& s : kStickPushes) {
        if (name == s.name) return true;
    }
    return SDL_GameControllerGetButtonFromString(name.c_str()) != SDL_CONTROLLER_BUTTON_INVALID;
}

// One line as read, before parse makes gestures of it. `args` holds the coordinates and perhaps a
// duration for finger commands, but just the hold for "key" and "pad", whose name goes into
// `text`.
struct Command {
    int line = 0;
    double time = 0;
    std::string verb;
    std::vector<double> args;
    std::string text;  // what "type" types
};

bool parseNumber(const std::string& word, double& out) {
    std::istringstream in(word);
    in >> out;
    // Reaching the end of the word is part of the test: "1.5x" reads as 1.5 but leaves the "x"
    // behind, so it is refused.
    return !in.fail() && in.eof() && std::isfinite(out);
}

// One line into a command; false with `error` set when it is malformed.
bool parseLine(const std::string& raw, int lineNo, Command& c, std::string& error) {
    std::istringstream in(raw);
    std::string timeWord;
    in >> timeWord >> c.verb;
    c.line = lineNo;
    if (!parseNumber(timeWord, c.time) || c.time < 0) {
        error = "'" + timeWord + "' is not a time (seconds, 0 or more)";
        return false;
    }
    std::string word;
    if (c.verb == "key" || c.verb == "pad") {
        // A name, then how long it is held (optional).
        if (!(in >> c.text)) {
            error = c.verb + " takes a name" +
                    (c.verb == "key" ? " (Left, Return, Shift+Tab, ...)"
                                     : " (a, b, start, dpleft, ...)");
            return false;
        }
        SDL_Keycode key;
        Uint16 mod;
        // The key and modifiers found here are thrown away. The gesture keeps the name and
        // toSdlEvent looks it up again, so this check reports a bad name before the run instead of
        // during it.
        if (c.verb == "key" ? !parseKeyName(c.text, key, mod) : !knownPadName(c.text)) {
            error = "'" + c.text + "' is not a " + (c.verb == "key" ? "key name" : "pad button");
            return false;
        }
        double hold = kKeyHold;
        if (in >> word) {
            if (!parseNumber(word, hold) || hold <= 0) {
                error = c.verb + " needs a hold above 0 seconds, not '" + word + "'";
                return false;
            }
            if (in >> word) {
                error = c.verb + " takes a name and at most a hold";
                return false;
            }
        }
        // Pushed even when it is the default, because parse reads args[0] for keys and pad buttons
        // without checking the size.
        c.args.push_back(hold);
        return true;
    }
    if (c.verb == "type") {
        // One word of text (no blanks; "#" starts a comment), typed into the edit box.
        if (!(in >> c.text) || (in >> word)) {
            error = "type takes one word of text";
            return false;
        }
        return true;
    }
    // Numbers are read before the verb is looked up, so "5 jump high" is reported as a bad number,
    // not as an unknown command.
    while (in >> word) {
        double v;
        if (!parseNumber(word, v)) {
            error = "'" + word + "' is not a number";
            return false;
        }
        c.args.push_back(v);
    }
    // Where maxArgs is above minArgs, the one extra number is the duration.
    struct Shape {
        const char* verb;
        size_t minArgs, maxArgs;
    };
    static const Shape kShapes[] = {{"tap", 2, 3}, {"drag", 4, 5}, {"swipe", 4, 5}, {"back", 0, 0}};
    for (const Shape& s : kShapes) {
        if (c.verb != s.verb) continue;
        if (c.args.size() < s.minArgs || c.args.size() > s.maxArgs) {
            error = c.verb + " takes " + std::to_string(s.minArgs) +
                    (s.maxArgs != s.minArgs ? " or " + std::to_string(s.maxArgs) : "") +
                    " numbers, not " + std::to_string(c.args.size());
            return false;
        }
        // The last number is a duration only when the optional place is filled. For "back" both
        // limits are 0, and the second test stops the check before args.back() is called on an
        // empty vector.
        if (c.args.size() == s.maxArgs && s.maxArgs > s.minArgs && c.args.back() <= 0) {
            error = c.verb + " needs a duration above 0";
            return false;
        }
        return true;
    }
    error = c.verb.empty()
                ? "a command is missing after the time"
                : "unknown command '" + c.verb + "' (tap, drag, swipe, back, type, key, pad)";
    return false;
}

// Verbs that become single events instead of a finger gesture. parse asks this before it calls
// gestureDuration, which would take any verb it does not know for a swipe.
bool isInstant(const std::string& verb) {
    return verb == "back" || verb == "type" || verb == "key" || verb == "pad";
}

double gestureDuration(const Command& c) {
    if (c.verb == "tap") return c.args.size() > 2 ? c.args[2] : kTapHold;
    if (c.verb == "drag") return c.args.size() > 4 ? c.args[4] : kDragDuration;
    return c.args.size() > 4 ? c.args[4] : kSwipeDuration;
}

}  // namespace

void InputScript::addError(std::string message) {
    // A script of garbage (a binary file, a million bad lines) would bury the log: the first
    // errors say what is wrong, a count says how much.
    if (++errorCount_ <= kMostErrorsListed) {
        errors_.push_back(std::move(message));
        return;
    }
    const std::string more =
        "... and " + std::to_string(errorCount_ - kMostErrorsListed) + " more bad lines";
    // The list stops at kMostErrorsListed texts plus one count line, which is rewritten for each
    // further error. With 23 bad lines, entry 21 ends up as "... and 3 more bad lines".
    if (errors_.size() > kMostErrorsListed) {
        errors_.back() = more;
    } else {
        errors_.push_back(more);
    }
}

InputScript InputScript::parse(const std::string& whole, double step, double runSeconds) {
    InputScript script;
    // A byte-order mark, as some editors write at the start of a UTF-8 file, is not a command.
    std::string_view text(whole);
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // Written as !(step > 0) so that NaN is caught too. The step divides the duration further down
    // and must be a positive number.
    if (!(step > 0) || !std::isfinite(step)) step = 1.0 / 60.0;
    // The limit is the run's length when one is known, but never above a day: a run of 10 s allows
    // 10 s, a run length of 0 allows 86400 s.
    const double longest = runSeconds > 0 && std::isfinite(runSeconds)
                               ? std::min(runSeconds, kMaxGestureSeconds)
                               : kMaxGestureSeconds;
    // All lines are collected first, because the overlap check needs them in time order and the
    // file may list them in any order.
    std::vector<Command> commands;
    int lineNo = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string raw(text.substr(at, end - at));
        // After a last line without a newline this lands past the end of the text, which ends the
        // loop.
        at = end + 1;
        ++lineNo;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        // Counting "\r" as blank lets empty lines of a file with Windows line ends pass as empty.
        if (raw.find_first_not_of(" \t\r") == std::string::npos) continue;
        Command c;
        std::string error;
        // The length is checked only on a line that parsed, since gestureDuration relies on the
        // argument counts parseLine has verified.
        if (parseLine(raw, lineNo, c, error) && !isInstant(c.verb) &&
            gestureDuration(c) > longest) {
            char limit[64];
            snprintf(limit, sizeof limit, "%g", longest);
            error = c.verb + " lasts longer than the run can use (" + limit + " s at most)";
        }
        if (error.empty()) {
            commands.push_back(std::move(c));
        } else {
            script.addError("line " + std::to_string(lineNo) + ": " + error);
        }
    }
    // The sort must be stable: commands with equal times keep their file order, and the index
    // after sorting becomes the `order` that settles ties in play.
    std::stable_sort(commands.begin(), commands.end(),
                     [](const Command& a, const Command& b) { return a.time < b.time; });
    // The last finger gesture that was accepted. A refused one does not count: after a 0.5 s drag
    // at 3.0, a tap at 3.2 is refused, and a tap at 3.5 is still measured against the drag and
    // accepted.
    const Command* previous = nullptr;
    for (size_t i = 0; i < commands.size(); ++i) {
        const Command& c = commands[i];
        Gesture g;
        g.time = c.time;
        g.order = i;
        if (c.verb == "key" || c.verb == "pad") {
            // Pressed now, let go after the hold: two instants.
            g.instant = true;
            g.text = c.text;
            g.kind = c.verb == "key" ? InputEvent::Type::KeyDown : InputEvent::Type::PadDown;
            script.instants_.push_back(g);
            g.time = c.time + c.args[0];
            g.kind = c.verb == "key" ? InputEvent::Type::KeyUp : InputEvent::Type::PadUp;
            script.instants_.push_back(std::move(g));
            continue;
        }
        if (c.verb == "back" || c.verb == "type") {
            g.instant = true;
            g.kind = c.verb == "back" ? InputEvent::Type::Back : InputEvent::Type::Text;
            g.text = c.text;
            script.instants_.push_back(std::move(g));
            continue;
        }
        if (previous && c.time < previous->time + gestureDuration(*previous)) {
            script.addError("line " + std::to_string(c.line) +
                            ": starts before the gesture of line " +
                            std::to_string(previous->line) + " has ended (there is one finger)");
            continue;
        }
        previous = &c;
        const auto& a = c.args;
        // Start and end are the same point at first, so a tap, which has no moves, lifts where it
        // went down.
        g.x0 = g.x1 = a[0];
        g.y0 = g.y1 = a[1];
        g.duration = gestureDuration(c);
        // A drag of 0.5 s at a step of 1/60 s gets 30 moves. The 1e-9 keeps a quotient that
        // rounding left just above 30 from becoming 31, and even the shortest drag gets one move.
        if (c.verb != "tap") {
            g.x1 = a[2];
            g.y1 = a[3];
            // Bounded by the duration limit: at most a day of frames.
            g.moves = std::max(1L, static_cast<long>(std::ceil(g.duration / step - 1e-9)));
        }
        script.fingers_.push_back(g);
    }
    // Let-goes come after their presses, not in command order.
    std::stable_sort(script.instants_.begin(), script.instants_.end(),
                     [](const Gesture& a, const Gesture& b) { return a.time < b.time; });
    return script;
}

InputScript InputScript::load(const std::string& path, double step, double runSeconds) {
    InputScript script;
    // Only a regular file of a sane size is read: a FIFO with no writer would block the start,
    // a device such as /dev/zero would never end.
    std::string why;
    auto text = eng::FileUtils::readFileAtMost(path, kMaxBytes, &why);
    if (!text) {
        // errno is looked at straight after the failed read, before building the message can
        // change it.
        const bool directory = errno == EISDIR;
        script.addError("the input script " + path + " " + why + (directory ? ", not a file" : ""));
        return script;
    }
    return parse(*text, step, runSeconds);
}

// A finger gesture has its moves plus the touch down and the touch up: 2 events for a tap, 32 for
// a drag of 30 moves.
long InputScript::eventCount(const Gesture& g) { return g.instant ? 1 : g.moves + 2; }

// Works out one event from its index: 0 is the touch down, 1 to `moves` are the moves, and the
// next is the touch up. For a drag from (160, 100) to (160, 300) over 0.5 s with 30 moves, index
// 15 is at (160, 200), 0.25 s after the start. The last move already reaches the end point, at the
// same time as the touch up.
InputEvent InputScript::eventOf(const Gesture& g, long index) {
    using T = InputEvent::Type;
    auto at = [](double t, T type, double x, double y) {
        return InputEvent{t, type, static_cast<float>(x), static_cast<float>(y)};
    };
    if (g.instant) {
        InputEvent e = at(g.time, g.kind, 0, 0);
        e.text = g.text;
        return e;
    }
    if (index == 0) return at(g.time, T::Began, g.x0, g.y0);
    if (index > g.moves) return at(g.time + g.duration, T::Ended, g.x1, g.y1);
    const double f = static_cast<double>(index) / static_cast<double>(g.moves);
    return at(g.time + g.duration * f, T::Moved, g.x0 + (g.x1 - g.x0) * f,
              g.y0 + (g.y1 - g.y0) * f);
}

bool InputScript::peek(const std::vector<Gesture>& track, const Cursor& at, InputEvent& out,
                       size_t& order) {
    if (at.gesture >= track.size()) return false;
    out = eventOf(track[at.gesture], at.sent);
    order = track[at.gesture].order;
    return true;
}

// Call it only after peek has returned true for the same cursor, because the track is indexed here
// without a bounds check.
void InputScript::advance(const std::vector<Gesture>& track, Cursor& at) {
    if (++at.sent >= eventCount(track[at.gesture])) {
        ++at.gesture;
        at.sent = 0;
    }
}

// The cursors come from the caller, so events() can run through the script with its own pair
// without disturbing the playback that playUntil keeps in the members.
template <class Sink>
void InputScript::play(Cursor& finger, Cursor& instant, double until, Sink&& sink) const {
    for (;;) {
        InputEvent f, b;
        size_t fOrder = 0, bOrder = 0;
        const bool hasFinger = peek(fingers_, finger, f, fOrder);
        const bool hasBack = peek(instants_, instant, b, bOrder);
        // The earlier event first; at the same time, the one whose line comes first in time.
        const bool backFirst =
            hasBack && (!hasFinger || b.time < f.time || (b.time == f.time && bOrder < fOrder));
        if (!hasFinger && !hasBack) return;
        const InputEvent& next = backFirst ? b : f;
        // The small allowance hands out an event that rounding put a hair after `until`. A later
        // event stays at its cursor and is looked at again in the next call.
        if (next.time > until + 1e-9) return;
        // `next` refers to a local copy, so the cursor can move on before the sink gets the event.
        if (backFirst) {
            advance(instants_, instant);
        } else {
            advance(fingers_, finger);
        }
        sink(next);
    }
}

std::vector<InputEvent> InputScript::events() const {
    std::vector<InputEvent> all;
    Cursor finger, instant;
    // With no time limit, play returns only when both tracks are used up.
    play(finger, instant, std::numeric_limits<double>::infinity(),
         [&all](const InputEvent& e) { all.push_back(e); });
    return all;
}

void InputScript::playUntil(double now, const std::function<void(const InputEvent&)>& sink) {
    play(finger_, instant_, now, sink);
}

bool InputScript::finished() const {
    return finger_.gesture >= fingers_.size() && instant_.gesture >= instants_.size();
}

// Finger gestures are sorted and do not overlap, so the last one also ends last. For keys and pad
// buttons the let-go is an instant of its own and is covered by the last entry of that track.
double InputScript::endTime() const {
    double end = 0;
    if (!fingers_.empty()) end = fingers_.back().time + fingers_.back().duration;
    if (!instants_.empty()) end = std::max(end, instants_.back().time);
    return end;
}

bool InputScript::toSdlEvent(const InputEvent& e, SDL_Event& out) {
    // Fields that are not set below, such as the scancode or the controller's id, stay 0.
    SDL_zero(out);
    using T = InputEvent::Type;
    if (e.type == T::KeyDown || e.type == T::KeyUp) {
        SDL_Keycode key;
        Uint16 mod;
        if (!parseKeyName(e.text, key, mod)) return false;
        const bool down = e.type == T::KeyDown;
        out.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        out.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        out.key.keysym.sym = key;
        out.key.keysym.mod = mod;
        return true;
    }
    if (e.type != T::PadDown && e.type != T::PadUp) return false;
    const bool down = e.type == T::PadDown;
    // A stick push has no button code, so it goes out as axis motion and must be matched before
    // the button lookup, which would reject its name.
    for (const StickPush& s : kStickPushes) {
        if (e.text != s.name) continue;
        out.type = SDL_CONTROLLERAXISMOTION;
        out.caxis.axis = static_cast<Uint8>(s.axis);
        out.caxis.value = down ? s.value : 0;
        return true;
    }
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(e.text.c_str());
    if (button == SDL_CONTROLLER_BUTTON_INVALID) return false;
    out.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    out.cbutton.button = static_cast<Uint8>(button);
    out.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return true;
}

void InputScript::deliver(const InputEvent& e) {
    auto* director = eng::Director::getInstance();
    const eng::Vec2 at(e.x, e.y);
    switch (e.type) {
        case InputEvent::Type::Began:
            director->getTouchDispatcher()->touchBegan(at);
            break;
        case InputEvent::Type::Moved:
            director->getTouchDispatcher()->touchMoved(at);
            break;
        case InputEvent::Type::Ended:
            director->getTouchDispatcher()->touchEnded(at);
            break;
        case InputEvent::Type::Back:
            director->getKeypadDispatcher()->backClicked();
            break;
        case InputEvent::Type::KeyDown:
        case InputEvent::Type::KeyUp:
        case InputEvent::Type::PadDown:
        case InputEvent::Type::PadUp: {
            SDL_Event sdl;
            // SDL copies the event into its queue, so a local variable is enough. A negative
            // result means an error; an event that a filter dropped returns 0 and is not logged.
            if (toSdlEvent(e, sdl) && SDL_PushEvent(&sdl) < 0) {
                ENG_LOGW("script: the %s event for \"%s\" could not be queued: %s",
                         e.type == InputEvent::Type::KeyDown || e.type == InputEvent::Type::KeyUp
                             ? "key"
                             : "pad",
                         e.text.c_str(), SDL_GetError());
            }
            break;
        }
        case InputEvent::Type::Text:
            // Text goes straight to the edit box being edited, not through SDL's queue. With no
            // such box the word is dropped with a warning and the run goes on.
            if (eng::EditBox* box = eng::EditBox::getEditingBox()) {
                box->insertText(e.text);
            } else {
                ENG_LOGW("script: no edit box has the keyboard to type \"%s\" into",
                         e.text.c_str());
            }
            break;
    }
}

}  // namespace embervale::desktop
