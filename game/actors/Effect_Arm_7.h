#pragma once
// The hit animation of weapon attack version 7: 9 frames of 0.05 s; a hit covers
// 50 % of the first frame's width and 90 % of its height.
#include "actors/BaseEffect.h"

class Effect_Arm_7 : public BaseEffect {
public:
    Effect_Arm_7();
    static Effect_Arm_7* create();
};
