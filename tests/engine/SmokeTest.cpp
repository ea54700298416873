// A whole frame loop end to end: a scene with a layer, an action, a timer and a touch.
#include <gtest/gtest.h>

#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace eng;

// Runs the main parts of the engine together in one scene. The tree is built completely before the
// scene runs, and a second of frames then moves the node, calls the function at the end of the
// sequence and fires the timer. A tap sent last shows that input still reaches the layer.
class TouchCounter : public Layer {
  public:
    static TouchCounter* create() { return createWithInit<TouchCounter>(); }
    // The touch has to be claimed here for its end to be delivered to this layer.
    bool onTouchBegan(Touch*, Event*) override { return true; }
    void onTouchEnded(Touch*, Event*) override { ++taps; }
    int taps = 0;
};

class Smoke : public testsupport::HeadlessFixture {};

TEST_F(Smoke, FrameLoopRunsActionsTimersAndTouches) {
    Scene* scene = Scene::create();
    TouchCounter* layer = TouchCounter::create();
    layer->setTouchEnabled(true);
    scene->addChild(layer, 0, 7);
    Node* mover = Node::create();
    layer->addChild(mover, 0, 3);
    bool called = false;
    mover->runAction(Sequence::create(MoveBy::create(0.5f, Vec2(0, 100)),
                                      CallFunc::create([&] { called = true; })));
    int ticks = 0;
    mover->schedule([&](float) { ++ticks; }, "tick", 0.25f);
    Director::getInstance()->runWithScene(scene);

    step(1.0);
    EXPECT_TRUE(called);
    EXPECT_EQ(mover->getPosition(), Vec2(0, 100));
    // A quarter-second timer over one second fires 1.0 / 0.25 = 4 times.
    EXPECT_EQ(ticks, 4);
    // The path goes down by tag from the running scene: 7 is the layer, 3 the node inside it.
    EXPECT_EQ(findByTagPath({7, 3}), mover);
    tap(Vec2(10, 10));
    EXPECT_EQ(layer->taps, 1);
}

}  // namespace
