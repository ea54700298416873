#pragma once
// Makes the target invisible.
#include "engine/actions/ActionInstant.h"

namespace eng {

class Hide : public ActionInstant {
  public:
    static Hide* create();
    bool init() { return true; }

  protected:
    void execute() override;
};

}  // namespace eng
