#pragma once
// The hit animation of weapon attack version 11: 8 frames of 0.05 s; a hit covers
// 100 % of the first frame's width and 70 % of its height.
#include "actors/BaseEffect.h"

class Effect_Arm_11 : public BaseEffect {
public:
    Effect_Arm_11();
    static Effect_Arm_11* create();
};
