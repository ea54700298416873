/*
 * Plays keyboard and game controller input as finger gestures, so the game's touch handling serves
 * them too. handleEvent() maps an event to an Action, and press() either queues a move or flick
 * for a running battle or steers the focus ring and queues a tap on its button. update() has to
 * run regularly: it repeats a held direction, takes waiting gestures through startNext() and sends
 * their timed touches to the dispatcher. One gesture plays at a time, and each finished one is
 * written to the run trace. Back skips all this and goes straight to the keypad dispatcher.
 */
#include "desktop/app/DesktopControls.h"

#include <algorithm>
#include <cmath>

#include "app/GameController.h"
#include "app/RunTrace.h"
#include "battle/MainScene.h"
#include "battle/Player.h"
#include "engine/base/Log.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/NodeCast.h"
#include "engine/ui/EditBox.h"
#include "menu/MenuScene.h"
#include "menu/TabBtn.h"

namespace embervale::desktop {
namespace {

constexpr float kColumnWidth = 44;  // the field's seven columns, centres 28 to 292
constexpr float kFirstColumn = 28;
constexpr int kColumns = 7;
constexpr int kGestureMoves = 6;     // moves of a drag or flick, one a frame at 60 Hz
constexpr int kStickPress = 16000;   // the stick counts as pushed beyond this...
// The gap between the two thresholds keeps a stick that trembles around one value from pressing
// and releasing over and over.
constexpr int kStickRelease = 8000;  // ...and as let go below this
constexpr size_t kMaxPending = 2;    // gestures waiting behind the one under way

eng::TouchDispatcher* touches() { return eng::Director::getInstance()->getTouchDispatcher(); }
// Key repeats and gesture start times are read from this clock, so the `until` given to update()
// must be on it too.
double now() { return eng::Director::getInstance()->getTotalTime(); }

// Where a drag or flick may start: the lower middle of the field first, away from the HUD.
const eng::Vec2 kFieldPoints[] = {{160, 200}, {160, 300}, {80, 250}, {240, 250}, {160, 120}};

// These are the actions that press() remembers as held and update() repeats.
bool isDirection(DesktopControls::Action a) {
    using A = DesktopControls::Action;
    return a == A::Left || a == A::Right || a == A::Up || a == A::Down;
}

}  // namespace

// The event subsystem is started only when asked for and not yet running; `ownEvents_` records
// that this object must also stop it. The hint has to be set before the start, because SDL
// installs its signal handlers then and would turn Ctrl+C into a quit event.
DesktopControls::DesktopControls(EventQueue queue) {
    if (queue == EventQueue::OwnHeadless && SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ownEvents_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
        if (!ownEvents_) ENG_LOGW("input: SDL's event queue did not start: %s", SDL_GetError());
    }
}

// The pads are closed while SDL's events are still up. An event subsystem that someone else
// started is left running.
DesktopControls::~DesktopControls() {
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    if (ownEvents_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

DesktopControls::Action DesktopControls::actionForKey(SDL_Keycode key, Uint16 mod) {
    switch (key) {
        case SDLK_LEFT:
        case SDLK_a:
            return Action::Left;
        case SDLK_RIGHT:
        case SDLK_d:
            return Action::Right;
        case SDLK_UP:
        case SDLK_w:
            return Action::Up;
        case SDLK_DOWN:
        case SDLK_s:
            return Action::Down;
        case SDLK_SPACE:
            return Action::Primary;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // Alt+Enter belongs to the window (full screen).
            return (mod & KMOD_ALT) ? Action::None : Action::Press;
        case SDLK_TAB:
            return (mod & KMOD_SHIFT) ? Action::Previous : Action::Next;
        case SDLK_q:
            return Action::TabPrevious;
        case SDLK_e:
            return Action::TabNext;
        case SDLK_p:
            return Action::Pause;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Action::Back;
        default:
            return Action::None;
    }
}

DesktopControls::Action DesktopControls::actionForPadButton(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return Action::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return Action::Right;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return Action::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return Action::Down;
        case SDL_CONTROLLER_BUTTON_A:
            return Action::Primary;
        case SDL_CONTROLLER_BUTTON_B:
            return Action::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return Action::Pause;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return Action::TabPrevious;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return Action::TabNext;
        default:
            return Action::None;
    }
}

// True means the event is used up; false leaves it to the caller. Unmapped keys return false,
// while unmapped pad buttons are still consumed.
bool DesktopControls::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // While an edit box has the keyboard, keys are typing.
            if (eng::EditBox::getEditingBox()) return false;
            const Action a = actionForKey(e.key.keysym.sym, e.key.keysym.mod);
            if (a == Action::None) return false;
            source_ = "key";
            if (e.type == SDL_KEYUP) {
                release(a);
            } else if (!e.key.repeat) {  // held keys repeat at our own pace
                press(a, false);
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const Action a = actionForPadButton(e.cbutton.button);
            if (a == Action::None) return true;
            source_ = "pad";
            if (e.type == SDL_CONTROLLERBUTTONDOWN) {
                press(a, false);
            } else {
                release(a);
            }
            return true;
        }
        case SDL_CONTROLLERAXISMOTION:
            source_ = "pad";
            stickMoved(e.caxis.axis, e.caxis.value);
            return true;
        case SDL_CONTROLLERDEVICEADDED:
            // SDL puts a device index into `which` when a pad is added but an instance id when it
            // is removed, so the two calls take different kinds of number.
            openPad(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            closePad(e.cdevice.which);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_FINGERDOWN:
            // The pointer takes over from the ring, and the event is passed on so that the click
            // or touch itself still counts.
            ring_.setShown(false);
            return false;
        default:
            return false;
    }
}

void DesktopControls::drawFrame(eng::Renderer& renderer, eng::Node* scene) {
    renderer.beginFrame();
    if (scene) scene->visit(renderer, eng::AffineTransform());
    // Drawn after the scene so that the ring lies on top of it.
    drawRing(renderer);
    renderer.endFrame();
}

void DesktopControls::drawRing(eng::Renderer& renderer) {
    // While the keys steer the hero there is no button to point at.
    eng::Vec2 unused;
    if (!steerableBattle(unused)) ring_.draw(renderer);
}

void DesktopControls::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
}

