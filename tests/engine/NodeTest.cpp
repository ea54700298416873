// Node promises: transforms through every ancestor, child order, tags, own opacity and colour,
// lifecycle order, clean-up on removal, and tree changes from inside callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "RecordingNode.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace eng;
using enginetest::Log;
using enginetest::RecordingNode;
using enginetest::RecordingScene;

// Checks the scene tree's Node through its public calls: where points land in world space, how
// children are ordered and found, which lifecycle calls arrive in which order, and what happens
// when callbacks change the tree. Transform and ordering tests need no running scene and read
// results straight after the calls. Lifecycle and timer tests put a scene under the Director, and
// those about timers and actions advance it with frames(). Recording nodes append their events to
// the fixture's log, which is compared whole, so an extra or misplaced event fails too.
class NodeTest : public testsupport::HeadlessFixture {
  protected:
    // Starts an empty scene and returns a bare pointer to it. The running Director keeps the scene
    // alive, so the pointer is good until the scene is replaced or the Director is reset.
    Scene* runScene() {
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        return scene;
    }
    Log log;  // outlives the scene, which exits in TearDown
};

// Compares each axis with a small tolerance, because rotations go through floating-point sines and
// cosines and rarely give round numbers.
void expectNear(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

// The settings that place a node in its parent. The anchor is a fraction of the size, so it has no
// effect while the size is zero; rotation is in degrees.
struct Pose {
    Vec2 position;
    Vec2 anchor;
    Size size;
    float scaleX, scaleY, rotation;
};

// For a row, take the local point, subtract anchor times size, scale, rotate, add the position,
// and repeat with the parent. "Mirrored x": (3,0) becomes (-3,0) in the child, (-6,0) after the
// parent's scale, (0,6) after its clockwise quarter turn, and (100,6) with its position. "Anchored
// parent": (2,0) becomes (46,40), less the anchor (6,0), halved (3,0), and then (203,200).
struct TransformCase {
    const char* name;
    Pose parent;
    Pose child;
    Vec2 local;     // a point in the child's space
    Vec2 expected;  // the same point in world space, worked out by hand
};

// Rotation is clockwise in a y-up space: (1,0) turned 90 degrees is (0,-1).
const TransformCase kTransformCases[] = {
    {"plain offsets",
     {{10, 20}, {0, 0}, {0, 0}, 1, 1, 0},
     {{5, 5}, {0, 0}, {0, 0}, 1, 1, 0},
     {1, 2},
     {16, 27}},
    {"parent scaled 2",
     {{100, 100}, {0, 0}, {0, 0}, 2, 2, 0},
     {{10, 0}, {0, 0}, {0, 0}, 1, 1, 0},
     {1, 1},
     {122, 102}},
    {"parent rotated 90 cw",
     {{100, 100}, {0, 0}, {0, 0}, 1, 1, 90},
     {{10, 0}, {0, 0}, {0, 0}, 1, 1, 0},
     {0, 0},
     {100, 90}},
    {"parent anchored at centre",
     {{160, 284}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0},
     {{0, 0}, {0, 0}, {0, 0}, 1, 1, 0},
     {0, 0},
     {110, 259}},
    {"child anchored, rotated 180",
     {{0, 0}, {0, 0}, {0, 0}, 1, 1, 0},
     {{50, 50}, {0.5f, 0.5f}, {20, 10}, 1, 1, 180},
     {0, 0},
     {60, 55}},
    {"mirrored x under rotated and scaled parent",
     {{100, 0}, {0, 0}, {0, 0}, 2, 2, 90},
     {{0, 0}, {0, 0}, {0, 0}, -1, 1, 0},
     {3, 0},
     {100, 6}},
    {"anchored parent, scaled child",
     {{200, 200}, {1, 1}, {40, 40}, 0.5f, 0.5f, 0},
     {{40, 40}, {0, 0}, {0, 0}, 3, 3, 0},
     {2, 0},
     {203, 200}},
};

TEST_F(NodeTest, WorldTransformFollowsEveryAncestor) {
    for (const auto& c : kTransformCases) {
        Node* root = Node::create();
        Node* parent = Node::create();
        Node* child = Node::create();
        // The root keeps its default pose, so it adds a third level to the chain without changing
        // the expected points.
        root->addChild(parent);
        parent->addChild(child);
        for (auto [node, pose] : {std::pair{parent, c.parent}, std::pair{child, c.child}}) {
            node->setPosition(pose.position);
            node->setAnchorPoint(pose.anchor);
            node->setContentSize(pose.size);
            node->setScaleX(pose.scaleX);
            node->setScaleY(pose.scaleY);
            node->setRotation(pose.rotation);
        }
        expectNear(child->convertToWorldSpace(c.local), c.expected, c.name);
        // The way back must give the local point again, which checks the inverse transform with
        // the same numbers.
        expectNear(child->convertToNodeSpace(c.expected), c.local, std::string(c.name) + " back");
    }
}

// No frame runs between a change and the read after it, so the new pose must count at once. The
// child's origin at (10,0) turns clockwise to (0,-10), and moving the parent by (5,5) takes it to
// (5,-5).
TEST_F(NodeTest, TransformChangesOfAnAncestorAreSeenAtOnce) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    child->setPosition(10, 0);
    expectNear(child->convertToWorldSpace({0, 0}), {10, 0}, "before");
    parent->setRotation(90);
    expectNear(child->convertToWorldSpace({0, 0}), {0, -10}, "after parent turned");
    parent->setPosition(5, 5);
    expectNear(child->convertToWorldSpace({0, 0}), {5, -5}, "after parent moved");
}

