/*
 * Adds up frame time and turns it into progress from 0 to 1 for update().
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>

namespace eng {

bool ActionInterval::initWithDuration(double duration) {
    duration_ = std::max(0.0, duration);
    return true;
}

bool ActionInterval::isDone() const { return reachedItsTime(); }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    // Asking isDone() first avoids dividing by a zero duration, which gets progress 1.
    float t = isDone() ? 1.0f : static_cast<float>(elapsed_ / duration_);
    update(std::clamp(t, 0.0f, 1.0f));
}

}  // namespace eng
