// The one-shot sprite effects on the real atlases: picture, frame count, delay and hit area of
// every class, the frames played in order, the completion action and the self-removal, the
// weapon-version lookup, and the composite gacha light with its 1.85 s timing.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "actors/ArmEffectManager.h"
#include "actors/BaseEffect.h"
#include "actors/BaseEffectManager.h"
#include "actors/EffectLightMagic.h"
#include "actors/SpriteEffects.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/RefPtr.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/SceneFixture.h"

namespace {

// Plays one-shot sprite animations in a scene and checks them against simulated time. A table of
// expected values feeds a parameterised test that builds each effect through a function pointer.
// The other tests mostly attach an effect to a node, start it, and advance the clock with step()
// or frames() before looking at the displayed frame, the parent and the running actions. An effect
// or node examined after its removal is held in a RefPtr, because the parent's reference goes away
// with it. The sprite frame cache outlives a single test, so the fixture empties it after each
// one.
class EffectTestBase : public testsupport::SceneFixture {
protected:
    void TearDown() override {
        // Frames replaced by a test must not reach the next one.
        eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
        SceneFixture::TearDown();
    }
    double now() const { return eng::Director::getInstance()->getTotalTime(); }
};

// ---- the fifteen classes -----------------------------------------------------------------------

struct EffectCase {
    const char* picture;
    int frames;
    float delay;
    // Fractions of the effect's content size, one per axis: 0.5 and 0.9 on a frame of 100 x 80
    // units expect a hit area of 50 x 72.
    float widthShare, heightShare;  // 0: no hit area
    BaseEffect* (*make)();
};

// Gives every create() the same signature, so that one table can hold them all. The returned
// pointer converts implicitly, so T has to derive from BaseEffect.
template <class T>
BaseEffect* make() {
    return T::create();
}

// The first twelve rows must stay in version order: the weapon lookup test reads kEffects[version
// - 1], so version 5 takes row 4, Effect_Arm_5.
const EffectCase kEffects[] = {
    {"Effect_Arm_1", 10, 0.02f, 0.5f, 0.5f, make<Effect_Arm_1>},
    {"Effect_Arm_2", 10, 0.02f, 0.5f, 0.5f, make<Effect_Arm_2>},
    {"Effect_Arm_3", 10, 0.04f, 0.6f, 0.8f, make<Effect_Arm_3>},
    {"Effect_Arm_4", 10, 0.04f, 0.6f, 0.8f, make<Effect_Arm_4>},
    {"Effect_Arm_5", 7, 0.05f, 0.6f, 0.85f, make<Effect_Arm_5>},
    {"Effect_Arm_6", 7, 0.05f, 0.6f, 0.85f, make<Effect_Arm_6>},
    {"Effect_Arm_7", 9, 0.05f, 0.5f, 0.9f, make<Effect_Arm_7>},
    {"Effect_Arm_8", 9, 0.05f, 0.5f, 0.9f, make<Effect_Arm_8>},
    {"Effect_Arm_9", 7, 0.05f, 0.8f, 0.8f, make<Effect_Arm_9>},
    {"Effect_Arm_10", 7, 0.05f, 0.8f, 0.8f, make<Effect_Arm_10>},
    {"Effect_Arm_11", 8, 0.05f, 1.0f, 0.7f, make<Effect_Arm_11>},
    {"Effect_Arm_12", 8, 0.05f, 1.0f, 0.7f, make<Effect_Arm_12>},
    {"light", 10, 0.12f, 0, 0, make<EffectLight>},
    {"lightSmall", 10, 0.085f, 0, 0, make<EffectLightSmall>},
    {"magicCircle", 11, 0.05f, 0, 0, make<EffectMagicCircle>},
};

class EffectClassTest : public EffectTestBase, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(EffectClassTest, PictureFramesDelayAndHitArea) {
    const EffectCase& c = GetParam();
    BaseEffect* effect = c.make();
    ASSERT_NE(effect, nullptr) << c.picture;
    EXPECT_EQ(effect->getPictureName(), c.picture);
    EXPECT_EQ(effect->getFrameCount(), c.frames);
    EXPECT_FLOAT_EQ(effect->getFrameDelay(), c.delay);
    // The total is frames times delay: 10 * 0.12 = 1.2 s for the light, 7 * 0.05 = 0.35 s for
    // Effect_Arm_5.
    EXPECT_FLOAT_EQ(effect->getAnimationTime(), c.frames * c.delay);
    EXPECT_EQ(effect->getBlendFunc(), eng::kBlendAdditive) << "effects brighten what lies under them";

