#include "engine/actions/MoveBy.h"

#include "engine/base/AutoreleasePool.h"

namespace eng {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createWithInit<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target ? target->getPosition() : Vec2();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever else moved the node since our last step moves our path with it.
    start_ += target_->getPosition() - previous_;
    Vec2 position = start_ + delta_ * t;
    target_->setPosition(position);
    previous_ = position;
}

}  // namespace eng
