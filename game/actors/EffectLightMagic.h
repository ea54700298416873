#pragma once
// The light shown when a weapon is drawn from the gacha: a flattened magic circle, then a tall
// light above it, then a small light, and after 1.85 s the completion action; the whole effect
// is removed right after.
#include "actors/BaseEffectManager.h"

class EffectLightMagic : public BaseEffectManager {
public:
    static EffectLightMagic* create();

    eng::FiniteTimeAction* effectDefinition() override;

    /// The magic circle at the effect's origin, stretched to a flat ring.
    void animation1();
    /// The large light, raised by 0.4 of its height and widened four times.
    void animation2();
    /// The small light, raised by 0.6 of its height, played 1.3 times slower.
    void animation3();
};
