#pragma once
// Moves the target by a vector over a duration. Several moves at once add up: each one only
// adds its own share, so a node can run a MoveBy inside a Spawn with another MoveBy.
#include "engine/actions/ActionInterval.h"

namespace eng {

class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

}  // namespace eng
