#include "engine/actions/FadeTo.h"

#include <cmath>

#include "engine/base/AutoreleasePool.h"

namespace eng {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createWithInit<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    to_ = opacity;
    return initWithDuration(duration);
}

bool FadeTo::initFromTo(float duration, uint8_t from, uint8_t to) {
    from_ = from;
    fixedFrom_ = true;
    return init(duration, to);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target && !fixedFrom_) from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    float value = t >= 1 ? to_ : from_ + (to_ - from_) * t;
    // Rounded to the nearest step (value is 0 to 255; not lround, which is a call per node).
    target_->setOpacity(static_cast<uint8_t>(value + 0.5f));
}

}  // namespace eng
