#include "actors/EffectLightMagic.h"

#include "actors/SpriteEffects.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/AutoreleasePool.h"

namespace {
// How long an effect of this class plays, read from a throw-away instance; 0 when its atlas is
// missing (the step then simply does not wait).
template <class Effect>
float animationTimeOf() {
    Effect* probe = Effect::create();
    return probe ? probe->getAnimationTime() : 0.0f;
}

// The overlap between one stage and the next: each light starts this long before the previous
// one has finished.
constexpr float kOverlap = 0.4f;
constexpr float kSmallLightSlowdown = 1.3f;
}  // namespace

EffectLightMagic* EffectLightMagic::create() { return eng::createWithInit<EffectLightMagic>(); }

eng::FiniteTimeAction* EffectLightMagic::effectDefinition() {
    const float circleTime = animationTimeOf<EffectMagicCircle>();
    const float lightTime = animationTimeOf<EffectLight>();
    const float smallLightTime = animationTimeOf<EffectLightSmall>();
    return eng::Sequence::create(eng::CallFunc::create([this] { animation1(); }),
                                 eng::DelayTime::create(circleTime - kOverlap),
                                 eng::CallFunc::create([this] { animation2(); }),
                                 eng::DelayTime::create(lightTime - kOverlap),
                                 eng::CallFunc::create([this] { animation3(); }),
                                 eng::DelayTime::create(smallLightTime), eng::DelayTime::create(0.05f),
                                 getCallBack());
}

void EffectLightMagic::animation1() {
    EffectMagicCircle* circle = EffectMagicCircle::create();
    if (!circle) return;
    circle->setScaleX(2.0f);
    circle->setScaleY(0.75f);
    circle->setPosition(0, 0);
    addChild(circle);
    circle->effect();
}

void EffectLightMagic::animation2() {
    EffectLight* light = EffectLight::create();
    if (!light) return;
    light->setPosition(0, 0.4f * light->getContentSize().height);
    light->setScaleX(4.0f);
    addChild(light);
    light->effect();
}

void EffectLightMagic::animation3() {
    EffectLightSmall* light = EffectLightSmall::create();
    if (!light) return;
    light->setPosition(0, 0.6f * light->getContentSize().height);
    light->setFrameDelay(light->getFrameDelay() * kSmallLightSlowdown);
    light->setScaleX(2.0f);
    light->setScaleY(1.5f);
    addChild(light);
    light->effect();
}
