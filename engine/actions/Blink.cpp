/*
 * Derives visibility from progress and restores the value saved at the start, both at full
 * progress and in stop().
 */
#include "engine/actions/Blink.h"

#include <cmath>

#include "engine/base/AutoreleasePool.h"

namespace eng {

Blink* Blink::create(float duration, unsigned times) {
    return createWithInit<Blink>(duration, times);
}

bool Blink::init(float duration, unsigned times) {
    // Zero would make the slice in update() a division by zero.
    times_ = times == 0 ? 1 : times;
    return initWithDuration(duration);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setVisible(originalVisible_);
        return;
    }
    double slice = 1.0 / times_;
    double within = std::fmod(static_cast<double>(t), slice);
    // With 2 blinks a slice is 0.5: t = 0.6 leaves 0.1, hidden; t = 0.8 leaves 0.3, shown.
    target_->setVisible(within > slice / 2);
}

void Blink::stop() {
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

}  // namespace eng
