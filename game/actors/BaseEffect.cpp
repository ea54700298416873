/*
 * Plays a numbered run of atlas frames once on a sprite, then removes the sprite. init() loads the
 * atlas, shows frame 0 and works out the hit size; effect() and effectInCenter() both end in
 * effectInPosition(), which builds and runs the sequence. Add the effect to its parent before
 * effectInCenter(), which reads the parent's size.
 */
#include "actors/BaseEffect.h"

#include <cstdio>
#include <vector>

#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/render/SpriteFrameCache.h"

BaseEffect::BaseEffect(const char* pictureName, int frameCount, float frameDelay, float atackWidthFactor,
                       float atackHeightFactor)
    : pictureName_(pictureName),
      frameCount_(frameCount),
      frameDelay_(frameDelay),
      atackWidthFactor_(atackWidthFactor),
      atackHeightFactor_(atackHeightFactor) {}

BaseEffect::~BaseEffect() = default;

bool BaseEffect::init() {
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(pictureName_ + ".plist");
    if (!initWithSpriteFrameName(pictureName_ + "_0.png")) return false;
    setBlendFunc(eng::kBlendAdditive);
    callBack_ = eng::DelayTime::create(0.01f);
    // A width factor of 0 leaves the hit size unset. Otherwise it scales frame 0: a factor of 0.5
    // on a picture 80 wide gives an area 40 wide.
    if (atackWidthFactor_ > 0) {
        const eng::Size size = getContentSize();
        atackSize_ = eng::Size(atackWidthFactor_ * size.width, atackHeightFactor_ * size.height);
    }
    return true;
}

void BaseEffect::setCallBack(eng::FiniteTimeAction* action) { callBack_ = action; }

float BaseEffect::getAnimationTime() const { return static_cast<float>(frameCount_) * frameDelay_; }

void BaseEffect::effect() { effectInPosition(getPosition()); }

void BaseEffect::effectInCenter() {
    const eng::Size size = getParent() ? getParent()->getContentSize() : eng::Size();
    effectInPosition(eng::Vec2(0.5f * size.width, 0.5f * size.height));
}

void BaseEffect::effectInPosition(const eng::Vec2& point) {
    setPosition(point);
    auto* cache = eng::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile(pictureName_ + ".plist");
    std::vector<eng::SpriteFrame*> frames;
    for (int i = 0; i < frameCount_; ++i) {
        char name[64];
        snprintf(name, sizeof name, "%s_%d.png", pictureName_.c_str(), i);
        // A frame the cache lacks is skipped, so the animation can run shorter than
        // getAnimationTime() says.
        if (auto* frame = cache->spriteFrameByName(name)) frames.push_back(frame);
    }
    eng::FiniteTimeAction* done = callBack_ ? callBack_.get() : eng::DelayTime::create(0.01f);
    // Even with no picture to play, the completion action and the removal must run, or the
    // caller's continuation would be lost and the node would stay.
    if (frames.empty()) {
        runAction(eng::Sequence::create(done, eng::RemoveSelf::create()));
        return;
    }
    runAction(eng::Sequence::create(eng::Animate::create(eng::Animation::createWithSpriteFrames(frames, frameDelay_)),
                                    done, eng::RemoveSelf::create()));
}
