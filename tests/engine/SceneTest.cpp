// Scene promises: replaceScene takes effect at the next frame; during a transition the
// outgoing scene is frozen, the incoming one is the running scene, no touch is delivered, and
// the incoming scene gets onEnterTransitionDidFinish at the end; frame hooks, drawing and
// pause of animation follow the documented frame order.
#include <gtest/gtest.h>

#include <functional>

#include "RecordingNode.h"
#include "engine/actions/MoveBy.h"
#include "engine/scene/Director.h"
#include "engine/scene/TransitionFade.h"
#include "engine/scene/TransitionRotoZoom.h"
#include "engine/scene/TransitionScene.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace eng;
using enginetest::Log;
using enginetest::RecordingScene;

// Drives the Director through scene changes, frame by frame, and checks who runs, who is drawn and
// who gets input at each stage. Recording scenes write their lifecycle calls into the fixture's
// log, while small layers count the touches and back keys that reach them. A replacement is only
// asked for by the call and carried out by a following frame, so the tests run a frame before they
// look at the new state. The table of transitions lets the same checks run against each kind
// listed there.
class GreedyLayer : public Layer {
  public:
    static GreedyLayer* create() {
        auto* layer = createWithInit<GreedyLayer>();
        layer->setTouchEnabled(true);
        return layer;
    }
    // Returning true claims the touch, which is why a later cancel is reported to this layer.
    bool onTouchBegan(Touch*, Event*) override {
        ++began;
        return true;
    }
    void onTouchCancelled(Touch*, Event*) override { ++cancelled; }
    int began = 0;
    int cancelled = 0;
};

class SceneTest : public testsupport::HeadlessFixture {
  protected:
    Director* director() { return Director::getInstance(); }
    // Recording scenes hold a pointer to this log and write to it when they exit, so it lives in
    // the fixture and not in a test body.
    Log log;
};

// Between the call and the frame nothing happens to either scene. In the frame the old scene is
// taken down completely, clean-up included, before the new one enters.
TEST_F(SceneTest, ReplaceSceneTakesEffectAtTheNextFrame) {
    auto* first = RecordingScene::create("A", &log);
    director()->runWithScene(first);
    EXPECT_EQ(director()->getRunningScene(), first);
    auto* second = RecordingScene::create("B", &log);
    log.clear();
    director()->replaceScene(second);
    EXPECT_EQ(director()->getRunningScene(), first);
    EXPECT_TRUE(log.empty());
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), second);
    EXPECT_EQ(log, (Log{"A.exitStart", "A.exit", "A.cleanup", "B.enter", "B.finish"}));
}

TEST_F(SceneTest, ReplaceFromInsideAFrameWaitsForTheNextOne) {
    Scene* first = Scene::create();
    director()->runWithScene(first);
    // Frames run before this scene is handed to the Director, and the pool drops its reference
    // after the first of them; the RefPtr keeps the scene alive until then.
    RefPtr<Scene> second = Scene::create();
    first->scheduleOnce([&](float) { director()->replaceScene(second); }, 0.05f, "go");
    // The timer fires inside this step, so the request comes from the middle of a frame and that
    // frame still ends with the old scene.
    step(0.05);
    EXPECT_EQ(director()->getRunningScene(), first);
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), second.get());
}

// The function takes the duration in seconds and the incoming scene. A row added to the table
// below is run by both tests that loop over it.
struct TransitionCase {
    const char* name;
    std::function<TransitionScene*(float, Scene*)> make;
};

const TransitionCase kTransitions[] = {
    {"plain", [](float d, Scene* s) { return TransitionScene::create(d, s); }},
    {"fade",
     [](float d, Scene* s) { return static_cast<TransitionScene*>(TransitionFade::create(d, s)); }},
    {"roto-zoom",
     [](float d, Scene* s) {
         return static_cast<TransitionScene*>(TransitionRotoZoom::create(d, s));
     }},
};

