#pragma once
// Runs an interval action again and again until stopped; a frame that ends one round starts
// the next with the rest of its time. An instant-length inner action runs once per frame.
#include "engine/actions/ActionInterval.h"

namespace eng {

class RepeatForever : public Action {
  public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);

    bool isDone() const final { return false; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

  private:
    RefPtr<ActionInterval> inner_;
};

}  // namespace eng
