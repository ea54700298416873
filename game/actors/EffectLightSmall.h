#pragma once
// The small light that closes the gacha draw: 10 frames of 0.085 s from the atlas "lightSmall".
#include "actors/BaseEffect.h"

class EffectLightSmall : public BaseEffect {
public:
    EffectLightSmall();
    static EffectLightSmall* create();
};
