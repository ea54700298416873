/*
 * Clears the target's visible flag when the action executes.
 */
#include "engine/actions/Hide.h"

#include "engine/base/AutoreleasePool.h"

namespace eng {

Hide* Hide::create() { return createWithInit<Hide>(); }

void Hide::execute() { target_->setVisible(false); }

}  // namespace eng
