/*
 * Keeps a tree of nodes with cached transforms and passes enter, exit, clean-up and drawing down
 * through it. Setters only mark transforms stale, and the getters recompute them on demand, going
 * up through the parents. Children are owned by their parent and sorted by z order, while the link
 * back to the parent is a plain pointer that has to be cleared whenever the two part. Timers and
 * actions live in the director's scheduler and action manager, registered under the node, so
 * cleanup and the destructor have to remove them there.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"

namespace eng {

Node* Node::create() { return createWithInit<Node>(); }

Node::Node() = default;

bool Node::init() { return true; }

Node::~Node() {
    // A node dropped without clean-up must not leave entries pointing at it.
    getScheduler()->unscheduleAllForTarget(this);
    getActionManager()->targetDestroyed(this);
    // A child that is also held elsewhere outlives this node, so its plain parent pointer is
    // cleared and the world transform built through this node is marked stale.
    for (auto& child : children_) {
        child->parent_ = nullptr;
        child->invalidateWorldTransform();
    }
}

Scheduler* Node::getScheduler() const { return Director::getInstance()->getScheduler(); }
ActionManager* Node::getActionManager() const {
    return Director::getInstance()->getActionManager();
}

// --- transform ----------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    position_ = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

// The anchor offset is a fraction of the size, so a new size changes the transform too.
void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    markTransformDirty();
}

void Node::setScale(float scale) {
    scaleX_ = scaleY_ = scale;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    scaleX_ = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    scaleY_ = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}

void Node::setZOrder(int z) {
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        zOrder_ = z;
    }
}

const AffineTransform& Node::getNodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    // parent = position + R(S(p - anchorInPoints)), R clockwise in a y-up space.
    double radians = rotation_ * std::numbers::pi / 180.0;
    float cs = rotation_ == 0 ? 1.0f : static_cast<float>(std::cos(radians));
    float sn = rotation_ == 0 ? 0.0f : static_cast<float>(std::sin(radians));
    AffineTransform& t = transform_;
    t.a = cs * scaleX_;
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    Vec2 ap = getAnchorPointInPoints();
    // The translation makes the anchor land on the position. With position (100, 50), size 40 ×
    // 20, anchor (0.5, 0.5), scale 2 and no rotation, ap is (20, 10), so tx = 100 - 40 = 60 and ty
    // = 50 - 20 = 30.
    t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
    transformDirty_ = false;
    return t;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().inverse();
}

// Climbs only as far as the first ancestor whose cache is still good, and leaves every node on the
// way clean. invalidateWorldTransform relies on this: a clean node never sits below a stale one.
// The reference points at the cache, so copy the value to keep it across later changes.
const AffineTransform& Node::getNodeToWorldTransform() const {
    if (worldDirty_) {
        world_ = parent_ ? getNodeToParentTransform().then(parent_->getNodeToWorldTransform())
                         : getNodeToParentTransform();
        worldDirty_ = false;
    }
    return world_;
}

const AffineTransform& Node::getWorldToNodeTransform() const {
    const AffineTransform& world = getNodeToWorldTransform();
    // The inverse has its own flag, so nodes that are only drawn or measured never pay for it.
    if (worldInverseDirty_) {
        worldInverse_ = world.inverse();
        worldInverseDirty_ = false;
    }
    return worldInverse_;
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

// Given the node-to-parent matrix, worldBounds yields a box in the parent's space: a 40 × 20 node
// turned by 90 degrees gives one 20 wide and 40 high.
Rect Node::getBoundingBox() const { return worldBounds(getNodeToParentTransform(), contentSize_); }

// --- children -----------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0); }

// The shorter forms end in the three-argument one, which also rejects a null child; the defaults
// here just avoid reading through it.
void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : 0); }

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        ENG_LOGE("Node::addChild: the child is null; nothing added");
        return;
    }
    if (child->parent_ || child == this) {
        ENG_LOGE("Node::addChild: the child (tag %d) already has a parent; remove it first",
                 child->tag_);
        return;
    }
    child->tag_ = tag;
    child->parent_ = this;
    // The child may have cached a world transform while it was a root of its own.
    child->invalidateWorldTransform();
    insertChild(child, zOrder);
    // Frozen before it enters, so a child added to a leaving scene never ticks.
    if (frozen_) child->setFrozenRecursively(true);
    if (running_) {
        child->onEnter();
        // Under a parent still entering (an incoming scene during its transition, or a node
        // inside its own onEnter) the child gets the call with its parent, not now as well.
        if (transitionFinished_) child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int zOrder) {
    child->zOrder_ = zOrder;
    // upper_bound finds the place after equal z orders: adding 0 to [0, 0, 5] gives index 2. The
    // list must already be sorted, so a z order may only change while the child is out of it.
    auto at = std::upper_bound(children_.begin(), children_.end(), zOrder,
                               [](int z, const RefPtr<Node>& n) { return z < n->zOrder_; });
    children_.insert(at, RefPtr<Node>(child));
}

size_t Node::indexOfChild(const Node* child) const {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) return i;
    }
    return children_.size();
}

void Node::detachChild(size_t index, bool cleanup) {
    // This reference keeps the child alive through its callbacks and the erase below.
    RefPtr<Node> child = children_[index];
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Runs after onExit, so actions and timers started by the exit callbacks are dropped as well.
    if (cleanup) child->cleanup();
    // The exit callbacks may have changed the children; find the child again.
    size_t now = indexOfChild(child.get());
    if (now < children_.size()) children_.erase(children_.begin() + static_cast<long>(now));
    child->parent_ = nullptr;
    child->invalidateWorldTransform();
}

void Node::removeChild(Node* child, bool cleanup) {
    size_t index = indexOfChild(child);
    if (index < children_.size()) detachChild(index, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    } else {
        ENG_LOGD("Node::removeChildByTag: no child with tag %d", tag);
    }
}

// If the parent held the last reference, this node is destroyed before the call returns.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Works from the back and tests the list again each round, so children that exit callbacks add or
// remove are accounted for.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    size_t index = indexOfChild(child);
    if (index == children_.size()) {
        ENG_LOGE("Node::reorderChild: the node is not a child of this node");
        return;
    }
    // Holds the child while it is out of the list. It neither exits nor enters, but even an
    // unchanged z order moves it behind its equals: reordering A to 0 in [A, B], both at 0, gives
    // [B, A].
    RefPtr<Node> keep = children_[index];
    children_.erase(children_.begin() + static_cast<long>(index));
    insertChild(child, zOrder);
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& child : children_) {
        if (child->tag_ == tag) return child.get();
    }
    return nullptr;
}

// --- actions ------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        ENG_LOGE("Node::runAction: the action is null (a failed create?); nothing runs");
        return nullptr;
    }
    getActionManager()->addAction(action, this);
    return action;
}

void Node::stopAllActions() { getActionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { getActionManager()->removeAction(action); }
void Node::stopActionByTag(int tag) { getActionManager()->removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const {
    return getActionManager()->getActionByTag(tag, this);
}
size_t Node::numberOfRunningActions() const {
    return getActionManager()->numberOfRunningActionsInTarget(this);
}

// --- scheduling ---------------------------------------------------------------------------

void Node::scheduleUpdate() { getScheduler()->scheduleUpdate(this); }
void Node::unscheduleUpdate() { getScheduler()->unscheduleUpdate(this); }

void Node::schedule(std::function<void(float)> callback, const std::string& key, float interval,
                    unsigned repeat, float delay) {
    getScheduler()->schedule(this, std::move(callback), key, interval, repeat, delay);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // A repeat count of 0 means a single call.
    getScheduler()->schedule(this, std::move(callback), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) { getScheduler()->unschedule(this, key); }
void Node::unscheduleAllSelectors() { getScheduler()->unscheduleAllForTarget(this); }
bool Node::isScheduled(const std::string& key) const {
    return getScheduler()->isScheduled(const_cast<Node*>(this), key);
}

// --- lifecycle ----------------------------------------------------------------------------
// Callbacks may add or remove children, so each pass walks a snapshot and skips nodes that
// left this parent or are already in the wanted state.

void Node::onEnter() {
    // Set before the children enter, so a child added by one of their callbacks enters through
    // addChild at once; the running_ tests below then keep it from entering twice, and end the
    // pass if this node itself is made to leave.
    running_ = true;
    updateTicking();
    transitionFinished_ = false;
    std::vector<RefPtr<Node>> snapshot = children_;
    for (auto& child : snapshot) {
        if (child->parent_ == this && running_ && !child->running_) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    // Set before the pass, so a child added during it gets this call from addChild, as the
    // snapshot does not hold it.
    transitionFinished_ = true;
    std::vector<RefPtr<Node>> snapshot = children_;
    for (auto& child : snapshot) {
        if (child->parent_ == this && child->running_) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> snapshot = children_;
    for (auto& child : snapshot) {
        if (child->parent_ == this && child->running_) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    std::vector<RefPtr<Node>> snapshot = children_;
    for (auto& child : snapshot) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
    // Cleared last, so children still see a running parent while they exit. paused_ is left alone:
    // a paused node that enters again is still paused.
    running_ = false;
    updateTicking();
    transitionFinished_ = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    std::vector<RefPtr<Node>> snapshot = children_;
    for (auto& child : snapshot) child->cleanup();
}

void Node::setFrozenRecursively(bool frozen) {
    // Kept apart from paused_, so thawing a scene does not resume nodes that were paused on their
    // own.
    frozen_ = frozen;
    updateTicking();
    for (auto& child : children_) child->setFrozenRecursively(frozen);
}

// --- drawing ------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!visible_) return;
    // Built on the matrix passed in, not on the cached world transform, so whatever the caller
    // gives the root applies to the whole tree.
    AffineTransform toWorld = getNodeToParentTransform().then(parentToWorld);
    size_t i = 0;
    // Relies on the sorted order: with z orders -2, -1, 0 and 3, i stops at 2, the node draws
    // itself, and the second loop goes on from there.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) {
        children_[i]->visit(renderer, toWorld);
    }
    draw(renderer, toWorld);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, toWorld);
}

}  // namespace eng
