/*
 * Turns factors into the end scales that ScaleTo interpolates towards, working them out on each
 * start from the node's scale at that moment.
 */
#include "engine/actions/ScaleBy.h"

#include "engine/base/AutoreleasePool.h"

namespace eng {

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return createWithInit<ScaleBy>(duration, factorX, factorY);
}

bool ScaleBy::init(float duration, float factorX, float factorY) {
    factorX_ = factorX;
    factorY_ = factorY;
    return initWithDuration(duration);
}

void ScaleBy::startWithTarget(Node* target) {
    // Must run first, because it fills startX_ and startY_ used below.
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

}  // namespace eng
