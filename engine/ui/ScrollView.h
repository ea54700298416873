#pragma once
// A window onto a larger container that the finger drags: vertical, horizontal or both, with
// bounce (the content may be dragged past its edges and springs back when let go), momentum
// after a fling, a content offset (the container's position in the view), clipping of the
// container to the view, and its own touch priority. A touch that moves less than
// kDragStartDistance is a tap and leaves the content where it was.
//
// Children added to the scroll view go into its container. setContentSize/getContentSize on a
// ScrollView mean the container's size; the view's own size is setViewSize/getViewSize.
#include "engine/scene/Layer.h"

namespace eng {

class ScrollView;

/// Told whenever the content offset changes (dragging, momentum, bounce, setContentOffset).
class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) = 0;
};

class ScrollView : public Layer {
  public:
    enum class Direction { Horizontal, Vertical, Both };

    /// Design units the finger must travel before a touch counts as a drag.
    static constexpr float kDragStartDistance = 7.0f;
    /// Seconds a bounce back (or an animated offset change) takes.
    static constexpr float kBounceDuration = 0.15f;

    /// A view of `viewSize`; with no container an empty node is made. Null on failure.
    static ScrollView* create(const Size& viewSize = Size(200, 200), Node* container = nullptr);
    bool init() override;
    bool initWithViewSize(const Size& viewSize, Node* container = nullptr);

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }
    bool isBounceable() const { return bounceable_; }
    void setClippingToBounds(bool clipping) { clipping_ = clipping; }
    bool isClippingToBounds() const { return clipping_; }

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return Layer::getContentSize(); }
    /// The container's size (what scrolls).
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const;

    Node* getContainer() const { return container_.get(); }
    /// Replaces the container (its children go with the old one); it starts at offset (0, 0).
    void setContainer(Node* container);

    /// Moves the container to `offset` (its position inside the view). Without bounce the
    /// offset is kept between the minimum and maximum; with `animated` it slides there.
    void setContentOffset(const Vec2& offset, bool animated = false);
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    Vec2 getContentOffset() const;
    /// The offset that shows the container's right / top edge: view size - content size.
    Vec2 minContainerOffset() const;
    /// The offset that shows the container's left / bottom edge: (0, 0).
    Vec2 maxContainerOffset() const;

    /// The finger is down on the view.
    bool isDragging() const { return dragging_; }
    /// The current (or the last) touch travelled far enough to be a drag, not a tap.
    bool isTouchMoved() const { return touchMoved_; }
    /// Momentum or a bounce is still moving the content.
    bool isScrolling() const { return decelerating_ || animating_; }

    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }

    /// The view's rectangle in world (design) coordinates.
    Rect getViewRect() const;

    /// Children go into the container.
    void addChild(Node* child) override;
    void addChild(Node* child, int zOrder) override;
    void addChild(Node* child, int zOrder, int tag) override;

    /// This view when a touch beginning at `location` lies in its visible rectangle.
    const TouchDelegate* touchTargetAt(const Vec2& location) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void update(float dt) override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

  private:
    void moveContainer(const Vec2& offset);
    /// The offset inside the limits. Content smaller than the view rests at its top-left
    /// corner: x at 0, y at view height - content height (above 0), where a list first shows it.
    Vec2 clampOffset(const Vec2& offset) const;
    /// Slides the content back inside its limits when it was dragged past them.
    void relocateContainer(bool animated);
    void stopScrolling();
    void updateScheduling();

    RefPtr<Node> container_;
    Direction direction_ = Direction::Both;
    bool bounceable_ = true;
    bool clipping_ = true;
    ScrollViewDelegate* delegate_ = nullptr;

    bool dragging_ = false;
    bool touchMoved_ = false;
    Vec2 touchStart_;      // in the view's space
    Vec2 touchPoint_;      // last point the content followed, in the view's space
    Vec2 scrollDistance_;  // last frame's movement: the momentum

    bool decelerating_ = false;
    bool animating_ = false;
    Vec2 animationFrom_, animationTo_;
    float animationTime_ = 0, animationDuration_ = 0;
    bool updateScheduled_ = false;
};

}  // namespace eng
