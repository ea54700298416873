#pragma once
// Moves the target to a position over a duration; ends exactly there.
#include "engine/actions/ActionInterval.h"

namespace eng {

class MoveTo : public ActionInterval {
  public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    Vec2 end_;
    Vec2 start_;
};

}  // namespace eng
