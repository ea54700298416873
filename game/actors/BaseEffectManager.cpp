/*
 * Runs the action that effectDefinition() returns on a plain node, then removes the node. effect()
 * and effectInCenter() only choose the point for effectInPosition(). That method does not run the
 * completion action itself, so a subclass that wants it run must put getCallBack() into its own
 * definition.
 */
#include "actors/BaseEffectManager.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/base/AutoreleasePool.h"

namespace {
constexpr float kDefaultDelay = 0.01f;
}

BaseEffectManager* BaseEffectManager::create() { return eng::createWithInit<BaseEffectManager>(); }

bool BaseEffectManager::init() {
    if (!eng::Node::init()) return false;
    callBack_ = eng::DelayTime::create(kDefaultDelay);
    return true;
}

void BaseEffectManager::effectInPosition(const eng::Vec2& point) {
    setPosition(point);
    eng::FiniteTimeAction* definition = effectDefinition();
    // A definition may be null; the short delay stands in so the sequence still reaches the
    // removal.
    if (!definition) definition = eng::DelayTime::create(kDefaultDelay);
    runAction(eng::Sequence::create(definition, eng::RemoveSelf::create(true)));
}

void BaseEffectManager::effectInCenter() {
    const eng::Size size = getParent() ? getParent()->getContentSize() : eng::Size();
    effectInPosition(eng::Vec2(0.5f * size.width, 0.5f * size.height));
}

void BaseEffectManager::effect() { effectInPosition(getPosition()); }

void BaseEffectManager::setCallBack(eng::FiniteTimeAction* action) {
    callBack_ = action ? action : eng::DelayTime::create(kDefaultDelay);
}

eng::FiniteTimeAction* BaseEffectManager::effectDefinition() { return eng::DelayTime::create(kDefaultDelay); }

void BaseEffectManager::endEffect() {}
