#pragma once
// The hit animation of weapon attack version 6: 7 frames of 0.05 s; a hit covers
// 60 % of the first frame's width and 85 % of its height.
#include "actors/BaseEffect.h"

class Effect_Arm_6 : public BaseEffect {
public:
    Effect_Arm_6();
    static Effect_Arm_6* create();
};