// The world transform is cached per node; every change that moves a node on screen must reach
// the cache of the node and of its whole subtree, however deep, also after it was read.
TEST_F(NodeTest, CachedWorldTransformsFollowEveryChangeOfTheNodeOrAnAncestor) {
    // One change to a chain top, mid, leaf. "other" is a separate node outside the chain that can
    // serve as a new parent.
    struct Change {
        const char* name;
        std::function<void(Node* top, Node* mid, Node* leaf, Node* other)> apply;
    };
    const Change changes[] = {
        {"grandparent moved", [](Node* top, Node*, Node*, Node*) { top->setPosition(40, -7); }},
        {"grandparent scaled", [](Node* top, Node*, Node*, Node*) { top->setScale(3); }},
        {"grandparent scaled in x", [](Node* top, Node*, Node*, Node*) { top->setScaleX(-2); }},
        {"parent rotated", [](Node*, Node* mid, Node*, Node*) { mid->setRotation(30); }},
        {"parent anchored",
         [](Node*, Node* mid, Node*, Node*) {
             // With a 40 by 40 size, moving the anchor from the middle to the right edge changes
             // its offset from (20,20) to (40,20), so the leaf shifts by -20 in x within top's
             // space.
             mid->setAnchorPoint({1, 0.5f});
         }},
        {"parent resized",
         [](Node*, Node* mid, Node*, Node*) {
             // The size moves the leaf because the anchor is a fraction of it: the offset goes
             // from (20,20) to (40,10). The leaf's point (1,2) goes from (-4,-13) to (-24,-3) in
             // top's space, and from (87,54) to (97,74) in the world.
             mid->setContentSize({80, 20});
         }},
        {"leaf scaled in y", [](Node*, Node*, Node* leaf, Node*) { leaf->setScaleY(0.25f); }},
        {"leaf moved", [](Node*, Node*, Node* leaf, Node*) { leaf->setPosition(-3, 9); }},
        {"parent re-parented",
         [](Node*, Node* mid, Node*, Node* other) {
             // Removed first, because a node that already has a parent is refused by addChild. The
             // test's own reference keeps mid alive in between.
             mid->removeFromParentAndCleanup(false);
             other->addChild(mid);
         }},
        {"parent removed", [](Node*, Node* mid, Node*, Node*) { mid->removeFromParent(); }},
    };
    // Every change starts from a new chain with the same poses, so the rows do not build on each
    // other.
    for (const auto& change : changes) {
        // Held by RefPtr, so the nodes stay valid when a change takes them out of their parent.
        RefPtr<Node> top(Node::create()), mid(Node::create()), leaf(Node::create());
        RefPtr<Node> other(Node::create());
        top->setPosition(100, 50);
        top->setRotation(90);
        mid->setPosition(10, 0);
        mid->setContentSize({40, 40});
        mid->setAnchorPoint({0.5f, 0.5f});
        leaf->setPosition(5, 5);
        other->setPosition(-60, 200);
        other->setScale(0.5f);
        top->addChild(mid.get());
        mid->addChild(leaf.get());
        // Read (and so cache) the world transforms before the change.
        const Vec2 before = leaf->convertToWorldSpace({1, 2});
        (void)mid->convertToNodeSpace(before);
        change.apply(top.get(), mid.get(), leaf.get(), other.get());
        // The reference: the local transforms multiplied up the chain as it stands now.
        AffineTransform expected = leaf->getNodeToParentTransform();
        // Starts with the leaf and applies each ancestor's local transform after it. It follows
        // the parent pointers as they are after the change, so a removed mid ends the chain and a
        // re-parented one leads to "other".
        for (const Node* up = leaf->getParent(); up; up = up->getParent())
            expected = expected.then(up->getNodeToParentTransform());
        expectNear(leaf->convertToWorldSpace({1, 2}), expected.apply({1, 2}), change.name);
        expectNear(leaf->convertToNodeSpace(expected.apply({1, 2})), {1, 2},
                   std::string(change.name) + " back");
        // Guards the table itself: if a change left the point where it was, a stale cache would
        // give the right answer and the row would prove nothing. Moving along one axis is enough.
        EXPECT_FALSE(std::fabs(leaf->convertToWorldSpace({1, 2}).x - before.x) < 1e-3f &&
                     std::fabs(leaf->convertToWorldSpace({1, 2}).y - before.y) < 1e-3f)
            << change.name << ": the change moves the leaf, so its world point must move";
    }
}

