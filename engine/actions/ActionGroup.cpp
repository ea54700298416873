#include "engine/actions/ActionGroup.h"

#include <algorithm>

namespace eng {

bool ActionGroup::isDone() const { return ActionInterval::isDone() && !hasStepsLeft(); }

void ActionGroup::step(float dt) {
    const unsigned run = startCount_;
    elapsed_ += dt;
    const double now = std::min(elapsed_, duration_);
    const double reached = advanceTo(now);
    // A pause on the way stops the clock where it happened; any overshoot of the frame is dropped.
    if (stillRunning(run) && (reached < now || targetStopped())) elapsed_ = reached;
}

void ActionGroup::update(float t) { updateAt(t >= 1 ? duration_ : t * duration_); }

double ActionGroup::updateAt(double seconds) {
    return advanceTo(std::clamp(seconds, 0.0, duration_));
}

}  // namespace eng
