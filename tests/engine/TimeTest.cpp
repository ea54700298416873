// Time promises: the same script of delays, moves, call-backs, repeats and timers gives the
// same call-back times and end states at any frame rate; timers carry their remainder; pause
// freezes a node's clock; nodes outside the running scene do not tick.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace eng;

// Puts nodes with actions and timers on a running scene, advances the director frame by frame and
// compares what the callbacks recorded with times and positions worked out by hand. The callbacks
// write into locals of the test by reference, reading the shared game time through now() or the
// director. That time is absolute, so tests that loop over rates or cases reset the director after
// each pass and the next scene starts from zero. The epsilon in runUntil keeps a rounded sum of
// frames that lands just below the target from costing one frame too many.
class TimeTest : public testsupport::HeadlessFixture {
  protected:
    Scene* runScene() {
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        return scene;
    }
    double now() const { return Director::getInstance()->getTotalTime(); }
    /// Runs frames of `dt` until the game time reaches `seconds`.
    void runUntil(double seconds, float dt) {
        while (now() + kTimeEpsilon < seconds) frames(1, dt);
    }
};

// One callback as it happened, or as it is due in kDueTimes. The time is game time in seconds.
struct Call {
    std::string label;
    double time;
};

struct ScriptResult {
    std::vector<Call> calls;
    Vec2 moverEnd;
    float spinnerRotation;
    uint8_t fadeOpacity;
};

// One script of everything that depends on time. Due times of the call-backs, worked out by
// hand, are in kDueTimes below.
ScriptResult runScript(TimeTest& test, float dt, std::function<void(double, float)> until) {
    (void)test;
    // Callbacks hold a reference to this local, so they must not run after the function returns;
    // the reset comes before the return.
    ScriptResult result;
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    // The label is captured by value because the action runs many frames after note has returned,
    // while the result is shared by reference.
    auto note = [&result](const std::string& label) {
        return CallFunc::create([&result, label] {
            result.calls.push_back({label, Director::getInstance()->getTotalTime()});
        });
    };
    Node* mover = Node::create();
    scene->addChild(mover);
    // The moves add up to (0, 250), then three times (10, 0), then (0, -50), which gives the end
    // position (30, 200). The spawn lasts as long as its longer branch, 0.3 s, so "done" waits for
    // the move and not for the delay of 0.1 s.
    mover->runAction(Sequence::create(
        DelayTime::create(0.5f), note("delayed"), MoveBy::create(0.4f, Vec2(0, 250)), note("moved"),
        Repeat::create(Sequence::create(MoveBy::create(0.25f, Vec2(10, 0)), note("step")), 3),
        Spawn::create(MoveBy::create(0.3f, Vec2(0, -50)),
                      Sequence::create(DelayTime::create(0.1f), note("spawned"))),
        note("done")));
    Node* spinner = Node::create();
    scene->addChild(spinner);
    // Never ends, so its rotation shows exactly how much time has passed. The fade beside it on
    // the same node ends at 1.9 s, well inside the run.
    spinner->runAction(RepeatForever::create(RotateBy::create(0.7f, 90)));
    spinner->runAction(FadeTo::create(1.9f, 0));
    // The delay sets the first call and the repeat count comes on top of it: five calls, at 0.2,
    // 0.5, 0.8, 1.1 and 1.4 s.
    spinner->schedule(
        [&result](float) {
            result.calls.push_back({"timer", Director::getInstance()->getTotalTime()});
        },
        "timer", 0.3f, 4, 0.2f);
    spinner->scheduleOnce(
        [&result](float) {
            result.calls.push_back({"once", Director::getInstance()->getTotalTime()});
        },
        1.05f, "once");
    // The caller supplies the frame loop, so the same script can run on even or uneven frames.
    until(3.0, dt);
    // End states are read while the scene is still in place, before the reset.
    result.moverEnd = mover->getPosition();
    result.spinnerRotation = spinner->getRotation();
    result.fadeOpacity = spinner->getOpacity();
    Director::getInstance()->reset();
    return result;
}

// Sequence times add up: 0.5 + 0.4 = 0.9 for "moved", steps every 0.25 s up to 1.65, then 0.1 more
// for "spawned" and 0.3 for "done". The list is not sorted as a whole, but entries sharing a label
// must stay in ascending order, since the check pairs them by position.
const std::vector<Call> kDueTimes = {
    {"delayed", 0.5}, {"timer", 0.2},    {"timer", 0.5}, {"timer", 0.8}, {"moved", 0.9},
    {"timer", 1.1},   {"once", 1.05},    {"step", 1.15}, {"timer", 1.4}, {"step", 1.4},
    {"step", 1.65},   {"spawned", 1.75}, {"done", 1.95},
};