// A 40 by 20 node scaled by 2 covers 80 by 40. Centred on (100,100), its box starts at (60,80). A
// quarter turn swaps width and height and leaves the centre in place.
TEST_F(NodeTest, BoundingBoxIsInParentSpace) {
    Node* node = Node::create();
    node->setContentSize(Size(40, 20));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(100, 100);
    node->setScale(2);
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 60, 1e-4);
    EXPECT_NEAR(box.origin.y, 80, 1e-4);
    EXPECT_NEAR(box.size.width, 80, 1e-4);
    EXPECT_NEAR(box.size.height, 40, 1e-4);
    node->setRotation(90);
    box = node->getBoundingBox();
    EXPECT_NEAR(box.size.width, 40, 1e-3);
    EXPECT_NEAR(box.size.height, 80, 1e-3);
    EXPECT_NEAR(box.getMidX(), 100, 1e-3);
}

// Lists the tags in the order getChildren() gives, without sorting, so it shows the node's own
// child order.
std::vector<int> tagsOf(const Node* node) {
    std::vector<int> tags;
    for (const auto& child : node->getChildren()) tags.push_back(child->getTag());
    return tags;
}

struct OrderCase {
    const char* name;
    std::vector<std::pair<int, int>> adds;      // (z, tag) in order of arrival
    std::vector<std::pair<int, int>> reorders;  // (tag, new z)
    std::vector<int> expectedTags;
};

