/*
 * Routes one touch from its beginning to its end. touchBegan offers it to the sorted handlers and
 * records those that claim it in claimers_; deliverToClaimers then sends later phases to that list
 * only. dispatching_ counts the deliveries in progress, nested ones included: while it is above
 * zero, handlers_ is neither resized nor reordered, removals leave nulls and additions wait in
 * pendingAdds_. The delivery that brings it back to zero calls applyPending to settle all of this.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/input/TouchDelegate.h"

namespace eng {
namespace {
// A handler that is also a Ref (a layer, a menu) may remove and release itself from inside
// its own callback; hold it until the call returns.
RefPtr<Ref> keepAlive(TouchDelegate* delegate) { return RefPtr<Ref>(dynamic_cast<Ref*>(delegate)); }
}  // namespace

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority,
                                          bool swallowsTouches) {
    // A second registration is ignored, so the first priority and swallow setting stay;
    // setPriority changes the priority.
    if (!delegate || hasDelegate(delegate)) return;
    Handler handler{delegate, priority, swallowsTouches, nextOrder_++};
    if (dispatching_ > 0) {
        pendingAdds_.push_back(handler);
        return;
    }
    handlers_.push_back(handler);
    sortHandlers();
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate) return;
    for (auto& h : handlers_) {
        if (h.delegate == delegate) h.delegate = nullptr;
    }
    std::erase_if(pendingAdds_, [&](const Handler& h) { return h.delegate == delegate; });
    // A removed claimer hears nothing more of the touch, not even a cancel. Its slot is set to
    // null rather than erased because deliverToClaimers may be walking the list by index.
    for (auto& c : claimers_) {
        if (c == delegate) c = nullptr;
    }
    if (dispatching_ == 0) applyPending();
}

void TouchDispatcher::removeAllDelegates() {
    for (auto& h : handlers_) h.delegate = nullptr;
    pendingAdds_.clear();
    std::fill(claimers_.begin(), claimers_.end(), nullptr);
    if (dispatching_ == 0) {
        claimers_.clear();
        // Outside a delivery the touch is dropped without a cancel call, as no claimer is left to
        // receive one.
        touch_ = nullptr;
        applyPending();
    }
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    for (auto& h : handlers_) {
        if (h.delegate == delegate) h.priority = priority;
    }
    for (auto& h : pendingAdds_) {
        if (h.delegate == delegate) h.priority = priority;
    }
    // During a delivery the new number is stored but the handler keeps its place, so the walk
    // neither skips nor repeats anyone; applyPending sorts afterwards.
    needsSort_ = true;
    if (dispatching_ == 0) applyPending();
}

bool TouchDispatcher::hasDelegate(const TouchDelegate* delegate) const {
    auto same = [&](const Handler& h) { return h.delegate == delegate; };
    return std::any_of(handlers_.begin(), handlers_.end(), same) ||
           std::any_of(pendingAdds_.begin(), pendingAdds_.end(), same);
}

void TouchDispatcher::sortHandlers() {
    // With priorities 0, -128 and 0 registered in that order, the -128 handler comes first and the
    // other two follow by their order numbers.
    std::stable_sort(handlers_.begin(), handlers_.end(), [](const Handler& a, const Handler& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
    });
    needsSort_ = false;
}

void TouchDispatcher::applyPending() {
    // Nulls go before the sort, and the waiting handlers join with the order numbers they got at
    // registration, so ties still follow the order of the calls.
    std::erase_if(handlers_, [](const Handler& h) { return !h.delegate; });
    if (!pendingAdds_.empty()) {
        handlers_.insert(handlers_.end(), pendingAdds_.begin(), pendingAdds_.end());
        pendingAdds_.clear();
        needsSort_ = true;
    }
    if (needsSort_) sortHandlers();
}

const TouchDelegate* TouchDispatcher::targetAt(const Vec2& location) const {
    if (!enabled_) return nullptr;
    for (const Handler& h : handlers_) {
        // A null slot can be met here when a handler asks from inside a callback.
        if (!h.delegate) continue;
        if (const TouchDelegate* target = h.delegate->touchTargetAt(location)) return target;
    }
    return nullptr;
}

void TouchDispatcher::touchBegan(const Vec2& location) {
    if (!enabled_) return;
    if (touch_) cancelActiveTouch();
    // The Touch starts with a count of 1 and the RefPtr raises it to 2, so one reference has to be
    // given back.
    touch_ = RefPtr<Touch>(new Touch(nextTouchId_, location));
    touch_->release();  // RefPtr holds the only reference
    claimers_.clear();
    RefPtr<Touch> touch = touch_;
    ++dispatching_;
    for (size_t i = 0, n = handlers_.size(); i < n; ++i) {
        Handler h = handlers_[i];
        if (!h.delegate) continue;
        RefPtr<Ref> keep = keepAlive(h.delegate);
        if (!h.delegate->onTouchBegan(touch.get(), &event_)) continue;
        // The handler may have removed itself while claiming.
        if (handlers_[i].delegate != h.delegate) continue;
        claimers_.push_back(h.delegate);
        // A swallowing handler that removed itself in its callback does not get this far, so the
        // touch goes on to the next handler.
        if (h.swallows) break;
    }
    --dispatching_;
    if (dispatching_ == 0) applyPending();
    // An unclaimed touch is forgotten at once: isTouchDown turns false and its later moves and end
    // are ignored. The comparison spares a newer touch begun from inside a callback.
    if (claimers_.empty() && touch_ == touch) touch_ = nullptr;
}

void TouchDispatcher::deliverToClaimers(Phase phase, const Vec2& location) {
    if (!touch_) return;
    RefPtr<Touch> touch = touch_;
    touch->moveTo(location);
    ++dispatching_;
    // A callback may end this touch or begin another, which changes touch_ and claimers_. Checking
    // both on each pass stops the walk before it hands the old touch to the new one's claimers.
    for (size_t i = 0; i < claimers_.size() && touch_ == touch; ++i) {
        TouchDelegate* delegate = claimers_[i];
        if (!delegate) continue;
        RefPtr<Ref> keep = keepAlive(delegate);
        switch (phase) {
            case Phase::Moved:
                delegate->onTouchMoved(touch.get(), &event_);
                break;
            case Phase::Ended:
                delegate->onTouchEnded(touch.get(), &event_);
                break;
            case Phase::Cancelled:
                delegate->onTouchCancelled(touch.get(), &event_);
                break;
        }
    }
    --dispatching_;
    // The touch counts as down until its last claimer has heard the end or cancel. If a callback
    // has already replaced it, the new touch and its claimers are left alone.
    if (phase != Phase::Moved && touch_ == touch) {
        touch_ = nullptr;
        claimers_.clear();
    }
    if (dispatching_ == 0) applyPending();
}

void TouchDispatcher::touchMoved(const Vec2& location) {
    if (enabled_) deliverToClaimers(Phase::Moved, location);
}

void TouchDispatcher::touchEnded(const Vec2& location) {
    if (enabled_) deliverToClaimers(Phase::Ended, location);
}

void TouchDispatcher::touchCancelled(const Vec2& location) {
    if (enabled_) deliverToClaimers(Phase::Cancelled, location);
}

void TouchDispatcher::cancelActiveTouch() {
    // enabled_ is not checked here, so claimers still get their cancel after dispatching was
    // switched off. The location passed is a reference into the Touch itself, which
    // deliverToClaimers keeps alive with its own RefPtr.
    if (touch_) deliverToClaimers(Phase::Cancelled, touch_->getLocation());
}

}  // namespace eng
