#pragma once
// Puts the target at a position at once.
#include "engine/actions/ActionInstant.h"

namespace eng {

class Place : public ActionInstant {
  public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);

  protected:
    void execute() override;

  private:
    Vec2 position_;
};

}  // namespace eng
