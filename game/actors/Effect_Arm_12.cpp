/*
 * Sets up BaseEffect with an eight-frame, full-width hit animation lasting 0.4 s.
 */
#include "actors/Effect_Arm_12.h"

#include "engine/base/AutoreleasePool.h"

Effect_Arm_12::Effect_Arm_12() : BaseEffect("Effect_Arm_12", 8, 0.05f, 1.0f, 0.7f) {}

Effect_Arm_12* Effect_Arm_12::create() { return eng::createWithInit<Effect_Arm_12>(); }
