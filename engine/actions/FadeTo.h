#pragma once
// Changes the target's opacity (its own, not its children's) to a value over a duration.
#include <cstdint>

#include "engine/actions/ActionInterval.h"

namespace eng {

class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    float from_ = 255;
    float to_ = 255;
};

}  // namespace eng
