// Action promises: exact end states at any frame times, overshoot carried through sequences,
// instant actions when reached, repeats, blink, fades, call-backs keeping their object alive,
// data words, remove-self with clean-up, tags, animation frames.
#include <gtest/gtest.h>

#include <functional>

#include "engine/actions/ActionManager.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Blink.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/CallFuncND.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Place.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/Spawn.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Director.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace eng;

// Checks actions by running them on nodes of a live scene and comparing the node's state after
// chosen frame times. SetUp puts a fresh scene into the Director, newNode hangs nodes under it so
// that their actions advance, and the tests step time with frames or runFor. Many numbers are
// picked so that frames do not line up with action durations, which shows whether an end state is
// exact or only close. Nodes and actions are held by bare pointers, so a pointer to an action is
// good only while that action is still running.
class ActionsTest : public testsupport::HeadlessFixture {
  protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
    }
    // The scene takes over the node as its parent, so the returned pointer stays good while the
    // node remains a child.
    Node* newNode() {
        Node* node = Node::create();
        scene_->addChild(node);
        return node;
    }
    // Steps whole frames, so it can run past the requested time by less than one dt: 0.5 s at dt
    // 0.33 takes two frames and ends at 0.66 s. A request of 0 s runs no frame at all.
    void runFor(double seconds, float dt) {
        // The end is taken from the Director's running total, so calls can follow one another in a
        // test. The epsilon in the loop condition keeps a rounding error in the summed frame times
        // from adding one extra frame.
        double end = Director::getInstance()->getTotalTime() + seconds;
        while (Director::getInstance()->getTotalTime() + kTimeEpsilon < end) frames(1, dt);
    }
    // The scene newNode adds to. It has to be the one the Director is running, so a test that
    // resets the Director must set it again.
    Scene* scene_ = nullptr;
};

// One row of the end state table. The members are functions because each row runs once per frame
// time, and every run needs its own prepared node and a newly made action.
struct EndStateCase {
    const char* name;
    std::function<void(Node*)> prepare;
    std::function<FiniteTimeAction*()> make;
    std::function<void(Node*)> check;
};

