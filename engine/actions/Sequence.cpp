/*
 * Runs a list of actions in turn on one clock. init records when each action ends, and advanceTo
 * converts the group's time into the current action's own time, starting and stopping actions as
 * it passes them. current_ and currentStarted_ keep the place between calls.
 */
#include "engine/actions/Sequence.h"

#include <algorithm>

#include "engine/base/AutoreleasePool.h"

namespace eng {

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createWithArray(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::createWithArray(const std::vector<FiniteTimeAction*>& actions) {
    return createWithInit<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    double end = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        actions_.emplace_back(action);
        end += action->getDuration();
        // Durations 1, 0 and 2 give ends 1, 1 and 3, so the instant action falls due at 1.
        ends_.push_back(end);
    }
    return initWithDuration(end);
}

void Sequence::startWithTarget(Node* target) {
    ActionGroup::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

double Sequence::advanceTo(double now) {
    const unsigned run = startCount_;
    while (current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_].get();
        // Each action starts only when its turn comes, so it reads the target as the earlier ones
        // left it.
        if (!currentStarted_) {
            action->startWithTarget(target_);
            currentStarted_ = true;
        }
        const double begin = ends_[current_] - action->getDuration();
        if (now + kTimeEpsilon < ends_[current_]) {
            const double reached = begin + action->updateAt(std::max(0.0, now - begin));
            return stillRunning(run) && targetStopped() ? reached : now;
        }
        const double reached = begin + action->updateAt(action->getDuration());
        // The update may have ended or restarted this run, and current_ would then belong to
        // another one.
        if (!stillRunning(run)) return now;
        if (reached + kTimeEpsilon < ends_[current_] || (targetStopped() && action->hasStepsLeft()))
            return reached;  // paused inside it
        action->stop();
        ++current_;
        currentStarted_ = false;
        // Paused by this step: the steps after it wait for the resume.
        if (targetStopped()) return ends_[current_ - 1];
    }
    return now;
}

void Sequence::stop() {
    // The current action may still be waiting for its start, and then there is nothing to stop.
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    currentStarted_ = false;
    ActionGroup::stop();
}

bool Sequence::hasStepsLeft() const { return current_ < actions_.size(); }

}  // namespace eng
