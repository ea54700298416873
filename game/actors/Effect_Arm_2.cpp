/*
 * Sets up a ten-frame hit animation of 0.2 s, covering half each way.
 */
#include "actors/Effect_Arm_2.h"

#include "engine/base/AutoreleasePool.h"

Effect_Arm_2::Effect_Arm_2() : BaseEffect("Effect_Arm_2", 10, 0.02f, 0.5f, 0.5f) {}

Effect_Arm_2* Effect_Arm_2::create() { return eng::createWithInit<Effect_Arm_2>(); }
