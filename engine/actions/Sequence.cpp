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
    const size_t count = static_cast<size_t>(
        std::count_if(actions.begin(), actions.end(), [](auto* a) { return a != nullptr; }));
    if (count > kInlineSteps) {
        moreSteps_.resize(count);
        steps_ = moreSteps_.data();
    } else {
        steps_ = inlineSteps_.data();
    }
    double end = 0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        const double begin = end;
        end += action->getDuration();
        steps_[stepCount_++] = {RefPtr<FiniteTimeAction>(action), begin, end};
    }
    return initWithDuration(end);
}

void Sequence::startWithTarget(Node* target) {
    ActionGroup::startWithTarget(target);
    setCurrent(0);
}

// The group's step with this sequence's advanceTo() inside it, not behind another call.
void Sequence::step(float dt) {
    stepWith(dt, [this](double now) { return Sequence::advanceTo(now); });
}

double Sequence::advanceTo(double now) {
    const unsigned run = startCount_;
    while (current_ < stepCount_) {
        const Step& entry = steps_[current_];
        FiniteTimeAction* action = entry.action.get();
        if (!currentStarted_) {
            action->startWithTarget(target_);
            currentStarted_ = true;
        }
        const double begin = entry.begin;
        const double end = entry.end;
        if (now + kTimeEpsilon < end) {
            const double reached = begin + action->updateAt(std::max(0.0, now - begin));
            return stillRunning(run) && targetStopped() ? reached : now;
        }
        const double reached = begin + action->updateAt(action->getDuration());
        if (!stillRunning(run)) return now;
        if (reached + kTimeEpsilon < end || (targetStopped() && action->hasStepsLeft()))
            return reached;  // paused inside it
        action->stop();
        setCurrent(current_ + 1);
        // Paused by this step: the steps after it wait for the resume.
        if (targetStopped()) return end;
    }
    return now;
}

void Sequence::stop() {
    if (current_ < stepCount_ && currentStarted_) steps_[current_].action->stop();
    currentStarted_ = false;
    ActionGroup::stop();
}

bool Sequence::hasStepsLeft() const { return current_ < stepCount_; }

}  // namespace eng