void DesktopControls::openPad(int deviceIndex) {
    // A pad can only be opened while SDL's game controller subsystem is running.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        ENG_LOGW("input: cannot open the game controller %d: %s", deviceIndex, SDL_GetError());
        return;
    }
    pads_.push_back(pad);
    ENG_LOGI("input: game controller \"%s\" connected", SDL_GameControllerName(pad));
}

void DesktopControls::closePad(SDL_JoystickID id) {
    for (auto it = pads_.begin(); it != pads_.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != id) continue;
        ENG_LOGI("input: game controller \"%s\" disconnected", SDL_GameControllerName(*it));
        SDL_GameControllerClose(*it);
        // Erasing invalidates the iterator, so the loop must be left from here.
        pads_.erase(it);
        // A direction held on the pad that left is let go.
        stickX_ = stickY_ = 0;
        held_ = Action::None;
        return;
    }
}

// Turns an axis into presses with a state of -1, 0 or 1 for each direction. A value of 17000
// presses, falling to 12000 changes nothing, and 7000 releases. Axes other than the left stick's
// are ignored.
void DesktopControls::stickMoved(int axis, int value) {
    int* state = axis == SDL_CONTROLLER_AXIS_LEFTX   ? &stickX_
                 : axis == SDL_CONTROLLER_AXIS_LEFTY ? &stickY_
                                                     : nullptr;
    if (!state) return;
    const Action negative = axis == SDL_CONTROLLER_AXIS_LEFTX ? Action::Left : Action::Up;
    const Action positive = axis == SDL_CONTROLLER_AXIS_LEFTX ? Action::Right : Action::Down;
    int next = *state;
    if (value <= -kStickPress) {
        next = -1;
    } else if (value >= kStickPress) {
        next = 1;
    } else if (std::abs(value) < kStickRelease) {
        next = 0;
    }
    if (next == *state) return;
    // A swing from one side straight to the other has no stop at 0, so the old direction is
    // released and the new one pressed in the same call.
    if (*state != 0) release(*state < 0 ? negative : positive);
    *state = next;
    if (next != 0) press(next < 0 ? negative : positive, false);
}

