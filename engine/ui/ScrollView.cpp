#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSupport.h"

namespace eng {
namespace {
// Momentum: the last frame's movement, shrinking by this factor per 1/60 s.
constexpr float kDecelerationPerFrame = 0.95f;
// Momentum below this many units per 1/60 s stops.
constexpr float kStopSpeed = 1.0f;
// How far past its limits momentum may carry bounceable content, as a share of the view.
constexpr float kBounceMargin = 0.2f;
constexpr int kContainerTag = -9021;
}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    return createInitialized<ScrollView>(
        [&](ScrollView* view) { return view->initWithViewSize(viewSize, container); });
}

bool ScrollView::init() { return initWithViewSize(Size(200, 200), nullptr); }

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    if (!container) container = Node::create();
    if (!container) return false;
    setViewSize(viewSize);
    setContainer(container);
    setTouchEnabled(true);
    return true;
}

// Names Layer's version because this class's setContentSize() override resizes the container
// instead.
void ScrollView::setViewSize(const Size& size) { Layer::setContentSize(size); }

void ScrollView::setContentSize(const Size& size) {
    if (container_) container_->setContentSize(size);
}

const Size& ScrollView::getContentSize() const {
    return container_ ? container_->getContentSize() : Layer::getContentSize();
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == container_.get()) return;
    if (container_) Layer::removeChild(container_.get(), true);
    container_ = container;
    // With the anchor at the bottom-left corner the container's position is the content offset
    // itself, which minContainerOffset() and maxContainerOffset() rely on.
    container->setAnchorPoint(Vec2(0, 0));
    container->setPosition(Vec2(0, 0));
    Layer::addChild(container, 0, kContainerTag);
}

void ScrollView::addChild(Node* child) { addChild(child, child ? child->getZOrder() : 0); }

void ScrollView::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->getTag() : kInvalidTag);
}

void ScrollView::addChild(Node* child, int zOrder, int tag) {
    if (!child) return;
    // The container itself, and children added before there is one, attach to the view; everything
    // else is passed on to the container.
    if (container_ && child != container_.get()) {
        container_->addChild(child, zOrder, tag);
    } else {
        Layer::addChild(child, zOrder, tag);
    }
}

// ---- offsets ----

Vec2 ScrollView::getContentOffset() const { return container_->getPosition(); }

// Scale counts because the offset is in the view's space: a view 200 high over content 500 high
// gives -300, or -800 when the container is scaled by 2.
Vec2 ScrollView::minContainerOffset() const {
    const Size& view = getViewSize();
    const Size& content = container_->getContentSize();
    return Vec2(view.width - content.width * container_->getScaleX(),
                view.height - content.height * container_->getScaleY());
}

Vec2 ScrollView::maxContainerOffset() const { return Vec2(0, 0); }

Vec2 ScrollView::clampOffset(const Vec2& offset) const {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    // Content narrower than the view rests at its left edge; content shorter than the view
    // rests at its top edge, where lists start, so a tap on a short list does not move it.
    lo.x = std::min(lo.x, hi.x);
    if (lo.y > hi.y) hi.y = lo.y;
    return Vec2(std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y));
}

void ScrollView::moveContainer(const Vec2& offset) {
    if (container_->getPosition() == offset) return;
    container_->setPosition(offset);
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    // A slide left running would overwrite this offset on the next tick.
    animating_ = false;
    updateScheduling();
    moveContainer(bounceable_ ? offset : clampOffset(offset));
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
    Vec2 target = bounceable_ ? offset : clampOffset(offset);
    // Jumping at once also keeps a zero duration out of the division in update().
    if (seconds <= 0) {
        setContentOffset(target, false);
        return;
    }
    // update() serves a slide first, so momentum left on would resume as soon as the slide ended.
    decelerating_ = false;
    animating_ = true;
    animationFrom_ = getContentOffset();
    animationTo_ = target;
    animationTime_ = 0;
    animationDuration_ = seconds;
    updateScheduling();
}

void ScrollView::relocateContainer(bool animated) {
    Vec2 inside = clampOffset(getContentOffset());
    if (inside == getContentOffset()) return;
    if (animated) {
        setContentOffsetInDuration(inside, kBounceDuration);
    } else {
        setContentOffset(inside, false);
    }
}

void ScrollView::stopScrolling() {
    decelerating_ = false;
    animating_ = false;
    updateScheduling();
}

// Only tick while something moves, so idle lists cost nothing per frame.
void ScrollView::updateScheduling() {
    bool wanted = decelerating_ || animating_;
    if (wanted == updateScheduled_) return;
    updateScheduled_ = wanted;
    if (wanted) {
        scheduleUpdate();
    } else {
        unscheduleUpdate();
    }
}