TEST_F(TimeTest, SameScriptSameTimesAndEndStatesAtAnyFrameRate) {
    // Each rate divides the 3 s run into whole frames (180, 90 and 21), so the endless rotation
    // can be compared with its value at exactly 3 s.
    const float rates[] = {1.0f / 60, 1.0f / 30, 1.0f / 7};
    for (float dt : rates) {
        ScriptResult r = runScript(*this, dt, [this](double s, float d) { runUntil(s, d); });
        SCOPED_TRACE(testing::Message() << "dt = " << dt);
        EXPECT_EQ(r.moverEnd, Vec2(30, 200));
        EXPECT_NEAR(r.spinnerRotation, 90 * 3.0 / 0.7, 1e-3);
        EXPECT_EQ(r.fadeOpacity, 0);
        // Every call-back comes in the frame that contains its due time: due <= seen < due + dt.
        std::multimap<std::string, double> due;
        // A multimap keeps equal keys in insertion order, so the nth call seen under a label is
        // matched with its nth due time.
        for (const auto& c : kDueTimes) due.emplace(c.label, c.time);
        ASSERT_EQ(r.calls.size(), kDueTimes.size());
        std::map<std::string, int> seenCount;
        for (const auto& c : r.calls) {
            auto range = due.equal_range(c.label);
            auto it = std::next(range.first, seenCount[c.label]++);
            ASSERT_NE(it, range.second) << c.label << " came too often";
            // The recorded time is that of the frame, not the due time itself. At 1/7 s a call due
            // at 0.2 is seen at about 0.286, the second frame, which is below 0.2 + 0.143.
            EXPECT_GE(c.time + 1e-5, it->second) << c.label;
            EXPECT_LT(c.time, it->second + dt + 1e-5) << c.label;
        }
    }
}

TEST_F(TimeTest, IrregularFramesGiveTheSameEndStateAsRegularOnes) {
    // Mixes a frame of zero length with ones longer than several of the script's steps: 0.4 s can
    // hold more than one timer interval of 0.3 s or step of 0.25 s.
    const float pattern[] = {0.013f, 0.29f, 0.05f, 0.2f, 0.0f, 0.11f, 0.4f, 0.0167f};
    size_t i = 0;
    ScriptResult r = runScript(*this, 0, [&](double s, float) {
        while (now() + kTimeEpsilon < s) frames(1, pattern[i++ % std::size(pattern)]);
    });
    // Rotation is left out: these frames overshoot 3 s and stop near 3.22, so the endless spin
    // ends at another angle.
    EXPECT_EQ(r.moverEnd, Vec2(30, 200));
    EXPECT_EQ(r.calls.size(), kDueTimes.size());
}

TEST_F(TimeTest, TimedSelectorCarriesTheRemainderWithoutDrift) {
    // Three of the rates do not divide 0.1 s evenly or are longer than it; a frame of 0.25 s must
    // make two or three calls to keep up.
    const float rates[] = {1.0f / 60, 1.0f / 30, 1.0f / 7, 0.25f};
    for (float dt : rates) {
        Scene* scene = runScene();
        int calls = 0;
        double argumentSum = 0;
        scene->schedule(
            [&](float arg) {
                ++calls;
                // The arguments must add up to 0.1 s per call, even when one frame makes several
                // calls.
                argumentSum += arg;
            },
            "tick", 0.1f);
        // Stops between two due times, so rounding cannot decide whether the last call counts.
        // With 0.25 s frames the run ends at 100.25, giving 1002 calls.
        runUntil(100.05, dt);
        // Exactly one call per whole 0.1 s of game time so far, however the frames fall.
        int expected = static_cast<int>(std::floor((now() + 1e-6) / 0.1));
        EXPECT_EQ(calls, expected) << "dt = " << dt;
        EXPECT_GE(expected, 1000);
        EXPECT_NEAR(argumentSum, expected * 0.1, 1e-3) << "dt = " << dt;
        Director::getInstance()->reset();
    }
}

// One row of schedule arguments with its expected calls. A repeat of n means n + 1 calls; a
// nonzero delay replaces the first interval instead of adding to it.
struct TimerCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    std::vector<double> due;  // call times
};

