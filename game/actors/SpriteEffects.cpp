/*
 * Supplies the static create() function of fifteen effect classes, each passing its own class to
 * eng::createWithInit and returning the resulting pointer. None of them takes an argument or sets
 * anything, so picture, frame count and delay have to come from the effect class itself.
 */
#include "actors/SpriteEffects.h"

#include "engine/base/AutoreleasePool.h"

// The template argument decides which concrete class is built. A further effect needs its own line
// here and its header included through SpriteEffects.h.
Effect_Arm_1* Effect_Arm_1::create() { return eng::createWithInit<Effect_Arm_1>(); }
Effect_Arm_2* Effect_Arm_2::create() { return eng::createWithInit<Effect_Arm_2>(); }
Effect_Arm_3* Effect_Arm_3::create() { return eng::createWithInit<Effect_Arm_3>(); }
Effect_Arm_4* Effect_Arm_4::create() { return eng::createWithInit<Effect_Arm_4>(); }
Effect_Arm_5* Effect_Arm_5::create() { return eng::createWithInit<Effect_Arm_5>(); }
Effect_Arm_6* Effect_Arm_6::create() { return eng::createWithInit<Effect_Arm_6>(); }
Effect_Arm_7* Effect_Arm_7::create() { return eng::createWithInit<Effect_Arm_7>(); }
Effect_Arm_8* Effect_Arm_8::create() { return eng::createWithInit<Effect_Arm_8>(); }
Effect_Arm_9* Effect_Arm_9::create() { return eng::createWithInit<Effect_Arm_9>(); }
Effect_Arm_10* Effect_Arm_10::create() { return eng::createWithInit<Effect_Arm_10>(); }
Effect_Arm_11* Effect_Arm_11::create() { return eng::createWithInit<Effect_Arm_11>(); }
Effect_Arm_12* Effect_Arm_12::create() { return eng::createWithInit<Effect_Arm_12>(); }
EffectLight* EffectLight::create() { return eng::createWithInit<EffectLight>(); }
EffectLightSmall* EffectLightSmall::create() { return eng::createWithInit<EffectLightSmall>(); }
EffectMagicCircle* EffectMagicCircle::create() { return eng::createWithInit<EffectMagicCircle>(); }
