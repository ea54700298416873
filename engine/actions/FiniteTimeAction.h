#pragma once
// An action with a duration in seconds (0 for instant actions).
#include "engine/actions/Action.h"

namespace eng {

class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }

  protected:
    float duration_ = 0;
};

}  // namespace eng
