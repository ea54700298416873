#pragma once
// Multiplies the target's scale by a factor (uniform or x/y) over a duration.
#include "engine/actions/ScaleTo.h"

namespace eng {

class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    bool init(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;

  private:
    float factorX_ = 1, factorY_ = 1;
};

}  // namespace eng
