/*
 * Turns a node by a fixed angle, measured from the rotation it has at the start; update sets that
 * start plus the elapsed share of delta_.
 */
#include "engine/actions/RotateBy.h"

#include "engine/base/AutoreleasePool.h"

namespace eng {

RotateBy* RotateBy::create(float duration, float degrees) {
    return createWithInit<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees) {
    delta_ = degrees;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

}  // namespace eng
