/*
 * Holds the objects in a vector of RefPtr, so erasing an element also drops its reference; both
 * methods that take an index check it against the size first.
 */
#include "engine/base/Array.h"

#include <algorithm>

#include "engine/base/AutoreleasePool.h"

namespace eng {

Array* Array::create() { return createWithInit<Array>(); }

void Array::addObject(Ref* object) {
    if (object) objects_.emplace_back(object);
}

void Array::removeObjectAtIndex(size_t index) {
    if (index < objects_.size()) objects_.erase(objects_.begin() + static_cast<long>(index));
}

Ref* Array::objectAtIndex(size_t index) const {
    return index < objects_.size() ? objects_[index].get() : nullptr;
}

Ref* Array::lastObject() const { return objects_.empty() ? nullptr : objects_.back().get(); }

// Compares addresses, not contents: two String objects with equal text count as different.
bool Array::containsObject(const Ref* object) const {
    return std::any_of(objects_.begin(), objects_.end(),
                       [object](const RefPtr<Ref>& held) { return held.get() == object; });
}

}  // namespace eng
