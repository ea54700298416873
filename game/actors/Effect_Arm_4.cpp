/*
 * Sets up BaseEffect with a ten-frame hit animation lasting 0.4 s.
 */
#include "actors/Effect_Arm_4.h"

#include "engine/base/AutoreleasePool.h"

Effect_Arm_4::Effect_Arm_4() : BaseEffect("Effect_Arm_4", 10, 0.04f, 0.6f, 0.8f) {}

Effect_Arm_4* Effect_Arm_4::create() { return eng::createWithInit<Effect_Arm_4>(); }
