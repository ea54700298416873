#pragma once
// Does nothing for a duration (a pause inside a sequence).
#include "engine/actions/ActionInterval.h"

namespace eng {

class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
};

}  // namespace eng
