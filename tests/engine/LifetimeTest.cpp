// Object lifetime: create() hands objects to the autorelease pool, drained after every frame;
// RefPtr and containers keep what they hold; a failed init yields null; a whole scene with
// actions, timers and handlers leaves nothing alive after it is gone (LeakSanitizer checks the
// rest at exit).
#include <gtest/gtest.h>

#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/TransitionFade.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace eng;

class LifetimeTest : public testsupport::HeadlessFixture {};

class Refusing : public Node {
  public:
    bool init(bool ok) { return ok && Node::init(); }
};

TEST_F(LifetimeTest, FailedInitYieldsNullAndLeavesNothing) {
    int64_t before = Ref::liveObjectCount();
    EXPECT_EQ((createWithInit<Refusing>(false)), nullptr);
    EXPECT_EQ(Ref::liveObjectCount(), before);
    EXPECT_NE((createWithInit<Refusing>(true)), nullptr);
    EXPECT_EQ(Ref::liveObjectCount(), before + 1);
    frames(1);
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

TEST_F(LifetimeTest, ThePoolDropsItsReferenceAfterTheFrameAndHoldersKeepObjects) {
    Node* loose = Node::create();
    RefPtr<Node> held = Node::create();
    EXPECT_EQ(loose->getReferenceCount(), 1u);
    EXPECT_EQ(held->getReferenceCount(), 2u);
    EXPECT_EQ(liveObjectsSinceSetUp(), 2);
    frames(1);
    EXPECT_EQ(liveObjectsSinceSetUp(), 1);
    EXPECT_EQ(held->getReferenceCount(), 1u);
    RefPtr<Node> copy = held;
    held = held;  // self-assignment keeps the object
    EXPECT_EQ(copy->getReferenceCount(), 2u);
    held.reset();
    copy = nullptr;
    EXPECT_EQ(liveObjectsSinceSetUp(), 0);
}

TEST_F(LifetimeTest, NestedPoolsDrainOnPop) {
    AutoreleasePool::pushPool();
    Node::create();
    EXPECT_EQ(liveObjectsSinceSetUp(), 1);
    AutoreleasePool::popPool();
    EXPECT_EQ(liveObjectsSinceSetUp(), 0);
}

TEST_F(LifetimeTest, AFinishedSceneLeavesNothingAlive) {
    {
        Scene* scene = Scene::create();
        Layer* layer = Layer::create();
        layer->setTouchEnabled(true);
        layer->setKeypadEnabled(true);
        scene->addChild(layer);
        for (int i = 0; i < 50; ++i) {
            Node* node = Node::create();
            layer->addChild(node, i % 3, i);
            // Even nodes' call-backs keep their own node alive (undone by the clean-up).
            Ref* keep = i % 2 == 0 ? node : nullptr;
            node->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(0.2f, Vec2(1, 0)), CallFunc::create(keep, [] {}),
                                 MoveBy::create(0.2f, Vec2(-1, 0)))));
            node->schedule([node](float) { node->setRotation(node->getRotation() + 1); }, "spin",
                           0.1f);
        }
        Director::getInstance()->runWithScene(scene);
        step(1.0);
        // A node dropped without clean-up, its actions and timers still registered: they go
        // with it.
        RefPtr<Node> dropped = layer->getChildByTag(3);
        dropped->removeFromParentAndCleanup(false);
        dropped = nullptr;
        step(0.1);
        Director::getInstance()->replaceScene(TransitionFade::create(0.5f, Scene::create()));
        step(1.0);
    }
    EXPECT_EQ(Director::getInstance()->getActionManager()->totalRunningActions(), 0u);
    EXPECT_EQ(Director::getInstance()->getScheduler()->timerCount(), 0u);
    EXPECT_EQ(liveObjectsSinceSetUp(), 1) << "only the incoming scene is alive";
    Director::getInstance()->reset();
    EXPECT_EQ(liveObjectsSinceSetUp(), 0);
}

}  // namespace