// Follows one transition of a second in three parts: the frame that starts it, fifty frames in the
// middle, and the end. The outgoing scene has a timer, a move and a finger down, so each way it
// could go on living is watched.
TEST_F(SceneTest, DuringATransitionTheOutgoingSceneIsFrozenAndTheIncomingOneRuns) {
    for (const auto& c : kTransitions) {
        SCOPED_TRACE(c.name);
        director()->reset();
        log.clear();
        auto* out = RecordingScene::create("Out", &log);
        GreedyLayer* outLayer = GreedyLayer::create();
        out->addChild(outLayer);
        Node* outMover = Node::create();
        out->addChild(outMover);
        int outTicks = 0, inTicks = 0;
        outMover->runAction(MoveBy::create(10, Vec2(100, 0)));
        outMover->schedule([&](float) { ++outTicks; }, "t");
        director()->runWithScene(out);
        frames(6);

        auto* in = RecordingScene::create("In", &log);
        GreedyLayer* inLayer = GreedyLayer::create();
        in->addChild(inLayer);
        in->schedule([&](float) { ++inTicks; }, "t");
        // No matching end is sent, so this touch is still open when the transition begins and has
        // to be cancelled.
        director()->getTouchDispatcher()->touchBegan(Vec2(5, 5));  // a finger is down
        log.clear();
        director()->replaceScene(c.make(1.0f, in));
        frames(1);
        // The outgoing scene has begun to leave but has not exited, and the incoming one has
        // entered but not finished. The missing calls are checked after the end.
        EXPECT_EQ(log, (Log{"Out.exitStart", "In.enter"}));
        EXPECT_EQ(outLayer->cancelled, 1)
            << "the finger down is cancelled when the transition starts";
        EXPECT_TRUE(director()->isInTransition());
        EXPECT_EQ(director()->getRunningScene(), in);

        // Taken after the starting frame, so the comparison covers only frames within the
        // transition.
        int ticksAtStart = outTicks;
        float xAtStart = outMover->getPositionX();
        director()->getTouchDispatcher()->touchBegan(Vec2(5, 5));
        director()->getTouchDispatcher()->touchEnded(Vec2(5, 5));
        frames(50);
        EXPECT_EQ(outTicks, ticksAtStart);
        EXPECT_EQ(outMover->getPositionX(), xAtStart);
        // The starting frame already counts for the incoming scene: 1 + 50 = 51.
        EXPECT_EQ(inTicks, 51) << "the incoming scene ticks";
        // The one touch counted is the finger put down before the transition; the touch sent
        // during it reached neither layer.
        EXPECT_EQ(inLayer->began + outLayer->began, 1) << "no touch during the transition";

        log.clear();
        step(0.5);
        EXPECT_FALSE(director()->isInTransition());
        EXPECT_EQ(director()->getRunningScene(), in);
        // During a transition the scene to draw may differ from the running one; at the end they
        // are the same again.
        EXPECT_EQ(director()->getSceneToDraw(), in);
        EXPECT_EQ(log, (Log{"Out.exit", "Out.cleanup", "In.finish"}));
        tap(Vec2(5, 5));
        EXPECT_EQ(inLayer->began, 1) << "touches flow again";
    }
}

// Counts the back keys it hears.
class BackKeyLayer : public Layer {
  public:
    static BackKeyLayer* create() {
        auto* layer = createWithInit<BackKeyLayer>();
        // The keypad is off until asked for, so every layer made here is ready to hear the back
        // key.
        layer->setKeypadEnabled(true);
        return layer;
    }
    void keyBackClicked() override { ++backs; }
    int backs = 0;
};

// Also covers a child added while its scene is still entering. It enters at once but must wait for
// the finish call, and must not get it twice when the scene passes its own on.
TEST_F(SceneTest, DuringATransitionOnlyTheIncomingSceneHearsKeysAndItsNewChildrenFinishOnce) {
    for (const auto& c : kTransitions) {
        SCOPED_TRACE(c.name);
        director()->reset();
        log.clear();
        Scene* out = Scene::create();
        BackKeyLayer* outKeys = BackKeyLayer::create();
        out->addChild(outKeys);
        director()->runWithScene(out);
        frames(2);

        auto* in = RecordingScene::create("In", &log);
        BackKeyLayer* inKeys = BackKeyLayer::create();
        in->addChild(inKeys);
        director()->replaceScene(c.make(1.0f, in));
        frames(10);
        // Ends the test if the transition is already over, since the key checks below would then
        // prove nothing.
        ASSERT_TRUE(director()->isInTransition());
        director()->getKeypadDispatcher()->backClicked();
        EXPECT_EQ(outKeys->backs, 0) << "the outgoing scene hears no keys";
        EXPECT_EQ(inKeys->backs, 1);

        log.clear();
        in->addChild(enginetest::RecordingNode::create("Child", &log));
        EXPECT_EQ(log, Log{"Child.enter"}) << "it finishes entering with its scene";
        step(1.0);
        EXPECT_FALSE(director()->isInTransition());
        // The log was not cleared after the child entered, so its enter stands first, followed by
        // the finish of the scene and then of the child.
        EXPECT_EQ(log, (Log{"Child.enter", "In.finish", "Child.finish"}));

        log.clear();
        in->addChild(enginetest::RecordingNode::create("Late", &log));
        EXPECT_EQ(log, (Log{"Late.enter", "Late.finish"})) << "after the transition: at once";
        director()->getKeypadDispatcher()->backClicked();
        EXPECT_EQ(inKeys->backs, 2);
    }
}

