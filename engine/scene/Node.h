#pragma once
// The scene-graph node: a transform (position, anchor, size, scale, rotation), visibility, tag,
// local z order, its own opacity and colour, sorted children, and access to the scheduler and
// the action manager for itself.
//
// Lifecycle, one documented order:
//   onEnter            when the node joins the running scene: the node is marked running, then
//                      its children enter (in child order); code after `Node::onEnter()` in an
//                      override runs once the whole subtree is running.
//   onEnterTransitionDidFinish  right after onEnter when no transition runs, else when the
//                      transition that brought the scene in ends (parent before children).
//   onExitTransitionDidStart    before leaving (parent before children).
//   onExit             children exit first, then the node stops running.
//   cleanup            stops the actions and timers of the node and all its children.
// A child added to a running parent gets onEnter and onEnterTransitionDidFinish at once.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Scheduler.h"

namespace eng {

class Renderer;
class Action;
class ActionManager;
class SpriteFrame;
class Touch;

/// The tag of a node or action nobody tagged.
inline constexpr int kInvalidTag = -1;

class Node : public Ref {
  public:
    static Node* create();
    virtual bool init();
    ~Node() override;

    // --- transform (design units; rotation in degrees, clockwise) -----------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    /// Fraction of the content size that sits at the position: (0,0) bottom left.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    /// The anchor in the node's own units (anchor × content size).
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float scale);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    /// The x scale (meaningful when x and y are equal).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    /// Local z order; changes the node's place among its siblings at once.
    void setZOrder(int z);
    int getZOrder() const { return zOrder_; }

    /// Opacity and colour belong to this node alone: children keep their own.
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    virtual uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& color) { color_ = color; }
    virtual const Color3B& getColor() const { return color_; }

    /// Free slots for the game: a raw word and a retained object.
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    void setUserObject(Ref* object) { userObject_ = object; }
    Ref* getUserObject() const { return userObject_.get(); }

    // --- children -----------------------------------------------------------------------
    /// Adds a child (which must have no parent). Children stay sorted by z order, ties in
    /// order of arrival. A child added to a running parent enters at once.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    /// Detaches a child; with `cleanup` its actions and timers (and its subtree's) stop.
    /// Without, they stay registered (and resume if the child is added again); a child whose
    /// own actions retain it (a CallFunc keeping it alive) then lives until cleanup().
    virtual void removeChild(Node* child, bool cleanup = true);
    /// Removes the first child with the tag; nothing happens when none has it.
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    /// Moves a child to z order `zOrder`, after the siblings already at that z.
    virtual void reorderChild(Node* child, int zOrder);
    /// The first child (in child order) with the tag, or null.
    Node* getChildByTag(int tag) const;
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    // --- geometry -------------------------------------------------------------------------
    /// The content rectangle in the parent's space (axis-aligned around the transformed box).
    Rect getBoundingBox() const;
    /// From this node's space to its parent's: position, anchor, scale, rotation.
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    /// Through every ancestor up to the root (the scene). Cached per node: a move, scale,
    /// rotation, anchor or content-size change of the node or of any ancestor, and adding or
    /// removing it (re-parenting), make the next call compute it again.
    const AffineTransform& getNodeToWorldTransform() const;
    const AffineTransform& getWorldToNodeTransform() const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    /// The touch's location in this node's space.
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    // --- actions ----------------------------------------------------------------------
    /// Starts the action on this node; returns it (null when `action` is null).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    /// The first running action with the tag, or null.
    Action* getActionByTag(int tag) const;
    size_t numberOfRunningActions() const;

    // --- scheduling ---------------------------------------------------------------------
    /// Calls update(dt) every frame while the node runs and is not paused.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    /// A timed selector (see Scheduler::schedule): `repeat` + 1 calls in all.
    void schedule(std::function<void(float)> callback, const std::string& key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    /// One call after `delay` seconds.
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    /// Drops every timer and the per-frame update.
    void unscheduleAllSelectors();
    bool isScheduled(const std::string& key) const;
    /// Freezes this node's clock: its timers, update and actions stand still (children are
    /// not affected). Resuming continues exactly where it stopped.
    void pauseSchedulerAndActions() {
        paused_ = true;
        updateTicking();
    }
    void resumeSchedulerAndActions() {
        paused_ = false;
        updateTicking();
    }
    bool isPaused() const { return paused_; }

    // --- lifecycle --------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    virtual void cleanup();
    bool isRunning() const { return running_; }
    /// True when the node's timers and actions advance this frame.
    bool isTicking() const { return ticking_; }
    /// Held by a scene leaving under a transition: nothing of the subtree ticks, and it gets
    /// no keys.
    void setFrozenRecursively(bool frozen);
    bool isFrozen() const { return frozen_; }

    // --- drawing (filled in by the renderer) -------------------------------------------
    /// Visits children with z < 0, draws this node, then the other children; skips invisible
    /// nodes and their subtrees.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
        (void)renderer;
        (void)nodeToWorld;
    }
    /// Hooks the Animate action uses to show a frame; sprites implement them.
    virtual void setDisplayFrameForAnimation(SpriteFrame* frame) { (void)frame; }
    virtual SpriteFrame* getDisplayFrameForAnimation() const { return nullptr; }

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;

    /// Use create(); construction is public so createWithInit can build subclasses.
    Node();

  private:
    void insertChild(Node* child, int zOrder);
    void detachChild(size_t index, bool cleanup);
    size_t indexOfChild(const Node* child) const;
    // Asked several times per node in every frame, so kept as one flag beside the three.
    void updateTicking() { ticking_ = running_ && !paused_ && !frozen_; }
    void markTransformDirty() {
        transformDirty_ = true;
        invalidateWorldTransform();
    }
    /// A node whose world transform is stale has only stale descendants (a clean one was
    /// computed from clean ancestors), so the walk stops at the first stale node.
    void invalidateWorldTransform() {
        if (worldDirty_) return;
        worldDirty_ = true;
        worldInverseDirty_ = true;
        for (auto& child : children_) child->invalidateWorldTransform();
    }

    // What a frame of actions and timers reads and writes (the clock's flags, the position,
    // rotation and opacity, the dirty flags) comes first, in the node's first cache lines; with
    // thousands of moving nodes each further line is a wait on memory.
    Vec2 position_;
    float rotation_ = 0;
    uint8_t opacity_ = 255;
    bool running_ = false;
    bool paused_ = false;
    bool frozen_ = false;
    bool ticking_ = false;  // isTicking(), kept by updateTicking()
    mutable bool transformDirty_ = true;
    mutable bool worldDirty_ = true;
    mutable bool worldInverseDirty_ = true;
    bool visible_ = true;
    bool transitionFinished_ = false;  // got onEnterTransitionDidFinish since its onEnter
    float scaleX_ = 1, scaleY_ = 1;
    Vec2 anchor_;
    Size contentSize_;
    std::vector<RefPtr<Node>> children_;
    Node* parent_ = nullptr;
    int tag_ = kInvalidTag;
    int zOrder_ = 0;
    Color3B color_;
    void* userData_ = nullptr;
    RefPtr<Ref> userObject_;

    mutable AffineTransform transform_;
    mutable AffineTransform world_;
    mutable AffineTransform worldInverse_;
};

}  // namespace eng
