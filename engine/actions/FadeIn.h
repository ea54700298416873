#pragma once
// Fades the target from fully transparent (0) to opaque (255) over a duration.
#include "engine/actions/FadeTo.h"

namespace eng {

class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 255); }
    void startWithTarget(Node* target) override;
};

}  // namespace eng