// Returns the battle only if it is running, has a player and would itself receive a touch at one
// of the field points. Something that covers all of those points makes this null, and the keys
// then steer the ring. `start` is written only on success.
MainScene* DesktopControls::steerableBattle(eng::Vec2& start) {
    auto* battle = eng::nodeCast<MainScene>(GameController::sharedInstance()->getRunningScene());
    if (!battle || battle->getisGameStop() || !battle->getplayer()) return nullptr;
    const eng::TouchDelegate* field = battle;
    for (const eng::Vec2& p : kFieldPoints) {
        if (touches()->targetAt(p) == field) {
            start = p;
            return battle;
        }
    }
    return nullptr;
}

// `repeated` is false for a real press and true when update() repeats a held direction. The
// direction pressed last is the one that repeats.
void DesktopControls::press(Action a, bool repeated) {
    if (isDirection(a) && !repeated) {
        held_ = a;
        nextRepeat_ = now() + kRepeatDelay;
    }
    if (a == Action::Back) {
        if (!repeated) eng::Director::getInstance()->getKeypadDispatcher()->backClicked();
        return;
    }
    // Has to be read before the ring is switched on, or the first-key rule below would never
    // apply.
    const bool wasShown = ring_.isShown();
    ring_.setShown(true);
    eng::Vec2 start;
    if (steerableBattle(start)) {
        switch (a) {
            case Action::Left:
            case Action::Right:
                // Moves go on while the key is held; flicks and the pause button need a new press
                // each time.
                queue({Gesture::Kind::Move, a == Action::Left ? -1 : 1, {}});
                break;
            case Action::Up:
            case Action::Primary:
                if (!repeated) queue({Gesture::Kind::Flick, 0, {}});
                break;
            case Action::Pause:
                if (!repeated) pressPause();
                break;
            default:
                break;
        }
        return;
    }
    if (!wasShown) {
        // The first key after the mouse shows where the ring is (on the newest dialog's button
        // when one opened meanwhile); it moves from the second on.
        ring_.refresh();
        // Only the navigation keys stop here. A first Primary or Press goes on and taps the button
        // the ring has just settled on.
        if (isDirection(a) || a == Action::Next || a == Action::Previous) return;
    }
    using D = FocusRing::Direction;
    switch (a) {
        case Action::Left:
            ring_.move(D::Left);
            break;
        case Action::Right:
            ring_.move(D::Right);
            break;
        case Action::Up:
            ring_.move(D::Up);
            break;
        case Action::Down:
            ring_.move(D::Down);
            break;
        case Action::Next:
            ring_.cycle(1);
            break;
        case Action::Previous:
            ring_.cycle(-1);
            break;
        case Action::TabPrevious:
            pressTab(-1);
            break;
        case Action::TabNext:
            pressTab(1);
            break;
        case Action::Primary:
        case Action::Press: {
            FocusRing::Candidate c;
            if (ring_.current(c)) tapCandidate(c);
            break;
        }
        default:
            break;
    }
}

void DesktopControls::release(Action a) {
    // Only the direction that is repeating can end the repeat. With Left held, then Right pressed,
    // letting go of Left leaves Right repeating.
    if (held_ == a) held_ = Action::None;
}

