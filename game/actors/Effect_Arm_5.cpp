/*
 * Sets up BaseEffect with a seven-frame hit animation lasting 0.35 s.
 */
#include "actors/Effect_Arm_5.h"

#include "engine/base/AutoreleasePool.h"

Effect_Arm_5::Effect_Arm_5() : BaseEffect("Effect_Arm_5", 7, 0.05f, 0.6f, 0.85f) {}

Effect_Arm_5* Effect_Arm_5::create() { return eng::createWithInit<Effect_Arm_5>(); }
