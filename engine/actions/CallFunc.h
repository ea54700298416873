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
    /// Calls `method` on `target`, which is not retained: it must outlive the action (as a
    /// screen outlives the alert it hosts as its child).
    template <class T>
    static CallFunc* create(T* target, void (T::*method)()) {
        return create([target, method] { (target->*method)(); });
    }
    bool init(Ref* keepAlive, std::function<void()> function);

  protected:
    void execute() override;

  private:
    RefPtr<Ref> keepAlive_;
    std::function<void()> function_;
};

}  // namespace eng
