/*
 * Sets up BaseEffect with a nine-frame hit animation lasting 0.45 s.
 */
#include "actors/Effect_Arm_7.h"

#include "engine/base/AutoreleasePool.h"

Effect_Arm_7::Effect_Arm_7() : BaseEffect("Effect_Arm_7", 9, 0.05f, 0.5f, 0.9f) {}

Effect_Arm_7* Effect_Arm_7::create() { return eng::createWithInit<Effect_Arm_7>(); }
