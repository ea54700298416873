#pragma once
// The hit animation of weapon attack version 12: 8 frames of 0.05 s; a hit covers
// 100 % of the first frame's width and 70 % of its height.
#include "actors/BaseEffect.h"

class Effect_Arm_12 : public BaseEffect {
public:
    Effect_Arm_12();
    static Effect_Arm_12* create();
};
