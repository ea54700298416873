/*
 * Sets up a ten-frame hit animation of 0.4 s, taller than wide in reach.
 */
#include "actors/Effect_Arm_3.h"

#include "engine/base/AutoreleasePool.h"

Effect_Arm_3::Effect_Arm_3() : BaseEffect("Effect_Arm_3", 10, 0.04f, 0.6f, 0.8f) {}

Effect_Arm_3* Effect_Arm_3::create() { return eng::createWithInit<Effect_Arm_3>(); }
