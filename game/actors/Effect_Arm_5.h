#pragma once
// The hit animation of weapon attack version 5: 7 frames of 0.05 s; a hit covers
// 60 % of the first frame's width and 85 % of its height.
#include "actors/BaseEffect.h"

class Effect_Arm_5 : public BaseEffect {
public:
    Effect_Arm_5();
    static Effect_Arm_5* create();
};