TEST_F(TimeTest, DelayRepeatAndIntervalZero) {
    const TimerCase cases[] = {
        {"interval, forever", 0.5f, kRepeatForever, 0, {0.5, 1.0, 1.5, 2.0}},
        {"delay then interval", 0.5f, kRepeatForever, 0.2f, {0.2, 0.7, 1.2, 1.7, 2.2}},
        {"repeat 2 = three calls", 0.4f, 2, 0, {0.4, 0.8, 1.2}},
        {"once after delay", 0, 0, 0.7f, {0.7}},
        {"every frame after delay, 3 calls", 0, 2, 1.0f, {1.0, 1.1, 1.2}},
    };
    // The due times are multiples of this frame length, so each call can be expected at its due
    // time rather than somewhere in the following frame.
    const float dt = 0.1f;
    for (const auto& c : cases) {
        Scene* scene = runScene();
        std::vector<double> seen;
        scene->schedule([&](float) { seen.push_back(now()); }, "t", c.interval, c.repeat, c.delay);
        runUntil(2.2, dt);
        ASSERT_EQ(seen.size(), c.due.size()) << c.name;
        for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], c.due[i], 1e-4) << c.name;
        // A timer with a finite repeat count gives up its key after its last call; the endless
        // ones are still scheduled.
        EXPECT_EQ(scene->isScheduled("t"), c.repeat == kRepeatForever) << c.name;
        Director::getInstance()->reset();
    }
}

TEST_F(TimeTest, IntervalZeroRunsEveryFrameAndUpdateGetsTheFrameTime) {
    struct Ticker : Node {
        void update(float dt) override {
            total += dt;
            ++count;
        }
        double total = 0;
        int count = 0;
    };
    Scene* scene = runScene();
    auto* ticker = createWithInit<Ticker>();
    scene->addChild(ticker);
    ticker->scheduleUpdate();
    int timerCalls = 0;
    // With no interval given, the timer runs once per frame, like update.
    ticker->schedule([&](float) { ++timerCalls; }, "frame");
    frames(37, 0.02f);
    EXPECT_EQ(ticker->count, 37);
    EXPECT_EQ(timerCalls, 37);
    EXPECT_NEAR(ticker->total, 0.74, 1e-5);
    ticker->unscheduleUpdate();
    frames(3, 0.02f);
    EXPECT_EQ(ticker->count, 37);
}

TEST_F(TimeTest, PauseFreezesTheNodesClockAndResumeContinues) {
    Scene* scene = runScene();
    Node* paused = Node::create();
    Node* reference = Node::create();
    Node* child = Node::create();
    scene->addChild(paused);
    scene->addChild(reference);
    paused->addChild(child);
    int pausedCalls = 0, referenceCalls = 0, childCalls = 0;
    paused->runAction(MoveBy::create(2, Vec2(200, 0)));
    reference->runAction(MoveBy::create(2, Vec2(200, 0)));
    paused->schedule([&](float) { ++pausedCalls; }, "t", 0.25f);
    reference->schedule([&](float) { ++referenceCalls; }, "t", 0.25f);
    child->schedule([&](float) { ++childCalls; }, "t", 0.25f);

    step(0.5);
    // Pauses only this node: by the end of the next second its child has reached six calls at 0.25
    // s spacing, while its own count stays at two.
    paused->pauseSchedulerAndActions();
    Vec2 frozenAt = paused->getPosition();
    step(1.0);
    EXPECT_EQ(paused->getPosition(), frozenAt);
    EXPECT_EQ(pausedCalls, 2);
    EXPECT_EQ(childCalls, 6) << "children keep their own clock";
    paused->resumeSchedulerAndActions();
    step(1.0);
    // Resumed 1.5 s of its own time in: exactly where the reference was at 1.5 s.
    EXPECT_NEAR(paused->getPositionX(), 150, 1e-3);
    EXPECT_EQ(pausedCalls, 6);
    step(0.5);
    EXPECT_EQ(paused->getPosition(), Vec2(200, 0));
    // The reference has run for the whole 3 s, so it has 3 / 0.25 = 12 calls, while the paused
    // node is only 2 s into its own time.
    EXPECT_EQ(referenceCalls, 12);
}