    auto* cache = eng::SpriteFrameCache::getInstance();
    // Frame names count from 0, so the 11 frames of magicCircle end at magicCircle_10.png. The
    // test loads no atlas itself; it relies on the creation above having filled the cache.
    eng::SpriteFrame* first = cache->findSpriteFrame(std::string(c.picture) + "_0.png");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(effect->isFrameDisplayed(first));
    const eng::Size size = effect->getContentSize();
    // Without this check an empty picture would make both sides of the hit area comparisons 0, and
    // every row would pass.
    EXPECT_GT(size.width, 0.0f);
    EXPECT_FLOAT_EQ(effect->getAtackSize().width, c.widthShare * size.width);
    EXPECT_FLOAT_EQ(effect->getAtackSize().height, c.heightShare * size.height);
    // Every frame of the animation is in the atlas (a missing one would leave a gap).
    for (int i = 0; i < c.frames; ++i) {
        EXPECT_NE(cache->findSpriteFrame(std::string(c.picture) + "_" + std::to_string(i) + ".png"), nullptr)
            << c.picture << " frame " << i;
    }
}

// The picture name becomes part of the test name, so each row needs a distinct one made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(All, EffectClassTest, ::testing::ValuesIn(kEffects),
                         [](const auto& info) { return std::string(info.param.picture); });

using SpriteEffectTest = EffectTestBase;

// Fixed figures, where the parameterised test only multiplies the table's own numbers: 10 * 0.02 s
// and 11 * 0.05 s.
TEST_F(SpriteEffectTest, AnimationTimesOfTheFirstHitAndTheMagicCircle) {
    Effect_Arm_1* hit = Effect_Arm_1::create();
    EffectMagicCircle* circle = EffectMagicCircle::create();
    ASSERT_NE(hit, nullptr);
    ASSERT_NE(circle, nullptr);
    EXPECT_NEAR(hit->getAnimationTime(), 0.2f, 1e-6f);
    EXPECT_NEAR(circle->getAnimationTime(), 0.55f, 1e-6f);
}

TEST_F(SpriteEffectTest, HitAreaIsTakenFromTheFirstFrameAsLoaded) {
    // A first frame of 100 x 80 units (200 x 160 pixels at the content scale of 2) in place of
    // the shipped one.
    auto* cache = eng::SpriteFrameCache::getInstance();
    // The atlas is loaded before the effect exists, so that the replacement below can take the
    // place of the shipped frame. The result depends on create() leaving that replaced entry
    // alone.
    ASSERT_GT(cache->addSpriteFramesWithFile("Effect_Arm_9.plist"), 0);
    eng::SpriteFrame* shipped = cache->findSpriteFrame("Effect_Arm_9_0.png");
    ASSERT_NE(shipped, nullptr);
    eng::SpriteFrame* small = eng::SpriteFrame::createWithTexture(shipped->getTexture(), eng::Rect(0, 0, 200, 160));
    ASSERT_NE(small, nullptr);
    cache->addSpriteFrame(small, "Effect_Arm_9_0.png");
    Effect_Arm_9* hit = Effect_Arm_9::create();
    ASSERT_NE(hit, nullptr);
    EXPECT_FLOAT_EQ(hit->getContentSize().width, 100.0f);
    EXPECT_FLOAT_EQ(hit->getContentSize().height, 80.0f);
    // Effect_Arm_9 takes 0.8 of each side: 0.8 * 100 = 80 and 0.8 * 80 = 64.
    EXPECT_FLOAT_EQ(hit->getAtackSize().width, 80.0f);
    EXPECT_FLOAT_EQ(hit->getAtackSize().height, 64.0f);
    // A size set by hand replaces the computed one as it is; the class's shares are not applied to
    // it.
    hit->setAtackSize(eng::Size(5, 6));
    EXPECT_EQ(hit->getAtackSize(), eng::Size(5, 6));
}