// Uses long frames to land on exact points of a transition. The fade is fully opaque in the
// middle: at 0.25 it is half way there, 127.5 rounded to 128, and at 0.75 it is half way back with
// the incoming scene showing.
TEST_F(SceneTest, TransitionProgressAndTheLooksItDerives) {
    director()->runWithScene(Scene::create());
    // Held because the fade is asked about its state after another transition has replaced it.
    RefPtr<TransitionFade> fade = TransitionFade::create(1.0f, Scene::create());
    director()->replaceScene(fade);
    frames(1, 0.25f);
    EXPECT_FLOAT_EQ(fade->getProgress(), 0.25f);
    EXPECT_EQ(fade->getFadeOpacity(), 128);
    EXPECT_FALSE(fade->isShowingInScene());
    frames(1, 0.5f);
    EXPECT_EQ(fade->getFadeOpacity(), 128);
    EXPECT_TRUE(fade->isShowingInScene());
    EXPECT_EQ(fade->getFadeColor(), Color3B(0, 0, 0));

    auto* roto = TransitionRotoZoom::create(2.0f, Scene::create());
    RefPtr<TransitionRotoZoom> keep(roto);
    director()->replaceScene(roto);  // cuts the fade short
    // Half a second of two is a quarter of the way, and half way through the shrinking part: the
    // middle between 1 and 0.001 is 0.5005. The next such frame reaches the smallest scale, 0.001.
    frames(1, 0.5f);
    EXPECT_FALSE(fade->isRunning());
    EXPECT_NEAR(roto->getSceneScale(), 0.5005f, 1e-4);
    EXPECT_NEAR(roto->getSceneRotation(), 360, 1e-3);
    frames(1, 0.5f);
    EXPECT_NEAR(roto->getSceneScale(), 0.001f, 1e-6);
    // Two more frames bring the total to the full two seconds.
    frames(2, 0.5f);
    EXPECT_FALSE(director()->isInTransition());
}

TEST_F(SceneTest, FrameStartHooksRunFirstAndCanRemoveThemselves) {
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    std::vector<std::string> order;
    scene->scheduleUpdate();
    struct Updater : Node {
        std::vector<std::string>* order = nullptr;
        void update(float) override { order->push_back("update"); }
    };
    auto* updater = createWithInit<Updater>();
    updater->order = &order;
    scene->addChild(updater);
    updater->scheduleUpdate();
    // Declared before the hook, which captures it by reference to remove itself; the real id is
    // stored before the first frame runs the hook.
    int id = 0;
    id = director()->addFrameStartHook([&] {
        order.push_back("hook");
        director()->removeFrameStartHook(id);
    });
    director()->setDrawFunction([&](Scene*) { order.push_back("draw"); });
    EXPECT_TRUE(director()->hasFrameStartHook(id));
    frames(2);
    // The hook comes first in the first frame and is missing from the second. Removing itself
    // while the hooks run does not disturb the update and draw that follow.
    EXPECT_EQ(order, (std::vector<std::string>{"hook", "update", "draw", "update", "draw"}));
    EXPECT_FALSE(director()->hasFrameStartHook(id));
    int kept = director()->addFrameStartHook([] {});
    director()->reset();
    EXPECT_FALSE(director()->hasFrameStartHook(kept)) << "reset drops hooks";
}

// A request is used up by one draw: of the three frames after it, one draws and the others stay
// idle.
TEST_F(SceneTest, DrawOnlyWhenAskedWhenNotDrawingEveryFrame) {
    director()->runWithScene(Scene::create());
    int draws = 0;
    Scene* drawn = nullptr;
    director()->setDrawFunction([&](Scene* s) {
        ++draws;
        drawn = s;
    });
    director()->setDrawEveryFrame(false);
    frames(5);
    EXPECT_EQ(draws, 0);
    director()->requestDraw();
    frames(3);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(drawn, director()->getRunningScene());
}

// Time spent paused is not made up later. Two frames before the pause and one after it give three
// ticks and three frames of total time, and the ten in between count for nothing.
TEST_F(SceneTest, PausedAnimationRunsNoFrames) {
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, "t");
    frames(2);
    director()->pauseAnimation();
    frames(10);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(director()->getFrameCount(), 2u);
    EXPECT_TRUE(director()->isAnimationPaused());
    director()->resumeAnimation();
    frames(1);
    EXPECT_EQ(ticks, 3);
    EXPECT_NEAR(director()->getTotalTime(), 3 * kFrame, 1e-6);
}

TEST_F(SceneTest, ResetLeavesAFreshDirectorAndNoLiveObjects) {
    auto* scene = Scene::create();
    GreedyLayer* layer = GreedyLayer::create();
    scene->addChild(layer);
    layer->setKeypadEnabled(true);
    layer->runAction(MoveBy::create(5, Vec2(1, 1)));
    layer->schedule([](float) {}, "t", 0.5f);
    director()->runWithScene(scene);
    // Reset comes while this transition is still running, so the transition and both scenes have
    // to be released, along with the layer's touch, keypad, action and timer registrations.
    director()->replaceScene(TransitionFade::create(1, Scene::create()));
    frames(3);
    director()->reset();
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getTotalTime(), 0);
    EXPECT_EQ(director()->getScheduler()->timerCount(), 0u);
    EXPECT_EQ(director()->getActionManager()->totalRunningActions(), 0u);
    EXPECT_EQ(liveObjectsSinceSetUp(), 0);
}

}  // namespace
