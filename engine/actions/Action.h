#pragma once
// Something a node does over time. The ActionManager starts it on its target (startWithTarget),
// steps it every frame the target ticks, and stops it once isDone() (or when it is removed).
// An action object runs on one target at a time.
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace eng {

class Action : public Ref {
  public:
    virtual bool isDone() const { return true; }
    /// Binds the action to `target` and resets its progress.
    virtual void startWithTarget(Node* target) {
        target_ = target;
        ++startCount_;
    }
    /// Called when the action finishes or is removed; the target is unbound afterwards.
    virtual void stop() { target_ = nullptr; }
    /// Advances by `dt` seconds of the target's time.
    virtual void step(float dt) { (void)dt; }
    /// Applies progress `t` (0 = start, 1 = end).
    virtual void update(float t) { (void)t; }

    Node* getTarget() const { return target_; }
    /// Forgets the target without stopping (its node is gone); the action can run again.
    void unbindTarget() { target_ = nullptr; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    /// Never done (isDone() always false): the action manager skips asking after each step.
    bool isEndless() const { return endless_; }

  protected:
    Action() = default;
    /// True while the run begun when startCount_ was `run` is still going: composites check
    /// this after each child call, since a callback may stop (or restart) them.
    bool stillRunning(unsigned run) const { return target_ && startCount_ == run; }

    Node* target_ = nullptr;  // not retained: the action manager drops actions of dead nodes
    int tag_ = kInvalidTag;
    unsigned startCount_ = 0;
    bool endless_ = false;  // set by actions whose isDone() is final and always false
};

}  // namespace eng
