/*
 * Turns frame steps, progress fractions and absolute seconds into calls of advanceTo(), and holds
 * completion back while inner steps are left.
 */
#include "engine/actions/ActionGroup.h"

#include <algorithm>

namespace eng {

bool ActionGroup::isDone() const { return ActionInterval::isDone() && !hasStepsLeft(); }

void ActionGroup::step(float dt) {
    stepWith(dt, [this](double now) { return advanceTo(now); });
}

void ActionGroup::update(float t) { updateAt(t >= 1 ? duration_ : t * duration_); }

double ActionGroup::updateAt(double seconds) {
    return advanceTo(std::clamp(seconds, 0.0, duration_));
}

}  // namespace eng
