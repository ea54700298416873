#pragma once
// The magic circle of the gacha draw and of the warp item: 11 frames of 0.05 s from the atlas "magicCircle".
#include "actors/BaseEffect.h"

class EffectMagicCircle : public BaseEffect {
public:
    EffectMagicCircle();
    static EffectMagicCircle* create();
};