// The order is read right after the changes, with no frame in between. In "reorder goes after
// equals" child 1 is given the z it already has and still moves behind 2 and 3, so setting an
// equal z counts as a new arrival.
TEST_F(NodeTest, ChildrenSortedByZTiesByArrival) {
    const OrderCase cases[] = {
        {"distinct z", {{3, 1}, {1, 2}, {2, 3}}, {}, {2, 3, 1}},
        {"ties keep arrival", {{0, 1}, {0, 2}, {-1, 3}, {0, 4}}, {}, {3, 1, 2, 4}},
        {"negative and positive", {{5, 1}, {-5, 2}, {0, 3}}, {}, {2, 3, 1}},
        {"reorder goes after equals", {{0, 1}, {0, 2}, {0, 3}}, {{1, 0}}, {2, 3, 1}},
        {"reorder to front", {{1, 1}, {2, 2}, {3, 3}}, {{3, -1}}, {3, 1, 2}},
    };
    for (const auto& c : cases) {
        Node* parent = Node::create();
        for (auto [z, tag] : c.adds) parent->addChild(Node::create(), z, tag);
        for (auto [tag, z] : c.reorders) parent->getChildByTag(tag)->setZOrder(z);
        EXPECT_EQ(tagsOf(parent), c.expectedTags) << c.name;
    }
}

// Two children share tag 9. The one added second has the lower z, so it comes first in child order
// and is the one found.
TEST_F(NodeTest, GetChildByTagReturnsTheFirstInChildOrder) {
    Node* parent = Node::create();
    Node* late = Node::create();
    Node* early = Node::create();
    Node* other = Node::create();
    parent->addChild(late, 5, 9);
    parent->addChild(other, 0, 1);
    parent->addChild(early, -2, 9);
    EXPECT_EQ(parent->getChildByTag(9), early);
    EXPECT_EQ(parent->getChildByTag(1), other);
    EXPECT_EQ(parent->getChildByTag(42), nullptr);
    // Takes away the first match alone, after which the other child with tag 9 is found.
    parent->removeChildByTag(9);
    EXPECT_EQ(parent->getChildByTag(9), late);
    parent->removeChildByTag(42);  // nothing to remove: no effect
    EXPECT_EQ(parent->getChildrenCount(), 2u);
}

// A box made invisible and tinted must leave its child's own values at full opacity and white.
TEST_F(NodeTest, OpacityAndColourDoNotCascade) {
    Node* box = Node::create();
    Node* item = Node::create();
    box->addChild(item);
    box->setOpacity(0);
    box->setColor(Color3B(10, 20, 30));
    EXPECT_EQ(box->getOpacity(), 0);
    EXPECT_EQ(item->getOpacity(), 255);
    EXPECT_EQ(item->getColor(), Color3B(255, 255, 255));
    EXPECT_EQ(box->getColor(), Color3B(10, 20, 30));
}

TEST_F(NodeTest, AddingAChildTwiceOrToItselfIsRefused) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->addChild(c);
    // Three refused calls follow: a child that already has a parent, a node added to itself, and
    // null. None may change the tree, so c stays with a, which still has one child.
    b->addChild(c);
    a->addChild(a);
    a->addChild(nullptr);
    EXPECT_EQ(c->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_EQ(a->getChildrenCount(), 1u);
}

TEST_F(NodeTest, LifecycleOrderWithoutTransition) {
    auto* scene = RecordingScene::create("S", &log);
    auto* a = RecordingNode::create("A", &log);
    auto* b = RecordingNode::create("B", &log);
    scene->addChild(a);
    a->addChild(b);
    // With no transition, entering and finishing both happen within this call, so the log can be
    // compared without running a frame.
    Director::getInstance()->runWithScene(scene);
    // onEnter bodies run after the subtree entered; the finish calls go parent first.
    EXPECT_EQ(log, (Log{"B.enter", "A.enter", "S.enter", "S.finish", "A.finish", "B.finish"}));
    EXPECT_TRUE(b->isRunning());

    log.clear();
    auto* c = RecordingNode::create("C", &log);
    b->addChild(c);
    EXPECT_EQ(log, (Log{"C.enter", "C.finish"})) << "a child of a running parent enters at once";
    EXPECT_TRUE(c->isRunning());

    log.clear();
    // Removal makes three full passes over the subtree, each from parent to child, unlike
    // entering, where the deepest node comes first. Every node has exited before the first is
    // cleaned up.
    a->removeFromParent();
    EXPECT_EQ(log, (Log{"A.exitStart", "B.exitStart", "C.exitStart", "A.exit", "B.exit", "C.exit",
                        "A.cleanup", "B.cleanup", "C.cleanup"}));
    EXPECT_FALSE(c->isRunning());
}

