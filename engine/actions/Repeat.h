#pragma once
// Runs a finite action `times` times in a row, carrying time from one round to the next.
#include "engine/actions/ActionGroup.h"

namespace eng {

class Repeat : public ActionGroup {
  public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    bool hasStepsLeft() const override;

  private:
    double advanceTo(double now) override;

    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned done_ = 0;
};

}  // namespace eng
