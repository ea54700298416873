/*
 * Sets up BaseEffect with a ten-frame hit animation lasting 0.2 s.
 */
#include "actors/Effect_Arm_1.h"

#include "engine/base/AutoreleasePool.h"

Effect_Arm_1::Effect_Arm_1() : BaseEffect("Effect_Arm_1", 10, 0.02f, 0.5f, 0.5f) {}

Effect_Arm_1* Effect_Arm_1::create() { return eng::createWithInit<Effect_Arm_1>(); }
