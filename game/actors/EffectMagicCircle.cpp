/*
 * Sets up BaseEffect with eleven quick frames, 0.55 s in all.
 */
#include "actors/EffectMagicCircle.h"

#include "engine/base/AutoreleasePool.h"

EffectMagicCircle::EffectMagicCircle() : BaseEffect("magicCircle", 11, 0.05f) {}

EffectMagicCircle* EffectMagicCircle::create() { return eng::createWithInit<EffectMagicCircle>(); }
