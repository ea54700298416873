#pragma once
// An interval action that drives inner actions by the time since its own start: every frame
// step, and every update(t) from an action running this one, becomes one advanceTo(now) in
// seconds (0 up to the duration), so the inner actions keep their timing whoever drives them.
#include "engine/actions/ActionInterval.h"

namespace eng {

class ActionGroup : public ActionInterval {
  public:
    void step(float dt) override;
    void update(float t) override;

  protected:
    /// Brings the inner actions to `now` seconds after the start.
    virtual void advanceTo(double now) = 0;
};

}  // namespace eng