void ScrollView::update(float dt) {
    if (animating_) {
        animationTime_ += dt;
        // Capped at 1 so a long frame cannot carry the slide past its target; 0.05 s into a 0.15 s
        // slide gives one third of the way.
        float t = std::min(animationTime_ / animationDuration_, 1.0f);
        moveContainer(animationFrom_ + (animationTo_ - animationFrom_) * t);
        if (t >= 1.0f) animating_ = false;
    } else if (decelerating_) {
        // Counted in steps of 1/60 s so that speed hardly depends on the frame rate: a dt of 1/30
        // s is 2 steps, moving twice scrollDistance_ and shrinking it to about 0.90 of itself.
        float frames = dt * 60.0f;
        Vec2 offset = getContentOffset() + scrollDistance_ * frames;
        scrollDistance_ = scrollDistance_ * std::pow(kDecelerationPerFrame, frames);
        if (!bounceable_) offset = clampOffset(offset);
        moveContainer(offset);

        const Size& view = getViewSize();
        // With a view 200 high and content 500 high the limits are -300 and 0, and the margin of
        // 40 lets momentum run from -340 to 40.
        Vec2 lo = minContainerOffset() - Vec2(view.width, view.height) * kBounceMargin;
        Vec2 hi = maxContainerOffset() + Vec2(view.width, view.height) * kBounceMargin;
        bool slow = std::fabs(scrollDistance_.x) <= kStopSpeed &&
                    std::fabs(scrollDistance_.y) <= kStopSpeed;
        bool farOut = offset.x < lo.x || offset.x > hi.x || offset.y < lo.y || offset.y > hi.y;
        if (slow || farOut) {
            decelerating_ = false;
            relocateContainer(true);
        }
    }
    updateScheduling();
}

// ---- touches ----

Rect ScrollView::getViewRect() const {
    return worldBounds(getNodeToWorldTransform(), getViewSize());
}

const TouchDelegate* ScrollView::touchTargetAt(const Vec2& location) const {
    if (dragging_ || !isRunning() || !isVisibleOnScreen(this)) return nullptr;
    return getViewRect().containsPoint(location) ? this : nullptr;
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    (void)event;
    if (dragging_ || !isRunning() || !isVisibleOnScreen(this)) return false;
    if (!getViewRect().containsPoint(touch->getLocation())) return false;
    stopScrolling();
    dragging_ = true;
    touchMoved_ = false;
    // Points are kept in the view's space, which stays put while the container moves under the
    // finger.
    touchStart_ = touchPoint_ = convertTouchToNodeSpace(touch);
    // Without this reset a drag released just past the threshold would fling with the previous
    // touch's momentum.
    scrollDistance_ = Vec2();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    (void)event;
    if (!dragging_) return;
    Vec2 point = convertTouchToNodeSpace(touch);
    if (!touchMoved_) {
        if (point.distance(touchStart_) < kDragStartDistance) return;
        // From here on the content follows the finger; the first few units only decided
        // that this is a drag, so the content does not jump by them.
        touchMoved_ = true;
        touchPoint_ = point;
        return;
    }
    // The content follows only while the finger is over the view.
    if (!getViewRect().containsPoint(touch->getLocation())) return;
    Vec2 delta = point - touchPoint_;
    touchPoint_ = point;
    if (direction_ == Direction::Vertical) delta.x = 0;
    if (direction_ == Direction::Horizontal) delta.y = 0;
    scrollDistance_ = delta;
    Vec2 offset = getContentOffset() + delta;
    moveContainer(bounceable_ ? offset : clampOffset(offset));
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    (void)touch;
    (void)event;
    if (!dragging_) return;
    dragging_ = false;
    if (touchMoved_) {
        decelerating_ = true;
        updateScheduling();
    } else {
        // Touching down may have halted a bounce halfway, so even a tap has to send the content
        // back inside.
        relocateContainer(true);
    }
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    (void)touch;
    (void)event;
    if (!dragging_) return;
    dragging_ = false;
    relocateContainer(true);
}

void ScrollView::onExit() {
    // A drag left open here would make onTouchBegan() refuse touches once the view is shown again.
    dragging_ = false;
    stopScrolling();
    Layer::onExit();
}

// ---- drawing ----

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!clipping_) {
        Layer::visit(renderer, parentToWorld);
        return;
    }
    // The clip follows the transform this frame is drawn with (a transition may zoom or turn
    // the whole scene), not only the node's place in the tree.
    renderer.pushClipRect(
        worldBounds(getNodeToParentTransform().then(parentToWorld), getViewSize()));
    Layer::visit(renderer, parentToWorld);
    renderer.popClipRect();
}

}  // namespace eng
