/*
 * Replays one inner action by mapping the group's time onto rounds of equal length.
 * startWithTarget opens the first round, advanceTo closes each round whose end has passed and
 * opens the next, and stop ends a round still open.
 */
#include "engine/actions/Repeat.h"

#include <algorithm>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace eng {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createWithInit<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        ENG_LOGE("Repeat::create: the action to repeat is null");
        return false;
    }
    inner_ = action;
    times_ = times;
    return initWithDuration(action->getDuration() * times);
}

void Repeat::startWithTarget(Node* target) {
    ActionGroup::startWithTarget(target);
    done_ = 0;
    if (times_ > 0) inner_->startWithTarget(target);
}

double Repeat::advanceTo(double now) {
    const unsigned run = startCount_;
    const double round = inner_->getDuration();
    while (done_ < times_) {
        // With rounds of 2 s and now at 5, rounds 0 and 1 are completed and round 2 gets
        // updateAt(1).
        const double begin = done_ * round;
        const double end = (done_ + 1) * round;
        if (now + kTimeEpsilon < end) {
            const double reached = begin + inner_->updateAt(std::max(0.0, now - begin));
            return stillRunning(run) && targetStopped() ? reached : now;
        }
        const double reached = begin + inner_->updateAt(round);
        // The inner update may have ended or restarted this run, and then done_ must not be
        // changed on its behalf.
        if (!stillRunning(run)) return now;
        if (reached + kTimeEpsilon < end || (targetStopped() && inner_->hasStepsLeft()))
            return reached;  // paused inside the round
        inner_->stop();
        ++done_;
        if (done_ < times_) inner_->startWithTarget(target_);
        // Paused by this round: the next ones wait for the resume.
        if (targetStopped()) return end;
    }
    return now;
}

void Repeat::stop() {
    // With times_ at 0 the inner action was never started, so there is nothing to stop.
    if (done_ < times_ && inner_->getTarget()) inner_->stop();
    ActionGroup::stop();
}

bool Repeat::hasStepsLeft() const { return done_ < times_; }

}  // namespace eng
