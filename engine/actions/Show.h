#pragma once
// Makes the target visible.
#include "engine/actions/ActionInstant.h"

namespace eng {

class Show : public ActionInstant {
  public:
    static Show* create();
    bool init() { return true; }

  protected:
    void execute() override;
};

}  // namespace eng
