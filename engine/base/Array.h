#pragma once
// An ordered list of engine objects that keeps each one alive while it is held. Indexes
// outside the list give null rather than failing, so a lookup in an empty result is safe.
#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace eng {

class Array : public Ref {
public:
    /// An empty, autoreleased array.
    static Array* create();

    /// Appends `object` (retained). A null object is ignored.
    void addObject(Ref* object);
    void removeObjectAtIndex(size_t index);
    void removeAllObjects() { objects_.clear(); }

    size_t count() const { return objects_.size(); }
    bool empty() const { return objects_.empty(); }
    /// The object at `index`, or null when `index` is past the end.
    Ref* objectAtIndex(size_t index) const;
    /// The last object, or null when the array is empty.
    Ref* lastObject() const;
    bool containsObject(const Ref* object) const;

    /// The object at `index` as a T, or null when it is missing or of another type.
    template <class T>
    T* objectAt(size_t index) const {
        return dynamic_cast<T*>(objectAtIndex(index));
    }

    auto begin() const { return objects_.begin(); }
    auto end() const { return objects_.end(); }

    Array() = default;  // for createWithInit; use create()
    bool init() { return true; }

private:
    std::vector<RefPtr<Ref>> objects_;
};

}  // namespace eng
