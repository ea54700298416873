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
    /// A fade that always starts at `from`, whatever the target's opacity is then.
    bool initFromTo(float duration, uint8_t from, uint8_t to);

    float from_ = 255;
    float to_ = 255;
    bool fixedFrom_ = false;
};

}  // namespace eng
