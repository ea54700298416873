#pragma once
// Turns the target by an angle (degrees, clockwise) over a duration.
#include "engine/actions/ActionInterval.h"

namespace eng {

class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float start_ = 0;
    float delta_ = 0;
};

}  // namespace eng
