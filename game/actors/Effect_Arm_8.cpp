/*
 * Sets up a nine-frame hit animation of 0.45 s, covering half the width.
 */
#include "actors/Effect_Arm_8.h"

#include "engine/base/AutoreleasePool.h"

Effect_Arm_8::Effect_Arm_8() : BaseEffect("Effect_Arm_8", 9, 0.05f, 0.5f, 0.9f) {}

Effect_Arm_8* Effect_Arm_8::create() { return eng::createWithInit<Effect_Arm_8>(); }
