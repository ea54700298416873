#pragma once
// Fades the target from opaque (255) to fully transparent (0) over a duration.
#include "engine/actions/FadeTo.h"

namespace eng {

class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);
    bool init(float duration) { return initFromTo(duration, 255, 0); }
};

}  // namespace eng
