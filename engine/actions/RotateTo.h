#pragma once
// Turns the target to an angle (degrees, clockwise) the short way round over a duration.
#include "engine/actions/RotateBy.h"

namespace eng {

class RotateTo : public RotateBy {
  public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;

  private:
    float end_ = 0;
};

}  // namespace eng
