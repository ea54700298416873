#pragma once
// Delivers the one touch at a time to targeted handlers. Lower priority numbers are asked
// first, ties in order of registration. A handler that claims the touch on began gets its
// moved, ended and cancelled; a claiming handler that swallows hides the touch from every
// handler after it. Handlers may register, unregister or change priority from inside any
// callback: changes apply when the current delivery is over (removals at once).
#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Event.h"
#include "engine/input/Touch.h"

namespace eng {

class TouchDelegate;

/// The priority menus register with: ahead of layers (0).
inline constexpr int kMenuHandlerPriority = -128;

class TouchDispatcher {
  public:
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(int priority, TouchDelegate* delegate);
    bool hasDelegate(const TouchDelegate* delegate) const;

    /// While disabled (a scene transition runs) no touch is delivered.
    void setDispatchEvents(bool enabled) { enabled_ = enabled; }
    bool isDispatchEvents() const { return enabled_; }

    // Injection by hosts and tests, in design units. A began while a touch is down cancels
    // the old touch first; moved/ended/cancelled with no touch down are ignored.
    void touchBegan(const Vec2& location);
    void touchMoved(const Vec2& location);
    void touchEnded(const Vec2& location);
    void touchCancelled(const Vec2& location);
    /// Cancels the touch that is down, if any (at its current location).
    void cancelActiveTouch();
    bool isTouchDown() const { return touch_.get() != nullptr; }

    /// The handler a touch beginning at `location` would end up with, in the order touches
    /// are served: the target of the first handler that would claim it (a non-swallowing
    /// claimer shares the touch but is named first); null when none would, or while
    /// dispatching is off. Asks each handler's touchTargetAt; nothing is delivered.
    const TouchDelegate* targetAt(const Vec2& location) const;

  private:
    struct Handler {
        TouchDelegate* delegate = nullptr;  // null once removed
        int priority = 0;
        bool swallows = false;
        uint64_t order = 0;
    };
    enum class Phase { Moved, Ended, Cancelled };

    void deliverToClaimers(Phase phase, const Vec2& location);
    void applyPending();
    void sortHandlers();

    std::vector<Handler> handlers_;
    std::vector<Handler> pendingAdds_;
    std::vector<TouchDelegate*> claimers_;  // null once removed
    RefPtr<Touch> touch_;
    Event event_;
    uint64_t nextOrder_ = 0;
    int nextTouchId_ = 0;
    int dispatching_ = 0;
    bool needsSort_ = false;
    bool enabled_ = true;
};

}  // namespace eng