TEST_F(TimeTest, NodesOutsideTheRunningSceneDoNotTick) {
    Scene* scene = runScene();
    // Neither node has a parent in the running scene to hold it, so the RefPtr keeps each alive
    // across the frames.
    RefPtr<Node> loose = Node::create();
    RefPtr<Scene> other = Scene::create();  // never run
    Node* inOther = Node::create();
    other->addChild(inOther);
    int calls = 0;
    for (Node* n : {loose.get(), inOther}) {
        n->runAction(MoveBy::create(1, Vec2(10, 0)));
        n->schedule([&](float) { ++calls; }, "t");
    }
    step(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(loose->getPosition(), Vec2(0, 0));
    EXPECT_EQ(inOther->getPosition(), Vec2(0, 0));
    scene->addChild(loose);
    // Half of a one-second move by 10 gives 5; had the 2 s outside the scene counted, the move
    // would already be complete.
    step(0.5);
    EXPECT_NEAR(loose->getPositionX(), 5, 1e-3) << "its clock starts when it joins";
}

// Timers leave from the front, the middle and the end, between frames and from inside
// another timer's call, in the same frame and in later ones; each one left keeps its own count.
TEST_F(TimeTest, TimersLeavingInAnyOrderLeaveTheOthersUntouched) {
    Scene* scene = runScene();
    std::vector<Node*> n;
    for (int i = 0; i < 5; ++i) {
        n.push_back(Node::create());
        scene->addChild(n.back());
    }
    std::map<std::string, int> calls;
    auto counter = [&calls](const std::string& name) { return [&calls, name](float) { ++calls[name]; }; };
    // Scheduling order matters here: n0 and n2 come before n3, so n2's fifth call falls between
    // theirs in the frame at 0.5 s.
    n[0]->schedule(counter("n0"), "t", 0.1f);
    n[1]->schedule(counter("n1"), "t", 0.1f);
    n[2]->schedule(
        [&](float) {
            // At 0.5 s: n0 has already had its call of this frame, n3 has not.
            if (++calls["n2"] == 5) {
                n[0]->unschedule("t");
                n[3]->unschedule("t");
            }
        },
        "t", 0.1f);
    n[2]->schedule(counter("n2u"), "u", 0.25f);
    n[3]->schedule(counter("n3"), "t", 0.1f);
    n[4]->schedule(counter("n4"), "t", 0.1f);
    const float dt = 0.05f;
    runUntil(0.3, dt);
    n[1]->unschedule("t");
    runUntil(0.8, dt);
    n[4]->unschedule("t");
    runUntil(1.0, dt);
    n[1]->schedule(counter("n1"), "t", 0.1f);
    runUntil(1.2, dt);
    n[2]->unscheduleAllSelectors();
    runUntil(1.5, dt);
    // n1 has three calls up to 0.3 s and five more from 1.1 to 1.5 after rejoining at 1.0. n3
    // loses its call at 0.5 and stays at four, while n0 keeps its fifth. n2u fires at 0.25, 0.5,
    // 0.75 and 1.0, and is gone before 1.25.
    EXPECT_EQ(calls, (std::map<std::string, int>{
                         {"n0", 5}, {"n1", 3 + 5}, {"n2", 12}, {"n2u", 4}, {"n3", 4}, {"n4", 8}}));
    EXPECT_TRUE(n[1]->isScheduled("t"));
    for (int i : {0, 2, 3, 4}) EXPECT_FALSE(n[i]->isScheduled("t")) << i;
    EXPECT_FALSE(n[2]->isScheduled("u"));
    EXPECT_EQ(Director::getInstance()->getScheduler()->timerCount(), 1u);
}

TEST_F(TimeTest, UnschedulingAndSchedulingFromInsideCallbacks) {
    Scene* scene = runScene();
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    std::vector<std::string> log;
    a->schedule(
        [&](float) {
            log.push_back("a");
            // Removes a timer still waiting for its turn in this same frame, so "b" never reaches
            // the log.
            b->unschedule("b");
            // The callback drops its own timer and goes on using its captures, so the scheduler
            // must keep the running closure alive until it returns.
            a->unschedule("a");
            a->schedule([&](float) { log.push_back("a2"); }, "a2");
            // Interval 0 with repeat 0 means a single call on the next frame, after which the key
            // is free again.
            a->schedule([&](float) { log.push_back("a-again"); }, "a", 0, 0);
        },
        "a");
    b->schedule([&](float) { log.push_back("b"); }, "b");
    frames(3);
    // The new timers start with the next frame; "a" was replaced by a one-shot of the same key.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a2", "a-again", "a2"}));
    EXPECT_FALSE(a->isScheduled("a"));
    EXPECT_TRUE(a->isScheduled("a2"));
}

}  // namespace
