#pragma once
// The hit animation of weapon attack version 9: 7 frames of 0.05 s; a hit covers
// 80 % of the first frame's width and 80 % of its height.
#include "actors/BaseEffect.h"

class Effect_Arm_9 : public BaseEffect {
public:
    Effect_Arm_9();
    static Effect_Arm_9* create();
};
