/*
 * Creates a fade whose init fixes both ends, 0 and 255.
 */
#include "engine/actions/FadeIn.h"

#include "engine/base/AutoreleasePool.h"

namespace eng {

FadeIn* FadeIn::create(float duration) { return createWithInit<FadeIn>(duration); }

}  // namespace eng
