#include "engine/actions/MoveTo.h"

#include "engine/base/AutoreleasePool.h"

namespace eng {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createWithInit<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    end_ = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (!target_) return;
    target_->setPosition(t >= 1 ? end_ : start_ + (end_ - start_) * t);
}

}  // namespace eng