TEST_F(SpriteEffectTest, AMissingFirstFrameFailsCreation) {
    auto* cache = eng::SpriteFrameCache::getInstance();
    ASSERT_GT(cache->addSpriteFramesWithFile("magicCircle.plist"), 0);
    // The other ten frames stay in the cache, so the null result comes from frame 0 alone.
    // Creation must not put the removed frame back either.
    cache->removeSpriteFrameByName("magicCircle_0.png");
    EXPECT_EQ(EffectMagicCircle::create(), nullptr);
}

TEST_F(SpriteEffectTest, EffectInCenterPlaysAtTheMiddleOfItsParent) {
    eng::Node* parent = eng::Node::create();
    parent->setContentSize(eng::Size(60, 40));
    parent->setPosition(100, 200);
    scene_->addChild(parent);
    BaseEffect* hit = ArmEffectManager::getArm(3);
    ASSERT_NE(hit, nullptr);
    parent->addChild(hit);
    hit->effectInCenter();
    // The position is in the parent's own coordinates: half of 60 x 40 is (30, 20), and the
    // parent's place at (100, 200) plays no part.
    EXPECT_EQ(hit->getPosition(), eng::Vec2(30, 20));
    EXPECT_EQ(hit->numberOfRunningActions(), 1u);

    BaseEffect* other = ArmEffectManager::getArm(4);
    ASSERT_NE(other, nullptr);
    parent->addChild(other);
    other->effectInPosition(eng::Vec2(7, 9));
    EXPECT_EQ(other->getPosition(), eng::Vec2(7, 9));
    BaseEffect* here = ArmEffectManager::getArm(5);
    ASSERT_NE(here, nullptr);
    here->setPosition(11, 13);
    parent->addChild(here);
    // Unlike the two calls above, effect() starts the animation wherever the node already stands.
    here->effect();
    EXPECT_EQ(here->getPosition(), eng::Vec2(11, 13));
}

// The frames are shown in order, one per frame delay, then the completion action runs and the
// effect removes itself. Frames of 1 ms make the boundaries sharp.
TEST_F(SpriteEffectTest, FramesPlayInOrderThenTheDefaultCompletionWaitsTenMilliseconds) {
    eng::RefPtr<BaseEffect> hit = ArmEffectManager::getArm(1);  // 10 frames of 0.02 s
    ASSERT_NE(hit, nullptr);
    scene_->addChild(hit.get());
    hit->effectInPosition(eng::Vec2(160, 284));
    auto* cache = eng::SpriteFrameCache::getInstance();
    // Each pass covers one frame of 0.02 s in two halves. Looking halfway, 0.01 s from either
    // change, keeps the rounding of many small steps from showing a neighbour: pass 3 looks at
    // 0.07 s, inside 0.06 to 0.08.
    for (int i = 0; i < 10; ++i) {
        step(0.01, 0.001f);  // the middle of frame i
        EXPECT_TRUE(hit->isFrameDisplayed(cache->findSpriteFrame("Effect_Arm_1_" + std::to_string(i) + ".png")))
            << "frame " << i << " at " << now();
        step(0.01, 0.001f);
    }
    // 0.2 s: the animation is over; the 0.01 s completion still holds the effect.
    step(0.005, 0.001f);
    EXPECT_EQ(hit->getParent(), scene_.get()) << "still there at " << now();
    // From 0.205 s to 0.215 s, across the 0.21 s at which the 0.2 s animation and the 0.01 s
    // completion are both over.
    step(0.01, 0.001f);
    EXPECT_EQ(hit->getParent(), nullptr) << "gone at " << now();
    EXPECT_EQ(hit->numberOfRunningActions(), 0u);
}

TEST_F(SpriteEffectTest, TheCompletionActionRunsAfterTheLastFrameBeforeRemoval) {
    eng::RefPtr<BaseEffect> circle = EffectMagicCircle::create();  // 0.55 s
    ASSERT_NE(circle, nullptr);
    scene_->addChild(circle.get());
    const double start = now();
    double calledAt = -1;
    bool attachedWhenCalled = false;
    // The wait in front of the call separates it from the last frame: 0.55 + 0.1 puts it at 0.65
    // s. The lambda writes to locals by reference, so it has to run while this test is still
    // active.
    circle->setCallBack(eng::Sequence::create(eng::DelayTime::create(0.1f), eng::CallFunc::create([&] {
                                                  calledAt = now() - start;
                                                  // Only a look from inside the callback can tell the
                                                  // order of completion and removal; afterwards the
                                                  // parent is null either way.
                                                  attachedWhenCalled = circle->getParent() != nullptr;
                                              })));
    circle->effect();
    step(0.6);
    // calledAt starts at -1, so a negative value means the callback has not run. At 0.6 s the
    // animation is over but the added wait is not.
    EXPECT_LT(calledAt, 0.0);
    step(0.1);
    // The callback can only run on a frame, so it is seen a little off 0.65 s; the tolerance is
    // one and a half frames of 1/60 s, 0.025 s.
    EXPECT_NEAR(calledAt, 0.65, 1.5 / 60.0);
    EXPECT_TRUE(attachedWhenCalled);
    EXPECT_EQ(circle->getParent(), nullptr);
}

