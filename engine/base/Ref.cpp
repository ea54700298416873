/*
 * Counts the live Ref objects and keeps the stack of autorelease pools, whose top pool holds each
 * reference given to autorelease until a drain releases it.
 */
#include "engine/base/Ref.h"

#include <atomic>
#include <cassert>

#include "engine/base/AutoreleasePool.h"

namespace eng {
namespace {
std::atomic<int64_t> gLiveObjects{0};

std::vector<AutoreleasePool>& poolStack() {
    static std::vector<AutoreleasePool> stack(1);
    return stack;
}
}  // namespace

Ref::Ref() { ++gLiveObjects; }
Ref::~Ref() { --gLiveObjects; }

Ref* Ref::autorelease() {
    AutoreleasePool::current().addObject(this);
    return this;
}

int64_t Ref::liveObjectCount() { return gLiveObjects.load(); }

AutoreleasePool& AutoreleasePool::current() { return poolStack().back(); }

void AutoreleasePool::pushPool() { poolStack().emplace_back(); }

void AutoreleasePool::popPool() {
    auto& stack = poolStack();
    stack.back().drain();
    // The bottom pool is drained but kept, so current() has one to return.
    if (stack.size() > 1) stack.pop_back();
}

void AutoreleasePool::addObject(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::drain() {
    // Releasing may run destructors that autorelease more objects. Those go into the emptied
    // objects_ and wait for the next drain, leaving this loop's list unchanged.
    std::vector<Ref*> objects;
    objects.swap(objects_);
    for (Ref* object : objects) object->release();
}

}  // namespace eng
