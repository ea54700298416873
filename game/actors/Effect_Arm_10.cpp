/*
 * Sets up a seven-frame hit animation of 0.35 s, covering 80 % each way.
 */
#include "actors/Effect_Arm_10.h"

#include "engine/base/AutoreleasePool.h"

Effect_Arm_10::Effect_Arm_10() : BaseEffect("Effect_Arm_10", 7, 0.05f, 0.8f, 0.8f) {}

Effect_Arm_10* Effect_Arm_10::create() { return eng::createWithInit<Effect_Arm_10>(); }
