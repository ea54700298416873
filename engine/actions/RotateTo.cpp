/*
 * Reuses RotateBy's update by working out delta_ on each start.
 */
#include "engine/actions/RotateTo.h"

#include <cmath>

#include "engine/base/AutoreleasePool.h"

namespace eng {

RotateTo* RotateTo::create(float duration, float degrees) {
    return createWithInit<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
    end_ = degrees;
    return RotateBy::init(duration, 0);
}

void RotateTo::startWithTarget(Node* target) {
    RotateBy::startWithTarget(target);
    // From 350 to 10 the difference is -340; being below -180 it gains 360, giving a turn of +20.
    float diff = std::fmod(end_ - start_, 360.0f);
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    delta_ = diff;
}

}  // namespace eng
