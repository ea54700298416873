#pragma once
// The tall light of the gacha draw: 10 frames of 0.12 s from the atlas "light".
#include "actors/BaseEffect.h"

class EffectLight : public BaseEffect {
public:
    EffectLight();
    static EffectLight* create();
};
