#include "engine/actions/ActionInstant.h"

namespace eng {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float dt) {
    (void)dt;
    update(1);
}

void ActionInstant::update(float t) {
    (void)t;
    if (done_ || !target_) return;
    done_ = true;
    // Keep this action alive: the work may stop it (and so release it) while it runs.
    RefPtr<ActionInstant> keep(this);
    execute();
}

}  // namespace eng
