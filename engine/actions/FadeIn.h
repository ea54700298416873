#pragma once
// Fades the target from fully transparent (0) to opaque (255) over a duration.
#include "engine/actions/FadeTo.h"

namespace eng {

class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);
    bool init(float duration) { return initFromTo(duration, 0, 255); }
};

}  // namespace eng
