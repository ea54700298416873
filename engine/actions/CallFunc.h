#pragma once
// Calls a function when run. The form with `keepAlive` retains that object until the action
// is destroyed, so a callback bound to an object never outlives it.
#include <functional>

#include "engine/actions/ActionInstant.h"

namespace eng {

class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> function);
    static CallFunc* create(Ref* keepAlive, std::function<void()> function);
    bool init(Ref* keepAlive, std::function<void()> function);

  protected:
    void execute() override;

  private:
    RefPtr<Ref> keepAlive_;
    std::function<void()> function_;
};

}  // namespace eng
