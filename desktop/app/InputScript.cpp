#include "desktop/app/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/ui/EditBox.h"

namespace embervale::desktop {
namespace {

constexpr double kTapHold = 0.05;
constexpr double kDragDuration = 0.5;
constexpr double kSwipeDuration = 0.15;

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
    if (c.verb == "type") {
        // One word of text (no blanks; "#" starts a comment), typed into the edit box.
        if (!(in >> c.text) || (in >> word)) {
            error = "type takes one word of text";
            return false;
        }
        return true;
    }
    while (in >> word) {
        double v;
        if (!parseNumber(word, v)) {
            error = "'" + word + "' is not a number";
            return false;
        }
        c.args.push_back(v);
    }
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
        if (c.args.size() == s.maxArgs && s.maxArgs > s.minArgs && c.args.back() <= 0) {
            error = c.verb + " needs a duration above 0";
            return false;
        }
        return true;
    }
    error = c.verb.empty() ? "a command is missing after the time"
                           : "unknown command '" + c.verb + "' (tap, drag, swipe, back, type)";
    return false;
}

void expand(const Command& c, double step, std::vector<InputEvent>& out) {
    using T = InputEvent::Type;
    auto at = [](double t, T type, double x, double y) {
        return InputEvent{t, type, static_cast<float>(x), static_cast<float>(y)};
    };
    if (c.verb == "back") {
        out.push_back(at(c.time, T::Back, 0, 0));
        return;
    }
    if (c.verb == "type") {
        InputEvent typed = at(c.time, T::Text, 0, 0);
        typed.text = c.text;
        out.push_back(std::move(typed));
        return;
    }
    const auto& a = c.args;
    if (c.verb == "tap") {
        double hold = a.size() > 2 ? a[2] : kTapHold;
        out.push_back(at(c.time, T::Began, a[0], a[1]));
        out.push_back(at(c.time + hold, T::Ended, a[0], a[1]));
        return;
    }
    double duration = a.size() > 4 ? a[4] : (c.verb == "drag" ? kDragDuration : kSwipeDuration);
    out.push_back(at(c.time, T::Began, a[0], a[1]));
    int moves = std::max(1, static_cast<int>(std::ceil(duration / step - 1e-9)));
    for (int k = 1; k <= moves; ++k) {
        double f = static_cast<double>(k) / moves;
        out.push_back(at(c.time + duration * f, T::Moved, a[0] + (a[2] - a[0]) * f,
                         a[1] + (a[3] - a[1]) * f));
    }
    out.push_back(at(c.time + duration, T::Ended, a[2], a[3]));
}

double gestureEnd(const Command& c) {
    if (c.verb == "tap") return c.time + (c.args.size() > 2 ? c.args[2] : kTapHold);
    if (c.verb == "drag") return c.time + (c.args.size() > 4 ? c.args[4] : kDragDuration);
    return c.time + (c.args.size() > 4 ? c.args[4] : kSwipeDuration);
}

}  // namespace

InputScript InputScript::parse(const std::string& text, double step) {
    InputScript script;
    std::vector<Command> commands;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        if (raw.find_first_not_of(" \t\r") == std::string::npos) continue;
        Command c;
        std::string error;
        if (parseLine(raw, lineNo, c, error)) {
            commands.push_back(std::move(c));
        } else {
            script.errors_.push_back("line " + std::to_string(lineNo) + ": " + error);
        }
    }
    std::stable_sort(commands.begin(), commands.end(),
                     [](const Command& a, const Command& b) { return a.time < b.time; });
    const Command* previous = nullptr;
    for (const Command& c : commands) {
        if (c.verb != "back" && c.verb != "type") {
            if (previous && c.time < gestureEnd(*previous)) {
                script.errors_.push_back("line " + std::to_string(c.line) +
                                         ": starts before the gesture of line " +
                                         std::to_string(previous->line) +
                                         " has ended (there is one finger)");
                continue;
            }
            previous = &c;
        }
        expand(c, step > 0 ? step : 1.0 / 60.0, script.events_);
    }
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
    return script;
}

InputScript InputScript::load(const std::string& path, double step) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        InputScript script;
        script.errors_.push_back("cannot read the input script " + path);
        return script;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), step);
}

void InputScript::playUntil(double now, const std::function<void(const InputEvent&)>& sink) {
    while (next_ < events_.size() && events_[next_].time <= now + 1e-9) {
        sink(events_[next_++]);
    }
}

void InputScript::deliver(const InputEvent& e) {
    auto* director = eng::Director::getInstance();
    const eng::Vec2 at(e.x, e.y);
    switch (e.type) {
        case InputEvent::Type::Began: director->getTouchDispatcher()->touchBegan(at); break;
        case InputEvent::Type::Moved: director->getTouchDispatcher()->touchMoved(at); break;
        case InputEvent::Type::Ended: director->getTouchDispatcher()->touchEnded(at); break;
        case InputEvent::Type::Back: director->getKeypadDispatcher()->backClicked(); break;
        case InputEvent::Type::Text:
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
