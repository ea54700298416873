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
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}

void Repeat::startWithTarget(Node* target) {
    ActionGroup::startWithTarget(target);
    done_ = 0;
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::advanceTo(double now) {
    const unsigned run = startCount_;
    const double round = inner_->getDuration();
    while (done_ < times_) {
        double end = (done_ + 1) * round;
        if (now + kTimeEpsilon < end) {
            inner_->update(static_cast<float>(std::max(0.0, (now - done_ * round) / round)));
            return;
        }
        inner_->update(1);
        if (!stillRunning(run)) return;
        inner_->stop();
        ++done_;
        if (done_ < times_) inner_->startWithTarget(target_);
    }
}

void Repeat::stop() {
    if (done_ < times_ && inner_->getTarget()) inner_->stop();
    ActionGroup::stop();
}

}  // namespace eng