void DesktopControls::tapCandidate(const FocusRing::Candidate& c) {
    queue({Gesture::Kind::Tap, 0, c.centre()});
}

// Pausing is a tap on the first button found under the battle's menu node, so it takes the same
// path as a finger. With no button there, nothing is queued.
void DesktopControls::pressPause() {
    auto* battle = eng::nodeCast<MainScene>(GameController::sharedInstance()->getRunningScene());
    eng::Node* menu = battle ? battle->getChildByTag(MainScene::kTagMenu) : nullptr;
    const auto buttons = FocusRing::candidatesUnder(menu);
    if (!buttons.empty()) tapCandidate(buttons.front());
}

// Walks from the current tab in the direction of `step` to the first one that can be pressed. From
// the second tab with step 1 and the third disabled, the fourth is tapped. The walk ends at either
// edge without wrapping round.
void DesktopControls::pressTab(int step) {
    auto* hub = eng::nodeCast<MenuScene>(GameController::sharedInstance()->getRunningScene());
    eng::Node* bar = hub ? hub->getChildByTag(MenuScene::kTagTabMenu) : nullptr;
    if (!bar) return;
    std::vector<TabBtn*> tabs;
    for (const auto& child : bar->getChildren()) {
        if (auto* tab = dynamic_cast<TabBtn*>(child.get())) tabs.push_back(tab);
    }
    // Child order need not be screen order; sorting by x makes a step of 1 mean one tab to the
    // right.
    std::sort(tabs.begin(), tabs.end(),
              [](TabBtn* a, TabBtn* b) { return a->getPositionX() < b->getPositionX(); });
    // The settings screens all belong to the settings tab.
    const int state =
        std::min(static_cast<int>(hub->getLayerState()), static_cast<int>(kTabBtnSetting));
    auto at = std::find_if(tabs.begin(), tabs.end(), [&](TabBtn* t) {
        return static_cast<int>(t->getTabBtnIndex()) == state;
    });
    if (at == tabs.end()) return;
    const auto reachable = FocusRing::candidatesUnder(bar);
    // The index is signed so that stepping left from the first tab gives -1 and ends the loop.
    for (long i = (at - tabs.begin()) + step; i >= 0 && i < static_cast<long>(tabs.size());
         i += step) {
        TabBtn* tab = tabs[static_cast<size_t>(i)];
        auto it = std::find_if(reachable.begin(), reachable.end(),
                               [&](const FocusRing::Candidate& c) { return c.item.get() == tab; });
        if (it == reachable.end()) continue;  // disabled now: the next one on
        // The ring moves along with the tap, so later direction keys start from the new tab.
        ring_.focus(tab);
        tapCandidate(*it);
        return;
    }
}

void DesktopControls::queue(const Gesture& g) {
    // A gesture that finds the queue full is dropped. This keeps a held key from piling up moves
    // that would play on long after its release.
    if (pending_.size() >= kMaxPending) return;
    pending_.push_back(g);
}

