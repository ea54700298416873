#pragma once
// Holds one reference of each object handed to it and drops them all at drain time
// (the Director drains it after every frame). Pools nest: push/pop for a local scope.
#include <vector>

namespace eng {

class Ref;

class AutoreleasePool {
public:
    /// The innermost pool; there is always one.
    static AutoreleasePool& current();
    /// Opens a nested pool that receives autoreleased objects until popPool().
    static void pushPool();
    /// Drains and closes the innermost nested pool (the outermost one never closes).
    static void popPool();

    void addObject(Ref* object);
    /// Releases every held object once. Objects autoreleased while draining go to the next drain.
    void drain();
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

/// Builds an object the engine way: construct, run init(args...), hand to the pool.
/// A failed init deletes the object and yields null.
template <class T, class... Args>
T* createWithInit(Args&&... args) {
    T* object = new T();
    if (!object->init(std::forward<Args>(args)...)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace eng
