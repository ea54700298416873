#pragma once
// Blinks the target `times` times over a duration (each blink: hidden, then shown); the
// target's visibility from before the start comes back when the action ends or is stopped.
#include "engine/actions/ActionInterval.h"

namespace eng {

class Blink : public ActionInterval {
  public:
    static Blink* create(float duration, unsigned times);
    bool init(float duration, unsigned times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  private:
    unsigned times_ = 1;
    bool originalVisible_ = true;
};

}  // namespace eng