TEST_F(SpriteEffectTest, RemovingTheParentEndsAnEffectEarly) {
    eng::RefPtr<eng::Node> parent = eng::Node::create();
    scene_->addChild(parent.get());
    eng::RefPtr<BaseEffect> light = EffectLight::create();
    ASSERT_NE(light, nullptr);
    parent->addChild(light.get());
    bool called = false;
    light->setCallBack(eng::CallFunc::create([&] { called = true; }));
    light->effect();
    step(0.2);
    parent->removeFromParent();
    // The parent left at 0.2 s, inside the light's 1.2 s animation. Waiting until 1.7 s goes past
    // its normal end, so an action still alive would have made the call by now.
    step(1.5);
    EXPECT_FALSE(called);
    // The RefPtr keeps the light alive, so a count of 0 shows that leaving the scene stopped its
    // actions, not that the object was destroyed.
    EXPECT_EQ(light->numberOfRunningActions(), 0u);
}

// ---- weapon version lookup ---------------------------------------------------------------------

TEST_F(SpriteEffectTest, GetArmGivesTheHitOfEachVersionAndNullOtherwise) {
    for (int version = 1; version <= 12; ++version) {
        eng::RefPtr<BaseEffect> hit = ArmEffectManager::getArm(version);
        ASSERT_NE(hit, nullptr) << version;
        EXPECT_EQ(hit->getPictureName(), "Effect_Arm_" + std::to_string(version));
        // typeid on the dereferenced pointer gives the class of the object itself rather than
        // BaseEffect, so this compares the concrete class with the one the table creates for that
        // version.
        EXPECT_EQ(std::string(typeid(*hit).name()), typeid(*kEffects[version - 1].make()).name());
        EXPECT_EQ(hit->getReferenceCount(), 2u) << "autoreleased: the pool and this test hold it";
    }
    // 0 and 13 are the nearest values outside the range 1 to 12.
    for (int version : {0, -1, 13, 16, 100}) EXPECT_EQ(ArmEffectManager::getArm(version), nullptr) << version;
}

// ---- composite effects -------------------------------------------------------------------------

using EffectManagerTest = EffectTestBase;

TEST_F(EffectManagerTest, BaseManagerRunsItsShortDefinitionAndRemovesItself) {
    eng::Node* parent = eng::Node::create();
    parent->setContentSize(eng::Size(60, 40));
    scene_->addChild(parent);
    eng::RefPtr<BaseEffectManager> manager = BaseEffectManager::create();
    ASSERT_NE(manager, nullptr);
    parent->addChild(manager.get());
    eng::RefPtr<eng::Node> child = eng::Node::create();
    manager->addChild(child.get());
    manager->effectInCenter();
    EXPECT_EQ(manager->getPosition(), eng::Vec2(30, 20));
    // Still attached after 0.005 s and gone after 0.015 s, so the manager's own run has to end
    // between the two.
    frames(1, 0.005f);
    EXPECT_EQ(manager->getParent(), parent);
    frames(2, 0.005f);
    EXPECT_EQ(manager->getParent(), nullptr);
    EXPECT_FALSE(child->isRunning()) << "its children go with it";
}

