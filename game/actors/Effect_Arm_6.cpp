/*
 * Sets up BaseEffect with a seven-frame hit animation, 0.35 s in all.
 */
#include "actors/Effect_Arm_6.h"

#include "engine/base/AutoreleasePool.h"

Effect_Arm_6::Effect_Arm_6() : BaseEffect("Effect_Arm_6", 7, 0.05f, 0.6f, 0.85f) {}

Effect_Arm_6* Effect_Arm_6::create() { return eng::createWithInit<Effect_Arm_6>(); }
