#pragma once
// Calls a function with the node that runs the action and a data word given at creation.
#include <functional>

#include "engine/actions/ActionInstant.h"

namespace eng {

class CallFuncND : public ActionInstant {
  public:
    static CallFuncND* create(std::function<void(Node*, void*)> function, void* data);
    bool init(std::function<void(Node*, void*)> function, void* data);

  protected:
    void execute() override;

  private:
    std::function<void(Node*, void*)> function_;
    void* data_ = nullptr;
};

}  // namespace eng