// Start values are chosen so that the wrong arithmetic shows. RotateTo from 350 to 10 turns 20
// degrees forward and ends at 370, not wrapped back to 10. ScaleBy multiplies, 2 × 1.5 = 3, while
// RotateBy adds, 10 + 270 = 280. FadeIn starts from 100 and must still end at 255. Most checks
// compare exactly, with no tolerance, so an end value that is off by a rounding error fails.
const EndStateCase kEndStates[] = {
    {"MoveBy", [](Node* n) { n->setPosition(3, 4); },
     [] { return MoveBy::create(0.4f, Vec2(0, 250)); },
     [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(3, 254)); }},
    {"MoveTo", [](Node* n) { n->setPosition(-7.3f, 11.1f); },
     [] { return MoveTo::create(0.5f, Vec2(100.7f, 33.3f)); },
     [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100.7f, 33.3f)); }},
    {"ScaleTo uniform", [](Node* n) { n->setScale(0.3f); },
     [] { return ScaleTo::create(0.3f, 1.7f); },
     [](Node* n) {
         EXPECT_EQ(n->getScaleX(), 1.7f);
         EXPECT_EQ(n->getScaleY(), 1.7f);
     }},
    {"ScaleTo x/y", [](Node*) {}, [] { return ScaleTo::create(0.3f, -1.0f, 2.5f); },
     [](Node* n) {
         EXPECT_EQ(n->getScaleX(), -1.0f);
         EXPECT_EQ(n->getScaleY(), 2.5f);
     }},
    {"ScaleBy", [](Node* n) { n->setScale(2); }, [] { return ScaleBy::create(0.2f, 1.5f); },
     [](Node* n) { EXPECT_EQ(n->getScale(), 3.0f); }},
    {"RotateBy", [](Node* n) { n->setRotation(10); }, [] { return RotateBy::create(0.6f, 270); },
     [](Node* n) { EXPECT_EQ(n->getRotation(), 280); }},
    {"RotateTo short way", [](Node* n) { n->setRotation(350); },
     [] { return RotateTo::create(0.6f, 10); }, [](Node* n) { EXPECT_EQ(n->getRotation(), 370); }},
    {"FadeTo", [](Node* n) { n->setOpacity(10); }, [] { return FadeTo::create(0.5f, 200); },
     [](Node* n) { EXPECT_EQ(n->getOpacity(), 200); }},
    {"FadeIn", [](Node* n) { n->setOpacity(100); }, [] { return FadeIn::create(0.5f); },
     [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
    {"FadeOut", [](Node*) {}, [] { return FadeOut::create(0.5f); },
     [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
    {"Blink restores visibility", [](Node* n) { n->setVisible(true); },
     [] { return Blink::create(1.0f, 5); }, [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
    {"Place", [](Node*) {}, [] { return Place::create(Vec2(9, 8)); },
     [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(9, 8)); }},
    {"Hide", [](Node*) {}, [] { return Hide::create(); },
     [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
    {"Show", [](Node* n) { n->setVisible(false); }, [] { return Show::create(); },
     [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
};

TEST_F(ActionsTest, ExactEndStatesAtAnyFrameTime) {
    // 1/7 and 0.33 do not divide the durations evenly, so the last frame overshoots. 2.0 is longer
    // than every action in the table, so the whole action passes in a single frame.
    const float rates[] = {1.0f / 60, 1.0f / 30, 1.0f / 7, 0.33f, 2.0f};
    for (const auto& c : kEndStates) {
        for (float dt : rates) {
            SCOPED_TRACE(testing::Message() << c.name << " at dt " << dt);
            Node* node = newNode();
            c.prepare(node);
            FiniteTimeAction* action = c.make();
            float duration = action->getDuration();  // the action is gone once it ends
            node->runAction(action);
            runFor(duration, dt);
            // Place, Hide and Show last 0 s, for which runFor steps no frame. Without this one the
            // action would not have run when it is checked.
            if (duration == 0) frames(1, dt);
            c.check(node);
            // The finished action must be gone in the same frame that reached its end, not one
            // frame later.
            EXPECT_EQ(node->numberOfRunningActions(), 0u);
        }
    }
}

TEST_F(ActionsTest, MoveByEndsExactlyItsDistanceAwayWhateverTheFrames) {
    // Each pattern repeats until the move ends. 0.39999 stops just short of 0.4 and leaves a tiny
    // last step; 0.1, 0, 0.7 has a frame of no length and then a jump to 0.8, twice the duration.
    const std::vector<std::vector<float>> patterns = {
        {1.0f / 60}, {0.013f, 0.29f, 0.05f}, {0.39999f, 0.00002f}, {0.4f}, {0.1f, 0.0f, 0.7f}};
    for (const auto& pattern : patterns) {
        Node* node = newNode();
        node->runAction(MoveBy::create(0.4f, Vec2(0, 250)));
        // The limit of 1000 frames turns an action that does not end into a failed check instead
        // of an endless loop.
        for (size_t i = 0; node->numberOfRunningActions() > 0 && i < 1000; ++i) {
            frames(1, pattern[i % pattern.size()]);
        }
        EXPECT_EQ(node->getPosition(), Vec2(0, 250)) << "pattern starting " << pattern[0];
    }
}

TEST_F(ActionsTest, OvershootIsCarriedIntoTheNextActionOfASequence) {
    Node* node = newNode();
    node->runAction(
        Sequence::create(MoveBy::create(0.3f, Vec2(100, 0)), MoveBy::create(0.3f, Vec2(0, 90))));
    frames(1, 0.5f);  // 0.2 s past the first move
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    // The second move has had 0.2 s of its 0.3 s, so it stands at 90 × 0.2 / 0.3 = 60. If the
    // sequence dropped the overshoot, it would still be at 0.
    EXPECT_NEAR(node->getPositionY(), 60, 1e-3);
    frames(1, 0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(100, 90));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, InstantActionsRunWhenTheSequenceReachesThem) {
    Node* node = newNode();
    std::vector<std::string> log;
    // The text is captured by value because the callback runs after this helper has returned; the
    // log is captured by reference and outlives the frames run here.
    auto note = [&](std::string s) { return CallFunc::create([&log, s] { log.push_back(s); }); };
    node->runAction(Sequence::create(note("first"), Place::create(Vec2(5, 5)),
                                     DelayTime::create(0.5f), note("after delay"), Hide::create(),
                                     note("last")));
    // The note and the Place take no time, so both run in this first frame and the delay already
    // receives its 0.1 s.
    frames(1, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
    EXPECT_TRUE(node->isVisible());
    // Four frames make 0.4 s, still inside the 0.5 s delay. The fifth frame ends the delay, and
    // the three instant actions behind it all run in that same frame.
    frames(3, 0.1f);
    EXPECT_EQ(log.size(), 1u);
    frames(1, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "after delay", "last"}));
    EXPECT_FALSE(node->isVisible());
}

// The counted action lasts 4 × 0.2 = 0.8 s. At dt 0.9 all four rounds fall into one frame, so both
// the calls and the distance show whether time is passed on from round to round.
TEST_F(ActionsTest, RepeatRunsItsCountAndRepeatForeverCarriesRounds) {
    const float rates[] = {1.0f / 60, 1.0f / 7, 0.9f};
    for (float dt : rates) {
        Node* counted = newNode();
        Node* forever = newNode();
        int rounds = 0;
        counted->runAction(Repeat::create(Sequence::create(MoveBy::create(0.2f, Vec2(10, 0)),
                                                           CallFunc::create([&] { ++rounds; })),
                                          4));
        forever->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(-10, 0)))));
        runFor(10.25, dt);
        // The overshoot is measured from a total time of 0, so each rate must start with a freshly
        // reset Director.
        double over = Director::getInstance()->getTotalTime() - 10.25;
        EXPECT_EQ(rounds, 4) << dt;
        EXPECT_EQ(counted->getPosition(), Vec2(40, 0)) << dt;
        // 10.25 s into 1 s rounds of out-and-back: 0.25 s (plus any overshoot) into a round.
        double into = 0.25 + over;
        // The node goes out at 20 units per second for 0.5 s and then back. At dt 0.9, twelve
        // frames make 10.8 s, so over is 0.55, into is 0.8 and the expected position is 10 - 20 ×
        // 0.3 = 4.
        double expected = into < 0.5 ? 20 * into : 10 - 20 * (into - 0.5);
        EXPECT_NEAR(forever->getPositionX(), expected, 1e-3) << dt;
        // Puts the clock back for the next rate and calls for a new scene, since newNode must add
        // to the one that is running.
        Director::getInstance()->reset();
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
    }
}

TEST_F(ActionsTest, OnlyActionsThatEndCountAsEnding) {
    // What a screen is waiting for (a slide, a tally) ends; a blinking arrow never does.
    Node* node = newNode();
    ActionManager* actions = Director::getInstance()->getActionManager();
    node->runAction(RepeatForever::create(Blink::create(1.0f, 2)));
    node->runAction(Sequence::create(DelayTime::create(0.5f), MoveBy::create(0.5f, Vec2(10, 0))));
    node->runAction(Repeat::create(FadeTo::create(0.25f, 10), 2));
    EXPECT_EQ(actions->numberOfRunningActionsInTarget(node), 3u);
    // The sequence (1 s) and the counted repeat (2 × 0.25 = 0.5 s) will end; the RepeatForever is
    // left out although the Blink inside it has a duration.
    EXPECT_EQ(actions->numberOfEndingActionsInTarget(node), 2u);
    // At 0.6 s the repeat is over and the sequence is in its move. After another 0.5 s that has
    // ended too, and only the endless blink still runs.
    runFor(0.6, kFrame);
    EXPECT_EQ(actions->numberOfEndingActionsInTarget(node), 1u);
    runFor(0.5, kFrame);
    EXPECT_EQ(actions->numberOfEndingActionsInTarget(node), 0u);
    EXPECT_EQ(actions->numberOfRunningActionsInTarget(node), 1u);
    EXPECT_EQ(actions->numberOfEndingActionsInTarget(newNode()), 0u);
}

TEST_F(ActionsTest, BlinkTogglesVisibilityItsNumberOfTimes) {
    Node* node = newNode();
    node->runAction(Blink::create(1.0f, 4));
    int hides = 0;
    bool wasVisible = true;
    for (int i = 0; i < 100; ++i) {
        frames(1, 0.01f);
        // Counts only changes from visible to hidden. One blink takes 0.25 s, so looking every
        // 0.01 s sees each of them.
        if (wasVisible && !node->isVisible()) ++hides;
        wasVisible = node->isVisible();
    }
    EXPECT_EQ(hides, 4);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionsTest, FadesChangeOnlyTheNodesOwnOpacity) {
    Node* node = newNode();
    Node* child = Node::create();
    node->addChild(child);
    node->runAction(FadeOut::create(1));
    frames(1, 0.5f);
    // Half of 255 is 127.5, which comes out as 128. The child stays at 255 because a fade does not
    // write to children.
    EXPECT_EQ(node->getOpacity(), 128);
    EXPECT_EQ(child->getOpacity(), 255);
}

TEST_F(ActionsTest, SpawnRunsTogetherAndLastsAsLongAsTheLongest) {
    Node* node = newNode();
    bool done = false;
    node->runAction(
        Sequence::create(Spawn::create(MoveBy::create(0.2f, Vec2(50, 0)),
                                       RotateBy::create(0.6f, 60), FadeTo::create(0.4f, 0)),
                         CallFunc::create([&] { done = true; })));
    // At 0.4 s the move (0.2 s) and the fade (0.4 s) have finished, while the turn is at 60 × 0.4
    // / 0.6 = 40. The callback has to wait for the turn, the longest of the three, at 0.6 s.
    frames(4, 0.1f);
    EXPECT_EQ(node->getPositionX(), 50);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_NEAR(node->getRotation(), 40, 1e-3);
    EXPECT_FALSE(done);
    frames(2, 0.1f);
    EXPECT_TRUE(done);
    EXPECT_EQ(node->getRotation(), 60);
}

// Reports its own destruction through a flag owned by the test, which can still be read when the
// object is gone. The flag must outlive the object.
class Watched : public Ref {
  public:
    explicit Watched(bool* destroyed) : destroyed_(destroyed) {}
    ~Watched() override { *destroyed_ = true; }

  private:
    bool* destroyed_;
};

TEST_F(ActionsTest, CallFuncKeepsItsObjectAliveUntilTheActionIsGone) {
    bool destroyed = false;
    bool called = false;
    auto* watched = new Watched(&destroyed);
    Node* node = newNode();
    // The callback sets called only if the object is still alive at that moment, so one flag shows
    // both that it ran and that it ran in time.
    node->runAction(Sequence::create(DelayTime::create(0.5f),
                                     CallFunc::create(watched, [&] { called = !destroyed; })));
    watched->release();  // only the action holds it now
    // 0.2 s is still inside the delay, so the object must be alive. The next 30 frames bring the
    // total to 0.8 s, past the callback and the end of the sequence.
    frames(10, 0.02f);
    EXPECT_FALSE(destroyed);
    frames(30, 0.02f);
    EXPECT_TRUE(called);
    EXPECT_TRUE(destroyed) << "released with the finished action";
}

TEST_F(ActionsTest, CallFuncNAndNDPassTheNodeAndTheDataWord) {
    Node* node = newNode();
    int word = 42;
    Node* seenNode = nullptr;
    Node* seenNodeND = nullptr;
    void* seenData = nullptr;
    node->runAction(Sequence::create(CallFuncN::create([&](Node* n) { seenNode = n; }),
                                     CallFuncND::create(
                                         [&](Node* n, void* d) {
                                             seenNodeND = n;
                                             seenData = d;
                                         },
                                         &word)));
    frames(1);
    EXPECT_EQ(seenNode, node);
    EXPECT_EQ(seenNodeND, node);
    // Compares addresses: the data pointer must arrive unchanged, and what it points to is not
    // looked at.
    EXPECT_EQ(seenData, &word);
}

TEST_F(ActionsTest, RemoveSelfRemovesWithCleanup) {
    const bool cleanups[] = {true, false};
    for (bool cleanup : cleanups) {
        // The counted pointer keeps the node alive after it has left its parent; the checks below
        // still need it.
        RefPtr<Node> node = newNode();
        int ticks = 0;
        node->schedule([&](float) { ++ticks; }, "t");
        node->runAction(RotateBy::create(5, 100));
        node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(cleanup)));
        frames(10, 0.02f);
        EXPECT_EQ(node->getParent(), nullptr);
        EXPECT_EQ(node->isScheduled("t"), !cleanup);
        // The sequence is over in both cases. Without clean-up, the 5 s turn is the one action
        // left, and the timer stays scheduled as well.
        EXPECT_EQ(node->numberOfRunningActions(), cleanup ? 0u : 1u);
    }
}

TEST_F(ActionsTest, TagsFindAndStopActions) {
    Node* node = newNode();
    Action* move = node->runAction(MoveBy::create(1, Vec2(100, 0)));
    move->setTag(5);
    Action* turn = node->runAction(RotateBy::create(1, 90));
    turn->setTag(6);
    EXPECT_EQ(node->getActionByTag(5), move);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    frames(1, 0.5f);
    // Stopping leaves the node where it is: the move stays at 50 after its 0.5 s instead of
    // jumping to 100, while the turn runs on to its full 90.
    node->stopActionByTag(5);
    EXPECT_EQ(node->getActionByTag(5), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    frames(1, 0.5f);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    EXPECT_EQ(node->getRotation(), 90);
    node->stopActionByTag(99);  // unknown tag: nothing happens
}

TEST_F(ActionsTest, ActionsStoppingAndStartingActionsFromTheirOwnCallbacks) {
    Node* node = newNode();
    int restarts = 0;
    // Declared before it is assigned because the function captures itself by reference in order to
    // start again. It must stay in scope as long as an action can call it.
    std::function<void()> again;
    again = [&] {
        ++restarts;
        // The manager must cope with losing an action while that action is being stepped, and with
        // a new one being added to the same node in the same call.
        node->stopAllActions();  // stops the very sequence that is calling us
        if (restarts < 3) {
            node->runAction(
                Sequence::create(MoveBy::create(0.1f, Vec2(1, 0)), CallFunc::create(again)));
        }
    };
    node->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(1, 0)), CallFunc::create(again),
                                     MoveBy::create(1, Vec2(1000, 0))));
    frames(30, 0.05f);
    EXPECT_EQ(restarts, 3);
    // Three moves of 1 ran, one before each call. A stopped sequence that carried on after its
    // callback would start the move of 1000 and show up here.
    EXPECT_EQ(node->getPositionX(), 3);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// Stands in for a sprite: it takes the frames an animation sets and hands back the current one, so
