// Touch and keypad promises: priority order with registration-order ties, claiming, swallowing,
// the claimer receiving moved/ended/cancelled, changes from inside callbacks, layers registering
// while running, and the back key reaching layers that enabled the keypad.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/input/KeypadDelegate.h"
#include "engine/input/TouchDelegate.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace eng;
using Log = std::vector<std::string>;

// A delegate that logs name.event into a list shared with its test and answers began with a fixed
// claim. It does not own the list, and the dispatcher is handed its bare address, so it must be
// removed from there before it dies.
class Handler : public TouchDelegate {
  public:
    Handler(std::string name, Log* log, bool claims)
        : name_(std::move(name)), log_(log), claims_(claims) {}
    bool onTouchBegan(Touch* t, Event*) override {
        note("began", t);
        // Runs in the middle of a dispatch, after the log entry and before the answer, so a test
        // can change the dispatcher while it walks its handlers.
        if (onBegan) onBegan();
        return claims_;
    }
    void onTouchMoved(Touch* t, Event*) override { note("moved", t); }
    void onTouchEnded(Touch* t, Event*) override { note("ended", t); }
    void onTouchCancelled(Touch* t, Event*) override { note("cancelled", t); }
    std::function<void()> onBegan;
    Vec2 lastLocation, lastPrevious, start;

  private:
    void note(const char* what, Touch* t) {
        log_->push_back(name_ + "." + what);
        lastLocation = t->getLocation();
        lastPrevious = t->getPreviousLocation();
        start = t->getStartLocation();
    }
    std::string name_;
    Log* log_;
    bool claims_;
};

// A lower priority value is served earlier. swallows takes effect only together with claims.
struct Registration {
    const char* name;
    int priority;
    bool swallows;
    bool claims;
};

struct DispatchCase {
    const char* name;
    std::vector<Registration> handlers;  // in order of registration
    Log expected;                        // for began, moved, ended
};

// Each row is one full touch. In the sharing case c swallows but does not claim: it logs began
// alone, while a and b, claimers that do not swallow, both follow the touch to its end.
const DispatchCase kDispatchCases[] = {
    {"lower priority first",
     {{"a", 0, false, false}, {"b", -10, false, false}, {"c", 5, false, false}},
     {"b.began", "a.began", "c.began"}},
    {"ties by registration",
     {{"a", 0, false, false}, {"b", 0, false, false}, {"c", 0, false, false}},
     {"a.began", "b.began", "c.began"}},
    {"swallowing claimer hides the touch",
     {{"menu", -128, true, true}, {"layer", 0, true, true}},
     {"menu.began", "menu.moved", "menu.ended"}},
    {"non-claiming swallower hides nothing",
     {{"menu", -128, true, false}, {"layer", 0, true, true}},
     {"menu.began", "layer.began", "layer.moved", "layer.ended"}},
    {"non-swallowing claimers share",
     {{"a", 0, false, true}, {"b", 1, false, true}, {"c", 2, true, false}},
     {"a.began", "b.began", "c.began", "a.moved", "b.moved", "a.ended", "b.ended"}},
    {"nobody claims: no moved or ended", {{"a", 0, false, false}}, {"a.began"}},
};

class TouchTest : public testsupport::HeadlessFixture {
  protected:
    TouchDispatcher* touches() { return Director::getInstance()->getTouchDispatcher(); }
    void TearDown() override {
        // Handlers are locals of the test body and are already destroyed here, so the dispatcher
        // must drop its pointers before anything sends another touch.
        touches()->removeAllDelegates();
        HeadlessFixture::TearDown();
    }
    Log log;
};

TEST_F(TouchTest, PrioritiesTiesClaimingAndSwallowing) {
    for (const auto& c : kDispatchCases) {
        log.clear();
        // The handlers sit behind unique_ptr so that their addresses, which the dispatcher works
        // with, hold when the vector grows.
        std::vector<std::unique_ptr<Handler>> handlers;
        for (const auto& r : c.handlers) {
            handlers.push_back(std::make_unique<Handler>(r.name, &log, r.claims));
            touches()->addTargetedDelegate(handlers.back().get(), r.priority, r.swallows);
        }
        touches()->touchBegan(Vec2(1, 1));
        touches()->touchMoved(Vec2(2, 2));
        touches()->touchEnded(Vec2(3, 3));
        EXPECT_EQ(log, c.expected) << c.name;
        touches()->removeAllDelegates();
    }
}

TEST_F(TouchTest, TheClaimerGetsLocationsAndCancel) {
    Handler h("h", &log, true);
    touches()->addTargetedDelegate(&h, 0, true);
    touches()->touchBegan(Vec2(10, 20));
    touches()->touchMoved(Vec2(15, 30));
    // The previous location is that of the event before, here began at (10,20); the start stays at
    // began however often the touch moves.
    EXPECT_EQ(h.lastLocation, Vec2(15, 30));
    EXPECT_EQ(h.lastPrevious, Vec2(10, 20));
    EXPECT_EQ(h.start, Vec2(10, 20));
    touches()->touchCancelled(Vec2(16, 31));
    touches()->touchEnded(Vec2(16, 31));  // the touch is over: ignored
    EXPECT_EQ(log, (Log{"h.began", "h.moved", "h.cancelled"}));
}