TEST_F(NodeTest, ChildOfANodeOutsideTheSceneDoesNotEnter) {
    runScene();
    auto* loose = RecordingNode::create("L", &log);
    // Neither node is in a running scene yet, so this add logs nothing. Adding L to the scene
    // later enters both: K before L, then the finish calls from L down to K.
    loose->addChild(RecordingNode::create("K", &log));
    EXPECT_TRUE(log.empty());
    Director::getInstance()->getRunningScene()->addChild(loose);
    EXPECT_EQ(log, (Log{"K.enter", "L.enter", "L.finish", "K.finish"}));
}

// Whether removal cleans up, and whether the child's timer and action should go on once its parent
// is back in the scene.
struct RemovalCase {
    const char* name;
    bool cleanup;
    bool expectMovingAfterReAdd;
};

TEST_F(NodeTest, RemovalWithCleanupStopsActionsAndTimersOfTheSubtree) {
    const RemovalCase cases[] = {{"with cleanup", true, false}, {"without cleanup", false, true}};
    for (const auto& c : cases) {
        // Each row starts from a Director without the previous row's scene, timers and actions.
        Director::getInstance()->reset();
        Scene* scene = runScene();
        // Removal drops the scene's reference, so without this one the parent and its child would
        // be gone before they could be added again.
        RefPtr<Node> parent = Node::create();  // kept to add it again
        Node* child = Node::create();
        parent->addChild(child);
        scene->addChild(parent);
        int ticks = 0;
        child->schedule([&](float) { ++ticks; }, "tick");
        // The move takes a full second so that it is still under way when the parent is removed; a
        // finished action would leave nothing to count or resume.
        child->runAction(MoveBy::create(1, Vec2(100, 0)));
        frames(6);
        parent->removeFromParentAndCleanup(c.cleanup);
        int ticksAtRemoval = ticks;
        float xAtRemoval = child->getPositionX();
        frames(6);
        // Holds in both rows: without cleanup the timer and the action stay registered but are
        // paused while the node is outside the scene.
        EXPECT_EQ(ticks, ticksAtRemoval) << c.name << ": a node outside the scene does not tick";
        EXPECT_EQ(child->getPositionX(), xAtRemoval) << c.name;
        EXPECT_EQ(child->numberOfRunningActions(), c.cleanup ? 0u : 1u) << c.name;
        EXPECT_EQ(child->isScheduled("tick"), !c.cleanup) << c.name;
        scene->addChild(parent);
        frames(6);
        // Compares two truth values, so the row with cleanup fails if the child moves again and
        // the other row fails if it does not.
        EXPECT_EQ(ticks > ticksAtRemoval, c.expectMovingAfterReAdd) << c.name;
        EXPECT_EQ(child->getPositionX() > xAtRemoval, c.expectMovingAfterReAdd) << c.name;
    }
}