TEST_F(EffectManagerTest, LightMagicCallsItsCompletionAtOnePointEightFiveSecondsAndIsGoneRightAfter) {
    eng::Node* parent = eng::Node::create();
    parent->setContentSize(eng::Size(320, 568));
    scene_->addChild(parent);
    eng::RefPtr<EffectLightMagic> magic = EffectLightMagic::create();
    ASSERT_NE(magic, nullptr);
    parent->addChild(magic.get());
    const double start = now();
    double calledAt = -1;
    bool attachedWhenCalled = false;
    magic->setCallBack(eng::CallFunc::create([&] {
        calledAt = now() - start;
        attachedWhenCalled = magic->getParent() != nullptr;
    }));
    magic->effectInCenter();
    EXPECT_EQ(magic->getPosition(), eng::Vec2(160, 284));

    // What runs when: the circle from 0 to 0.56, the light from 0.15 to 1.36, the small light
    // from 0.95 (cut off by the removal at 1.85).
    auto pictures = [&] {
        std::vector<std::string> names;
        for (const auto& child : magic->getChildren()) {
            if (auto* effect = dynamic_cast<BaseEffect*>(child.get())) names.push_back(effect->getPictureName());
        }
        return names;
    };
    step(0.1);
    EXPECT_EQ(pictures(), std::vector<std::string>({"magicCircle"}));
    auto* circle = dynamic_cast<BaseEffect*>(magic->getChildren().front().get());
    EXPECT_FLOAT_EQ(circle->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(circle->getScaleY(), 0.75f);
    EXPECT_EQ(circle->getPosition(), eng::Vec2(0, 0));
    step(0.2);  // 0.3
    // A fatal check, because the next line indexes child 1 and a shorter list would be read past
    // its end.
    ASSERT_EQ(pictures(), std::vector<std::string>({"magicCircle", "light"}));
    auto* light = dynamic_cast<BaseEffect*>(magic->getChildren()[1].get());
    EXPECT_FLOAT_EQ(light->getScaleX(), 4.0f);
    EXPECT_FLOAT_EQ(light->getPositionY(), 0.4f * light->getContentSize().height);
    step(0.4);  // 0.7
    // The circle ended at 0.55 + 0.01 = 0.56 s, counting its default completion; the light, begun
    // at 0.15 s, lasts until 0.15 + 1.2 + 0.01 = 1.36 s.
    EXPECT_EQ(pictures(), std::vector<std::string>({"light"}));
    step(0.3);  // 1.0
    ASSERT_EQ(pictures(), std::vector<std::string>({"light", "lightSmall"}));
    auto* small = dynamic_cast<BaseEffect*>(magic->getChildren()[1].get());
    // This is 1.3 times the 0.085 s the class starts with. Ten such frames take 1.105 s, so from
    // 0.95 s they would last until 2.055 s, beyond the removal at 1.85 s.
    EXPECT_NEAR(small->getFrameDelay(), 0.1105f, 1e-6f);
    EXPECT_FLOAT_EQ(small->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(small->getScaleY(), 1.5f);
    EXPECT_FLOAT_EQ(small->getPositionY(), 0.6f * small->getContentSize().height);
    eng::RefPtr<eng::Node> smallKept = small;
    step(0.5);  // 1.5
    EXPECT_EQ(pictures(), std::vector<std::string>({"lightSmall"}));
    step(0.3);  // 1.8
    EXPECT_LT(calledAt, 0.0);
    EXPECT_EQ(magic->getParent(), parent);

    step(0.1, 0.001f);  // 1.9, in frames of 1 ms
    // The tolerance is one and a half of the 1 ms frames, which is why the last stretch is stepped
    // so finely.
    EXPECT_NEAR(calledAt, 1.85, 0.0015);
    EXPECT_TRUE(attachedWhenCalled);
    EXPECT_EQ(magic->getParent(), nullptr) << "removed in the frame of its completion";
    EXPECT_FALSE(smallKept->isRunning()) << "the small light is cut off with it";
    EXPECT_EQ(smallKept->numberOfRunningActions(), 0u);
}

TEST_F(EffectManagerTest, LightMagicWithTheDefaultCompletionIsGoneTenMillisecondsLater) {
    scene_->setContentSize(eng::Size(320, 568));
    eng::RefPtr<EffectLightMagic> magic = EffectLightMagic::create();
    ASSERT_NE(magic, nullptr);
    scene_->addChild(magic.get());
    magic->effect();
    // 1.855 s lies halfway through the default completion, which runs from 1.85 to 1.86 s; the
    // next step ends at 1.865 s, just after it.
    step(1.855, 0.001f);
    EXPECT_EQ(magic->getParent(), scene_.get()) << "at " << now();
    step(0.01, 0.001f);
    EXPECT_EQ(magic->getParent(), nullptr) << "at " << now();
}

}  // namespace
