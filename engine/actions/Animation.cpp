#include "engine/actions/Animation.h"

#include <type_traits>

#include "engine/base/AutoreleasePool.h"

// The sprite-frame class comes with the drawing code; without it frames are kept as plain
// pointers (their owner, the frame cache, keeps them alive).
#if __has_include("engine/render/SpriteFrame.h")
#include "engine/render/SpriteFrame.h"
#define ENG_HAVE_SPRITE_FRAME 1
#endif

namespace eng {

Animation* Animation::create() {
    return createWithInit<Animation>(std::vector<SpriteFrame*>{}, 0.1f, 1u);
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay,
                                             unsigned loops) {
    return createWithInit<Animation>(frames, delay, loops);
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delay, unsigned loops) {
    delayPerUnit_ = delay;
    loops_ = loops;
    for (SpriteFrame* frame : frames) addSpriteFrame(frame);
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frames_.push_back(frame);
#ifdef ENG_HAVE_SPRITE_FRAME
    if constexpr (std::is_base_of_v<Ref, SpriteFrame>) retained_.emplace_back(frame);
#endif
}

float Animation::getDuration() const {
    return static_cast<float>(frames_.size()) * delayPerUnit_ * static_cast<float>(loops_);
}

}  // namespace eng