// Takes gestures off the queue until one can be played, then lays out its touches from `t0` on.
// False means that the queue ran empty.
bool DesktopControls::startNext(double t0) {
    while (!pending_.empty()) {
        const Gesture g = pending_.front();
        pending_.pop_front();
        // One finger: a gesture waits for nothing, it is dropped while the mouse is down.
        if (touches()->isTouchDown()) continue;
        eng::Vec2 from, to;
        if (g.kind == Gesture::Kind::Tap) {
            from = to = g.at;
        } else {
            // Asked again because the gesture may have waited since press(). The call also gives
            // the finger its starting point.
            MainScene* battle = steerableBattle(from);
            if (!battle) continue;  // the battle stopped meanwhile
            to = from;
            if (g.kind == Gesture::Kind::Flick) {
                to.y += kFlickTravel;
            } else {
                // One column: to the next column centre that way, at least a quarter column
                // off; past the last one the finger still moves a column and the hero goes as
                // far as under a finger, to the edge.
                const float x = battle->getplayer()->getPositionX();
                const float at = (x - kFirstColumn) / kColumnWidth;
                // At x = 160 the hero is on column 3, and a move right gives ceil(3.25) = 4, so dx
                // is 44. At x = 150 the next centre is only 10 away, less than a quarter column;
                // ceil(3.02) is 4 again and dx is 54.
                const int target =
                    std::clamp(static_cast<int>(g.direction > 0 ? std::ceil(at + 0.25f)
                                                                : std::floor(at - 0.25f)),
                               0, kColumns - 1);
                float dx = kFirstColumn + kColumnWidth * static_cast<float>(target) - x;
                // At x = 292 the target is clamped to column 6, where the hero already stands, so
                // dx would be 0; the finger then travels a full 44 to the right.
                if (dx * static_cast<float>(g.direction) <= 0) {
                    dx = kColumnWidth * static_cast<float>(g.direction);
                }
                to.x += dx;
            }
        }
        // The list and its index are reset together, since update() reads the next touch through
        // both.
        touches_.clear();
        nextTouch_ = 0;
        playing_ = g;
        using P = TimedTouch::Phase;
        touches_.push_back({P::Began, t0, from});
        if (g.kind == Gesture::Kind::Tap) {
            touches_.push_back({P::Ended, t0 + kTapSeconds, to});
        } else {
            // The moves are spread evenly, so the third of six lies halfway. The last one reaches
            // `to` at the same time as the Ended touch that follows it.
            for (int k = 1; k <= kGestureMoves; ++k) {
                const float f = static_cast<float>(k) / kGestureMoves;
                touches_.push_back({P::Moved, t0 + kGestureSeconds * f, from + (to - from) * f});
            }
            touches_.push_back({P::Ended, t0 + kGestureSeconds, to});
        }
        return true;
    }
    return false;
}

void DesktopControls::update(double until) {
    if (held_ != Action::None && now() >= nextRepeat_) {
        // Counted from now rather than from the missed time, so a long frame brings one repeat and
        // not a burst.
        nextRepeat_ = now() + kRepeatInterval;
        press(held_, true);
    }
    eng::Vec2 unused;
    if (ring_.isShown() && !steerableBattle(unused)) ring_.refresh();
    for (;;) {
        // The next gesture starts only when the touches of the last one have all been sent.
        if (nextTouch_ >= touches_.size() && !startNext(now())) return;
        const TimedTouch& t = touches_[nextTouch_];
        // The small margin absorbs rounding in the summed times. A touch that is not yet due stays
        // at `nextTouch_` for a later call.
        if (t.time > until + 1e-9) return;
        ++nextTouch_;
        switch (t.phase) {
            case TimedTouch::Phase::Began:
                touches()->touchBegan(t.at);
                break;
            case TimedTouch::Phase::Moved:
                touches()->touchMoved(t.at);
                break;
            case TimedTouch::Phase::Ended: {
                touches()->touchEnded(t.at);
                // Indexed by the value of Gesture::Kind, so the names must stay in the order of
                // that enum. A Tap is recorded as "press".
                const char* kinds[] = {"move", "flick", "press"};
                nlohmann::json fields = {{"source", source_},
                                         {"gesture", kinds[static_cast<int>(playing_.kind)]},
                                         {"x", t.at.x},
                                         {"y", t.at.y}};
                // The scene is looked up after the touch has ended, because that touch may have
                // changed it. `heroX` is thus the position once the move is over.
                auto* battle =
                    eng::nodeCast<MainScene>(GameController::sharedInstance()->getRunningScene());
                if (battle && battle->getplayer() && playing_.kind == Gesture::Kind::Move) {
                    fields["heroX"] = battle->getplayer()->getPositionX();
                }
                RunTrace::instance().event("input", std::move(fields));
                break;
            }
        }
    }
}

}  // namespace embervale::desktop
