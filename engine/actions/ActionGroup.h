#pragma once
// An interval action that drives inner actions by the time since its own start: every frame
// step, and every update(t) or updateAt(seconds) from an action running this one, becomes one
// advanceTo(now) in seconds (0 up to the duration), so the inner actions keep their timing
// whoever drives them. When a call-back inside pauses the target, the group's clock stops at
// that call-back: the rest of the frame is not spent, now or after resume.
#include <algorithm>

#include "engine/actions/ActionInterval.h"

namespace eng {

class ActionGroup : public ActionInterval {
  public:
    /// Done at its full time once no inner step is left.
    bool isDone() const override;
    void step(float dt) override;
    void update(float t) override;
    double updateAt(double seconds) override;

  protected:
    /// Brings the inner actions to `now` seconds after the start; returns the time reached
    /// (less than `now` when the target was paused on the way).
    virtual double advanceTo(double now) = 0;
    /// One frame of `dt` seconds, brought about by `advance(now)`: step() passes advanceTo();
    /// a group stepped every frame by thousands of nodes passes its own, called directly.
    template <class Advance>
    void stepWith(float dt, Advance&& advance) {
        const unsigned run = startCount_;
        elapsed_ += dt;
        const double now = std::min(elapsed_, duration_);
        const double reached = advance(now);
        // A pause on the way stops the clock where it happened; any overshoot of the frame is
        // dropped.
        if (stillRunning(run) && (reached < now || targetStopped())) elapsed_ = reached;
    }
    /// True when a call-back just run has stopped the target's clock (paused, or taken out of
    /// the running scene).
    bool targetStopped() const { return target_ && !target_->isTicking(); }
};

}  // namespace eng