// Animate can be tested without drawing. It keeps bare pointers and does not own the frames.
class FrameShower : public Node {
  public:
    void setDisplayFrameForAnimation(SpriteFrame* frame) override {
        shown.push_back(frame);
        current = frame;
    }
    SpriteFrame* getDisplayFrameForAnimation() const override { return current; }
    std::vector<SpriteFrame*> shown;
    SpriteFrame* current = nullptr;
};

TEST_F(ActionsTest, AnimateShowsEachFrameForItsDelayAndCanRestore) {
    std::vector<SpriteFrame*> frameList;
    for (int i = 0; i < 3; ++i) {
        auto* frame = new SpriteFrame();  // no texture needed: only its identity matters here
        frame->autorelease();
        frameList.push_back(frame);
    }
    // A frame outside the list, so that restoring it cannot be mistaken for showing one of the
    // animation's own frames.
    auto* original = new SpriteFrame();
    original->autorelease();
    auto* node = createWithInit<FrameShower>();
    scene_->addChild(node);
    node->current = original;
    // Three frames of 0.1 s played twice make the 0.6 s checked below.
    Animation* animation = Animation::createWithSpriteFrames(frameList, 0.1f, 2);
    animation->setRestoreOriginalFrame(true);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.6f);
    node->runAction(Animate::create(animation));
    std::vector<SpriteFrame*> atFrames;
    // The first look comes at 0.1 s, when the second frame is already due. The first frame is
    // therefore seen only at 0.3 s, where the second round starts.
    for (int i = 0; i < 6; ++i) {
        frames(1, 0.1f);
        atFrames.push_back(node->current);
    }
    // Frame k shows from k × delay on; the last step ends the action and restores.
    std::vector<SpriteFrame*> expected = {frameList[1], frameList[2], frameList[0],
                                          frameList[1], frameList[2], original};
    EXPECT_EQ(atFrames, expected);
}

}  // namespace
