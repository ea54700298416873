/*
 * Sets up BaseEffect with ten short frames, 0.85 s at normal speed.
 */
#include "actors/EffectLightSmall.h"

#include "engine/base/AutoreleasePool.h"

EffectLightSmall::EffectLightSmall() : BaseEffect("lightSmall", 10, 0.085f) {}

EffectLightSmall* EffectLightSmall::create() { return eng::createWithInit<EffectLightSmall>(); }
