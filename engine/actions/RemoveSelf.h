#pragma once
// Removes the target from its parent (with clean-up by default: its actions and timers stop).
#include "engine/actions/ActionInstant.h"

namespace eng {

class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);

  protected:
    void execute() override;

  private:
    bool cleanup_ = true;
};

}  // namespace eng
