/*
 * Interpolates the x and y scales separately, from the values the node has at the start to the
 * ends stored by init.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/base/AutoreleasePool.h"

namespace eng {

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createWithInit<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    // At the end the stored values are set directly, since start + (end - start) in floats can
    // miss the end by a rounding error.
    bool end = t >= 1;
    target_->setScaleX(end ? endX_ : startX_ + (endX_ - startX_) * t);
    target_->setScaleY(end ? endY_ : startY_ + (endY_ - startY_) * t);
}

}  // namespace eng
