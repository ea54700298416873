/*
 * Sets up BaseEffect with a seven-frame hit animation lasting 0.35 s.
 */
#include "actors/Effect_Arm_9.h"

#include "engine/base/AutoreleasePool.h"

Effect_Arm_9::Effect_Arm_9() : BaseEffect("Effect_Arm_9", 7, 0.05f, 0.8f, 0.8f) {}

Effect_Arm_9* Effect_Arm_9::create() { return eng::createWithInit<Effect_Arm_9>(); }