TEST_F(TouchTest, PriorityChangeAndRemovalFromInsideCallbacks) {
    Handler a("a", &log, false), b("b", &log, true), c("c", &log, false), late("late", &log, true);
    touches()->addTargetedDelegate(&a, 0, false);
    touches()->addTargetedDelegate(&b, 1, false);
    touches()->addTargetedDelegate(&c, 2, false);
    // All three changes come while a's began is being served. b is gone before its turn, late has
    // to wait although -5 would put it first, and c still follows a, so this touch logs a.began
    // and c.began. Neither claims, so its end reaches nobody.
    a.onBegan = [&] {
        touches()->removeDelegate(&b);                    // b never sees this touch
        touches()->addTargetedDelegate(&late, -5, true);  // joins for the next touch
        touches()->setPriority(-1, &c);                   // takes effect after this touch
    };
    touches()->touchBegan(Vec2(0, 0));
    touches()->touchEnded(Vec2(0, 0));
    EXPECT_EQ(log, (Log{"a.began", "c.began"}));
    log.clear();
    a.onBegan = nullptr;
    // late now comes first, claims and swallows, so a and c do not see this touch.
    touches()->touchBegan(Vec2(0, 0));
    touches()->touchEnded(Vec2(0, 0));
    EXPECT_EQ(log, (Log{"late.began", "late.ended"}));
}

TEST_F(TouchTest, AClaimerRemovedMidTouchGetsNoMoreEvents) {
    Handler a("a", &log, true), b("b", &log, true);
    touches()->addTargetedDelegate(&a, 0, false);
    touches()->addTargetedDelegate(&b, 1, false);
    touches()->touchBegan(Vec2(0, 0));
    // Both claimed without swallowing, so both would get moved and ended; after the removal b must
    // go on alone.
    touches()->removeDelegate(&a);
    touches()->touchMoved(Vec2(1, 1));
    touches()->touchEnded(Vec2(1, 1));
    EXPECT_EQ(log, (Log{"a.began", "b.began", "b.moved", "b.ended"}));
}

class TapLayer : public Layer {
  public:
    // name_ and log_ are set only after createWithInit has returned, so nothing run during
    // creation may log.
    static TapLayer* create(const std::string& name, Log* log) {
        auto* layer = createWithInit<TapLayer>();
        layer->name_ = name;
        layer->log_ = log;
        return layer;
    }
    bool onTouchBegan(Touch*, Event*) override {
        log_->push_back(name_ + ".began");
        return true;
    }
    void onTouchEnded(Touch*, Event*) override {
        log_->push_back(name_ + ".ended");
        // The log entry comes first and no member is used after the removal, since that may drop
        // the last reference to the layer.
        if (removeOnEnd) removeFromParent();
    }
    void keyBackClicked() override { log_->push_back(name_ + ".back"); }
    bool removeOnEnd = false;

  private:
    std::string name_;
    Log* log_ = nullptr;
};

TEST_F(TouchTest, LayersRegisterWhileRunningAndParentsComeFirstAmongEquals) {
    Scene* scene = Scene::create();
    TapLayer* parent = TapLayer::create("parent", &log);
    TapLayer* child = TapLayer::create("child", &log);
    TapLayer* offscene = TapLayer::create("off", &log);
    // Enabling touches on a layer outside the running scene does not register it yet; that happens
    // when its scene runs, parent before child.
    for (TapLayer* l : {parent, child, offscene}) l->setTouchEnabled(true);
    parent->addChild(child);
    scene->addChild(parent);
    EXPECT_FALSE(touches()->hasDelegate(parent)) << "not running yet";
    Director::getInstance()->runWithScene(scene);
    EXPECT_TRUE(touches()->hasDelegate(parent));
    EXPECT_FALSE(touches()->hasDelegate(offscene));
    tap(Vec2(1, 1));
    EXPECT_EQ(log, (Log{"parent.began", "child.began", "parent.ended", "child.ended"}));

    log.clear();
    parent->setTouchMode(TouchMode::OneByOne);  // now swallows: re-registered behind the child
    // Both layers still claim at equal priority. The child does not swallow, so the touch goes on
    // to the parent.
    tap(Vec2(1, 1));
    EXPECT_EQ(log, (Log{"child.began", "parent.began", "child.ended", "parent.ended"}));

    log.clear();
    // Priority 5 puts the child behind the parent, which claims and swallows, so the child no
    // longer sees the touch.
    child->setTouchPriority(5);
    tap(Vec2(1, 1));
    EXPECT_EQ(log, (Log{"parent.began", "parent.ended"}));
}

TEST_F(TouchTest, ALayerRemovingItselfOnTouchEndIsSafe) {
    Scene* scene = Scene::create();
    TapLayer* layer = TapLayer::create("l", &log);
    layer->setTouchEnabled(true);
    layer->removeOnEnd = true;
    scene->addChild(layer);
    Director::getInstance()->runWithScene(scene);
    tap(Vec2(1, 1));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // The second tap finds no layer, so the log still holds the first tap's two entries.
    tap(Vec2(1, 1));
    EXPECT_EQ(log, (Log{"l.began", "l.ended"}));
}

TEST_F(TouchTest, BackKeyReachesLayersThatEnabledTheKeypad) {
    Scene* scene = Scene::create();
    TapLayer* on = TapLayer::create("on", &log);
    TapLayer* off = TapLayer::create("off", &log);
    TapLayer* later = TapLayer::create("later", &log);
    on->setKeypadEnabled(true);
    later->setKeypadEnabled(true);
    scene->addChild(on);
    scene->addChild(off);
    Director::getInstance()->runWithScene(scene);
    auto* keypad = Director::getInstance()->getKeypadDispatcher();
    keypad->backClicked();
    EXPECT_EQ(log, (Log{"on.back"}));
    // Enabled before it was added, this layer gets the key once it has joined the running scene;
    // on has its keypad switched off while it stays there.
    scene->addChild(later);
    on->setKeypadEnabled(false);
    log.clear();
    keypad->backClicked();
    EXPECT_EQ(log, (Log{"later.back"}));
    later->removeFromParent();
    log.clear();
    keypad->backClicked();
    EXPECT_TRUE(log.empty());
}

}  // namespace
