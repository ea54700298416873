/*
 * Detaches the target from its parent when executed, passing on the cleanup choice kept from init.
 */
#include "engine/actions/RemoveSelf.h"

#include "engine/base/AutoreleasePool.h"

namespace eng {

RemoveSelf* RemoveSelf::create(bool cleanup) { return createWithInit<RemoveSelf>(cleanup); }

bool RemoveSelf::init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
}

void RemoveSelf::execute() { target_->removeFromParentAndCleanup(cleanup_); }

}  // namespace eng
