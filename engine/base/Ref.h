#pragma once
// Intrusive reference counting. Objects made by create() start owned by the autorelease pool,
// which drops that reference when it is drained after every frame; whoever keeps an object
// holds a RefPtr (or calls retain/release in pairs).
#include <cassert>
#include <cstdint>

namespace eng {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    // Inline: every frame retains and releases each stepped action and ticking node.
    void retain() { ++referenceCount_; }
    /// Drops one reference; the object is deleted when none is left.
    void release() {
        assert(referenceCount_ > 0);
        if (--referenceCount_ == 0) delete this;
    }
    /// Hands one reference to the current autorelease pool; returns this.
    Ref* autorelease();

    uint32_t getReferenceCount() const { return referenceCount_; }

    /// Number of Ref objects alive in the process (a leak check for tests).
    static int64_t liveObjectCount();

protected:
    Ref();

private:
    uint32_t referenceCount_ = 1;
};

}  // namespace eng
