#pragma once
// The hit animation of weapon attack version 1: 10 frames of 0.02 s; a hit covers
// 50 % of the first frame's width and 50 % of its height.
#include "actors/BaseEffect.h"

class Effect_Arm_1 : public BaseEffect {
public:
    Effect_Arm_1();
    static Effect_Arm_1* create();
};
