#pragma once
// One finger on the screen, in design units (origin bottom left, y up).
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Touch : public Ref {
  public:
    Touch(int id, const Vec2& start) : id_(id), start_(start), previous_(start), location_(start) {}

    int getId() const { return id_; }
    const Vec2& getLocation() const { return location_; }
    const Vec2& getPreviousLocation() const { return previous_; }
    const Vec2& getStartLocation() const { return start_; }
    /// Location minus previous location.
    Vec2 getDelta() const { return location_ - previous_; }

    /// Moves the finger: the old location becomes the previous one.
    void moveTo(const Vec2& location) {
        previous_ = location_;
        location_ = location;
    }

  private:
    int id_;
    Vec2 start_;
    Vec2 previous_;
    Vec2 location_;
};

}  // namespace eng
