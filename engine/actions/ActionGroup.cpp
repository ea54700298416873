#include "engine/actions/ActionGroup.h"

#include <algorithm>

namespace eng {

void ActionGroup::step(float dt) {
    elapsed_ += dt;
    advanceTo(std::min(elapsed_, static_cast<double>(duration_)));
}

void ActionGroup::update(float t) {
    advanceTo(t >= 1 ? duration_ : t * static_cast<double>(duration_));
}

}  // namespace eng
