/*
 * Creates a fade whose init fixes both ends, 255 and 0.
 */
#include "engine/actions/FadeOut.h"

#include "engine/base/AutoreleasePool.h"

namespace eng {

FadeOut* FadeOut::create(float duration) { return createWithInit<FadeOut>(duration); }

}  // namespace eng
