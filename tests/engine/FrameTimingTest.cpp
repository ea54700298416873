// Work started during a frame counts from the next frame, whatever started it and wherever its
// node sits in the engine's order; long groups keep their last step; a node paused from one
// of its own call-backs does nothing more, in that frame or with the time left over after
// resume. Every case runs at 30 and at 60 frames a second.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Director.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace eng;

// What a case's nodes write down: the game time of every call that matters.
struct Record {
    std::vector<double> times;
    // Set by a case's build function when the runner has to resume a node that paused itself.
    Node* toResume = nullptr;
    // Game time stands still within a frame, so calls made in the same frame note the same time.
    void note() { times.push_back(Director::getInstance()->getTotalTime()); }
};

// Calls `onFirst` from its first per-frame update.
class UpdatingNode : public Node {
  public:
    static UpdatingNode* create() {
        auto* node = new UpdatingNode();
        node->autorelease();
        return node;
    }
    void update(float) override {
        // The exchange empties onFirst before the call, so later updates find nothing to run, and
        // the function stays alive in the temporary until it returns.
        if (onFirst) std::exchange(onFirst, nullptr)();
    }
    std::function<void()> onFirst;
};

// The end time of the first frame of `dt` at which `seconds` of game time are reached.
double frameAt(double seconds, double dt) { return std::ceil(seconds / dt - 1e-4) * dt; }

// Keeps a reference to the Record, so no frame may run the call after the Record is gone.
CallFunc* noteCall(Record& r) {
    return CallFunc::create([&r] { r.note(); });
}

void scheduleOneSecond(Node* node, Record& r) {
    node->scheduleOnce([&r](float) { r.note(); }, 1.0f, "one second");
}

struct TimingCase {
    const char* name;
    double runFor;    // game seconds to run
    double resumeAt;  // when the runner resumes r.toResume (after that frame), or 0
    // Builds the nodes before the first frame runs.
    std::function<void(Scene*, Record&)> build;
    // Takes the frame length because calls land on frame ends, which differ between the two rates.
    std::function<std::vector<double>(double dt)> expected;
};

const std::vector<TimingCase>& timingCases() {
    // The table is built once and serves both frame rates, so the build functions create their
    // nodes afresh on each call and keep nothing between runs.
    static const std::vector<TimingCase> cases = {
        {"timer scheduled from a CallFunc", 2.0, 0,
         [](Scene* scene, Record& r) {
             // The CallFunc runs in the frame ending at 0.5 s and the timer counts from the next
             // one, so it fires at 1.5 s. Counting the current frame as well would bring it one
             // frame early, at about 1.467 s for 30 frames a second.
             Node* node = Node::create();
             scene->addChild(node);
             node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([node, &r] {
                                                  scheduleOneSecond(node, r);
                                              })));
         },
         [](double dt) { return std::vector<double>{frameAt(0.5, dt) + 1.0}; }},
        {"timer scheduled from a frame-start hook", 1.5, 0,
         [](Scene* scene, Record& r) {
             Node* node = Node::create();
             scene->addChild(node);
             auto* director = Director::getInstance();
             // The hook needs its own id to remove itself, but the id is known only once
             // addFrameStartHook returns. The shared int is filled in afterwards, and the hook
             // reads it when it runs.
             auto id = std::make_shared<int>(0);
             *id = director->addFrameStartHook([node, &r, id] {
                 scheduleOneSecond(node, r);
                 // Without the removal the hook would schedule the timer again in every frame.
                 Director::getInstance()->removeFrameStartHook(*id);
             });
         },
         [](double dt) { return std::vector<double>{dt + 1.0}; }},
        {"timer scheduled from a per-frame update", 1.5, 0,
         [](Scene* scene, Record& r) {
             UpdatingNode* node = UpdatingNode::create();
             // The first update comes in the first frame, so the timer is due one second after
             // that frame's end, at dt + 1.0.
             node->onFirst = [node, &r] { scheduleOneSecond(node, r); };
             scene->addChild(node);
             node->scheduleUpdate();
         },
         [](double dt) { return std::vector<double>{dt + 1.0}; }},
        {"action started on a node whose actions step later", 2.0, 0,
         [](Scene* scene, Record& r) {
             Node* first = Node::create();
             Node* later = Node::create();
             scene->addChild(first);
             scene->addChild(later);
             first->runAction(Sequence::create(
                 DelayTime::create(0.5f), CallFunc::create([later, &r] {
                     later->runAction(Sequence::create(DelayTime::create(1.0f), noteCall(r)));
                 })));
             // Gives this node a running action from the start, so it already has its place behind
             // `first` when the new action arrives. That new action would lose a frame if it were
             // stepped in the frame that started it.
             later->runAction(DelayTime::create(100));
         },
         [](double dt) { return std::vector<double>{frameAt(0.5, dt) + 1.0}; }},
        {"Repeat of Delay 0.1 and CallFunc 700 times", 70.5, 0,
         [](Scene* scene, Record& r) {
             // Each round takes 3 frames at 30 frames a second and 6 at 60, and the last call is
             // due at 70 s. Rounding errors that add up over 700 rounds would move or lose calls
             // at the end.
             Node* node = Node::create();
             scene->addChild(node);
             node->runAction(
                 Repeat::create(Sequence::create(DelayTime::create(0.1f), noteCall(r)), 700));
         },
         [](double dt) {
             std::vector<double> times;
             // Each time is worked out from k itself rather than from the call before, so the
             // expected list gathers no error.
             for (int k = 1; k <= 700; ++k) times.push_back(frameAt(0.1 * k, dt));
             return times;
         }},
        {"Delay 31.4 then 0.7 then CallFunc", 33.0, 0,
         [](Scene* scene, Record& r) {
             // The delays add up to 32.1 s, frame 963 at 30 frames a second. The call must still
             // come in that frame, although a long total leaves little float precision for the
             // last step.
             Node* node = Node::create();
             scene->addChild(node);
             node->runAction(
                 Sequence::create(DelayTime::create(31.4f), DelayTime::create(0.7f), noteCall(r)));
         },
         [](double dt) { return std::vector<double>{frameAt(32.1, dt)}; }},
        {"sequence paused by its own CallFunc", 3.0, 2.0,
         [](Scene* scene, Record& r) {
             Node* node = Node::create();
             scene->addChild(node);
             r.toResume = node;
             node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([node, &r] {
                                                  r.note();
                                                  // The second noteCall has no delay in front of it
                                                  // and would run in this same frame. The pause has to
                                                  // hold it back until the node is resumed.
                                                  node->pauseSchedulerAndActions();
                                              }),
                                              noteCall(r)));
         },
         [](double dt) {
             // The first call comes at 0.5 s. The resume follows the frame ending at 2.0 s, so the
             // second call lands one frame later.
             return std::vector<double>{frameAt(0.5, dt), frameAt(2.0, dt) + dt};
         }},
        {"timer paused by its own call with calls still due", 2.0 + 1e-3, 2.0,
         [](Scene* scene, Record& r) {
             Node* node = Node::create();
             scene->addChild(node);
             r.toResume = node;
             // The interval is shorter than a frame, so several calls are due in each one: 6 at 30
             // frames a second, 3 at 60.
             node->schedule(
                 [node, &r](float) {
                     r.note();
                     // Pauses on the first call only, so the timer runs freely after the resume.
                     if (r.times.size() == 1) node->pauseSchedulerAndActions();
                 },
                 "fast", 0.005f);
         },
         [](double dt) {
             // One call, then after resume only the calls of the resumed frames: its clock
             // stood at 0.005 s.
             std::vector<double> times{dt};
             // At 30 frames a second 0.0333 / 0.005 gives 6 calls, at 60 it gives 3. Had the
             // unused rest of the first frame been kept, about 0.028 s, the resumed frame would
             // make 12 calls at 30.
             const int perFrame = static_cast<int>(std::floor(dt / 0.005 + 1e-6));
             // The case runs to 2.001 s, which allows exactly one frame after the resume, so all
             // these calls share one time.
             for (int i = 0; i < perFrame; ++i) times.push_back(frameAt(2.0, dt) + dt);
             return times;
         }},
    };
    return cases;
}