// Tree changes from inside every kind of callback of a frame.
TEST_F(NodeTest, TreeChangesFromInsideCallbacksAreSafe) {
    Scene* scene = runScene();
    Node* holder = Node::create();
    scene->addChild(holder);
    std::vector<Node*> victims;
    for (int i = 0; i < 6; ++i) {
        Node* n = Node::create();
        holder->addChild(n, 0, i);
        victims.push_back(n);
        n->scheduleUpdate();
        // Each tick adds one to x, so a survivor's position counts the frames in which its timer
        // ran.
        n->schedule([n](float) { n->setPositionX(n->getPositionX() + 1); }, "tick");
    }
    // A timer removes itself and its siblings, adds a child and reorders another.
    victims[0]->schedule(
        [holder](float) {
            // Tag 0 is the node whose timer is running this callback, so it removes its own node
            // first and goes on to change the tree.
            holder->removeChildByTag(0);
            holder->removeChildByTag(3);
            holder->reorderChild(holder->getChildByTag(5), -1);
            holder->addChild(Node::create(), 0, 77);
        },
        "chaos", 0, 0);
    // An action removes a node whose timer is later in the same frame.
    victims[1]->runAction(CallFunc::create([holder] { holder->removeChildByTag(4); }));
    // A frame-start hook removes a node before the scheduler reaches it.
    Director::getInstance()->addFrameStartHook([holder] { holder->removeChildByTag(2); });
    // Of tags 0 to 5, the hook removes 2, the timer removes 0 and 3, and the action removes 4.
    // Child 5 moves to the front with z -1, and the new 77 goes behind 1, giving 5, 1, 77.
    frames(3);
    EXPECT_EQ(tagsOf(holder), (std::vector<int>{5, 1, 77}));
    // Three frames and x is 3: the survivors' timers were neither skipped nor run twice while
    // their siblings went away.
    EXPECT_EQ(holder->getChildByTag(1)->getPositionX(), 3);
    EXPECT_EQ(holder->getChildByTag(5)->getPositionX(), 3);
}

// Counts its per-frame updates and lets a test run code from inside one.
class Updater : public Node {
  public:
    std::function<void()> onUpdate;
    int updates = 0;
    void update(float) override {
        // Counted before the callback runs, so an update that removes its own node is still
        // counted.
        ++updates;
        if (onUpdate) onUpdate();
    }
};

TEST_F(NodeTest, PerFrameUpdatesMayRemoveThemselvesAndNodesNotYetUpdated) {
    Scene* scene = runScene();
    auto* first = createWithInit<Updater>();
    auto* second = createWithInit<Updater>();
    auto* third = createWithInit<Updater>();
    // Registered in this order, so first's update comes before the other two have had theirs in
    // the same frame.
    for (Updater* u : {first, second, third}) {
        scene->addChild(u);
        u->scheduleUpdate();
    }
    // second is taken out of the scene during the first frame, and its counter is read after the
    // frames; this reference keeps it alive until then.
    RefPtr<Updater> keepSecond(second);
    first->onUpdate = [&] {
        second->removeFromParent();  // not updated yet this frame: it must not be
        first->removeFromParent();
        // Reordered while the updates are being walked through: third must still get its update in
        // this frame, and not twice.
        scene->reorderChild(third, -3);
        scene->addChild(Node::create(), 0, 99);
    };
    // The second frame shows that first's callback does not run again, since a second run would
    // add another child with tag 99.
    frames(2);
    EXPECT_EQ(second->updates, 0);
    EXPECT_EQ(third->updates, 2);
    // third comes first through its z of -3. It was given no tag, so the expected value is read
    // from the node.
    EXPECT_EQ(tagsOf(scene), (std::vector<int>{third->getTag(), 99}));
}

TEST_F(NodeTest, ANodeRemovingItselfFromItsOwnCallbackSurvivesTheCall) {
    Scene* scene = runScene();
    bool afterRemoval = false;
    Node* node = Node::create();
    scene->addChild(node);
    node->schedule(
        [node, &afterRemoval](float) {
            // Removal with cleanup also unregisters the timer that is running this callback. The
            // next statement still reads the captured variables, so the scheduler has to keep the
            // callback, as well as the node, until it returns.
            node->removeFromParent();
            // The node is still valid until the callback returns.
            afterRemoval = node->getParent() == nullptr && !node->isRunning();
        },
        "bye");
    // Gives the node a pending action when the timer removes it, so the removal has to drop an
    // action as well as the running timer.
    node->runAction(Sequence::create(DelayTime::create(0.5f), RemoveSelf::create()));
    frames(2);
    EXPECT_TRUE(afterRemoval);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
