#pragma once
// The hit animation of weapon attack version 4: 10 frames of 0.04 s; a hit covers
// 60 % of the first frame's width and 80 % of its height.
#include "actors/BaseEffect.h"

class Effect_Arm_4 : public BaseEffect {
public:
    Effect_Arm_4();
    static Effect_Arm_4* create();
};
