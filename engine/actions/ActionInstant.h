#pragma once
// A zero-duration action: it does its work once, on the first step (or when the sequence
// that holds it reaches it).
#include "engine/actions/FiniteTimeAction.h"

namespace eng {

class ActionInstant : public FiniteTimeAction {
  public:
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    /// Runs execute() the first time it is called after a start.
    void update(float t) override;

  protected:
    /// The work of the action; the target is set.
    virtual void execute() = 0;

  private:
    bool done_ = false;
};

}  // namespace eng