// The parameter is the frame rate in frames a second.
class FrameTimingTest : public testsupport::HeadlessFixture,
                        public ::testing::WithParamInterface<int> {};

TEST_P(FrameTimingTest, WorkCountsFromTheNextFrameAndPausedNodesStopAtOnce) {
    const float dt = 1.0f / static_cast<float>(GetParam());
    for (const TimingCase& c : timingCases()) {
        SCOPED_TRACE(c.name);
        auto* director = Director::getInstance();
        // Starts each case from zero game time, and also clears up after a case that was left
        // early by `continue`.
        director->reset();
        Scene* scene = Scene::create();
        director->runWithScene(scene);
        Record r;
        c.build(scene, r);
        auto runUntil = [&](double seconds) {
            while (director->getTotalTime() + 1e-6 < seconds) frames(1, dt);
        };
        if (c.resumeAt > 0) {
            runUntil(c.resumeAt);
            EXPECT_TRUE(r.toResume && r.toResume->isPaused());
            // EXPECT_TRUE doesn't stop the test, so a missing node has to be caught before it is
            // used.
            if (!r.toResume) continue;
            r.toResume->resumeSchedulerAndActions();
        }
        runUntil(c.runFor);
        const std::vector<double> want = c.expected(dt);
        EXPECT_EQ(r.times.size(), want.size());
        // Lists of different length skip the comparison, which indexes both and would read past
        // the end of the shorter one.
        if (r.times.size() != want.size()) continue;
        for (size_t i = 0; i < want.size(); ++i) {
            // The tolerance is far below one frame (0.0167 s at 60 frames a second), so a call
            // that is one frame off fails.
            EXPECT_NEAR(r.times[i], want[i], 1e-3) << "call " << i + 1;
            // Stops at the first wrong time, so a shifted list of 700 calls reports one failure
            // instead of hundreds.
            if (std::abs(r.times[i] - want[i]) > 1e-3) break;
        }
        // Clears the scene while `r` still exists, because the nodes' functions refer to it.
        director->reset();
    }
}

// Names the two runs 30fps and 60fps in the test output.
INSTANTIATE_TEST_SUITE_P(FrameRates, FrameTimingTest, ::testing::Values(30, 60),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

}  // namespace
