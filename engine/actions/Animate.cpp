/*
 * Maps progress to a frame index across all loops and touches the target only when that index
 * changes. The frame shown at the start is remembered so that stop() can put it back if the
 * animation asks for it.
 */
#include "engine/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace eng {

Animate* Animate::create(Animation* animation) { return createWithInit<Animate>(animation); }

bool Animate::init(Animation* animation) {
    if (!animation) {
        ENG_LOGE("Animate::create: the animation is null");
        return false;
    }
    animation_ = animation;
    return initWithDuration(animation->getDuration());
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalFrame_ = target ? target->getDisplayFrameForAnimation() : nullptr;
    shownIndex_ = -1;
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    if (!target_ || frames.empty()) return;
    long units = static_cast<long>(frames.size()) * std::max(1u, animation_->getLoops());
    long unit = static_cast<long>(std::floor(static_cast<double>(t) * units + kTimeEpsilon));
    // With 4 frames and 2 loops there are 8 units: t = 0.6 gives unit 4, so frame 0 again, and t =
    // 1 gives 8, clamped to 7, so frame 3.
    long index = std::clamp(unit, 0L, units - 1) % static_cast<long>(frames.size());
    if (index == shownIndex_) return;
    shownIndex_ = index;
    target_->setDisplayFrameForAnimation(frames[static_cast<size_t>(index)]);
}

void Animate::stop() {
    // Must come before the base stop(), which clears target_.
    if (target_ && animation_->getRestoreOriginalFrame() && originalFrame_) {
        target_->setDisplayFrameForAnimation(originalFrame_);
    }
    ActionInterval::stop();
}

}  // namespace eng
