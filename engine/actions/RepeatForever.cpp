#include "engine/actions/RepeatForever.h"

#include <algorithm>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace eng {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createWithInit<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action) {
    if (!action) {
        ENG_LOGE("RepeatForever::create: the action to repeat is null");
        return false;
    }
    inner_ = action;
    endless_ = true;
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    const unsigned run = startCount_;
    inner_->step(dt);
    while (stillRunning(run) && inner_->reachedItsTime() && inner_->isDone()) {
        double over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        // Paused by the round that just ended: the next round starts after the resume.
        if (!target_->isTicking()) return;
        if (inner_->getDuration() <= kTimeEpsilon) return;
        inner_->step(static_cast<float>(std::max(0.0, over)));
    }
}

void RepeatForever::stop() {
    if (inner_->getTarget()) inner_->stop();
    Action::stop();
}

}  // namespace eng
