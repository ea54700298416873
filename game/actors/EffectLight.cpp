/*
 * Sets up BaseEffect with ten frames, 1.2 s in all.
 */
#include "actors/EffectLight.h"

#include "engine/base/AutoreleasePool.h"

EffectLight::EffectLight() : BaseEffect("light", 10, 0.12f) {}

EffectLight* EffectLight::create() { return eng::createWithInit<EffectLight>(); }
