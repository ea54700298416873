#pragma once
// A finite action that runs over its duration and completes exactly at it: the last step
// applies progress 1 even when the frame overshoots, and the overshoot is left for whoever
// runs the action next (a sequence or a repeat carries it on).
#include "engine/actions/FiniteTimeAction.h"

namespace eng {

class ActionInterval : public FiniteTimeAction {
  public:
    bool initWithDuration(double duration);

    bool isDone() const override;
    /// Its time has run out (isDone() may still wait for steps of a group). Never false when
    /// isDone() is true: a cheap first test for whoever checks every frame.
    bool reachedItsTime() const { return elapsed_ + kTimeEpsilon >= duration_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    /// Seconds of target time since the start (may exceed the duration by the overshoot).
    double getElapsed() const { return elapsed_; }

  protected:
    double elapsed_ = 0;
};

}  // namespace eng
