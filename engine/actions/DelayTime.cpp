/*
 * Creates the pause action; its init only passes the duration on.
 */
#include "engine/actions/DelayTime.h"

#include "engine/base/AutoreleasePool.h"

namespace eng {

DelayTime* DelayTime::create(float duration) { return createWithInit<DelayTime>(duration); }

}  // namespace eng
