/*
 * Sets the target's visible flag when the action executes.
 */
#include "engine/actions/Show.h"

#include "engine/base/AutoreleasePool.h"

namespace eng {

Show* Show::create() { return createWithInit<Show>(); }

void Show::execute() { target_->setVisible(true); }

}  // namespace eng
