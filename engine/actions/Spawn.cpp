/*
 * Drives several actions from one clock, giving each the group's time capped at its own duration.
 * finished_ marks the actions that have completed, so later calls to advanceTo pass over them, and
 * init takes the longest duration as the group's own.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

#include "engine/base/AutoreleasePool.h"

namespace eng {

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createWithArray(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::createWithArray(const std::vector<FiniteTimeAction*>& actions) {
    return createWithInit<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    double longest = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        actions_.emplace_back(action);
        longest = std::max(longest, action->getDuration());
    }
    finished_.assign(actions_.size(), 0);
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionGroup::startWithTarget(target);
    const unsigned run = startCount_;
    std::fill(finished_.begin(), finished_.end(), 0);
    for (auto& action : actions_) {
        action->startWithTarget(target);
        // Once this run is over, the remaining actions must not be started.
        if (!stillRunning(run)) return;
    }
}

double Spawn::advanceTo(double now) {
    const unsigned run = startCount_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* action = actions_[i].get();
        const double duration = action->getDuration();
        // With actions of 1 s and 3 s and now at 2, the first gets updateAt(1) and is stopped,
        // while the second gets updateAt(2).
        if (now + kTimeEpsilon < duration) {
            action->updateAt(now);
        } else {
            action->updateAt(duration);
            // A restart during the update has already reset the flags for the new run, so this run
            // must not set one.
            if (!stillRunning(run)) return now;
            finished_[i] = 1;
            action->stop();
        }
        if (!stillRunning(run)) return now;
    }
    return now;
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i] && actions_[i]->getTarget()) actions_[i]->stop();
        // Marking every entry leaves hasStepsLeft false after a stop.
        finished_[i] = 1;
    }
    ActionGroup::stop();
}

bool Spawn::hasStepsLeft() const {
    return std::find(finished_.begin(), finished_.end(), 0) != finished_.end();
}

}  // namespace eng
