/*
 * Keeps a position from init and assigns it to the target in one step when executed.
 */
#include "engine/actions/Place.h"

#include "engine/base/AutoreleasePool.h"

namespace eng {

Place* Place::create(const Vec2& position) { return createWithInit<Place>(position); }

bool Place::init(const Vec2& position) {
    position_ = position;
    return true;
}

void Place::execute() { target_->setPosition(position_); }

}  // namespace eng
