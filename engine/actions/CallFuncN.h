#pragma once
// Calls a function with the node that runs the action.
#include <functional>

#include "engine/actions/ActionInstant.h"

namespace eng {

class CallFuncN : public ActionInstant {
  public:
    static CallFuncN* create(std::function<void(Node*)> function);
    bool init(std::function<void(Node*)> function);

  protected:
    void execute() override;

  private:
    std::function<void(Node*)> function_;
};

}  // namespace eng
