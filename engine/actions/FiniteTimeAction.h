#pragma once
// An action with a duration in seconds (0 for instant actions). Durations are doubles so that
// a group's length is exactly the sum of its steps' lengths, however many there are.
#include <algorithm>

#include "engine/actions/Action.h"

namespace eng {

class FiniteTimeAction : public Action {
  public:
    double getDuration() const { return duration_; }

    /// Applies the state `seconds` after the start (0 up to the duration) and returns the time
    /// the action actually reached: less than asked only when a call-back inside paused the
    /// target, whose clock then stands at that call-back. Groups drive their steps through
    /// this, so nested timing never passes through a float progress.
    virtual double updateAt(double seconds) {
        update(duration_ > 0 ? static_cast<float>(std::clamp(seconds / duration_, 0.0, 1.0))
                             : 1.0f);
        return seconds;
    }

    /// True while a group has inner steps still to run, even at its full time (zero-length
    /// steps after a pause at its end).
    virtual bool hasStepsLeft() const { return false; }

  protected:
    double duration_ = 0;
};

}  // namespace eng
