// The first battle's tutorial: swipe left, swipe right to start, the skill prompt, the skill.
#include <gtest/gtest.h>

#include "battle/MainScene.h"
#include "battle/MapTexture.h"
#include "data/GameModel.h"
#include "data/LocalizedString.h"
#include "menu/TutorialLayer.h"
#include "rules/GameStateModel.h"
#include "support/BattleFixture.h"

namespace {

using testsupport::BattleFixture;

// Plays the first battle along the saved "Tutorial" value: at 1 the field waits for a swipe left,
// at 2 for one to the right, at 3 it runs until the skill prompt, and using the skill sets 4. The
// helpers fetch the overlay and its arrow anew from the current battle on every call, so they stay
// right when the tutorial removes or replaces them. A battle must be running before they are
// called, and arrow() gives null when either the overlay or the arrow is missing.
class TutorialTest : public BattleFixture {
protected:
    int64_t tutorial() const { return GameModel::getSPValue("Tutorial"); }
    TutorialLayer* overlay() const {
        return dynamic_cast<TutorialLayer*>(battle()->getChildByTag(MainScene::kTagTutorial));
    }
    eng::Node* arrow() const { return overlay() ? overlay()->getChildByTag(TutorialLayer::kArrowTag) : nullptr; }
    /// A slow sideways drag (no flick), from the middle of the screen.
    void slide(float dx) { drag({160, 200}, {160 + dx, 200}, 0.5); }
};

// Follows the whole sequence in one battle, since each step depends on the value the step before
// it saved.
TEST_F(TutorialTest, TheFirstBattleWaitsForTheSwipesThenStartsAndTeachesTheSkill) {
    GameModel::setSPValue("Tutorial", 1);
    MainScene* scene = startBattle(0, false);
    ASSERT_NE(overlay(), nullptr);
    ASSERT_NE(arrow(), nullptr);
    EXPECT_FLOAT_EQ(arrow()->getRotation(), 90.0f);
    // The arrow bobs by up to 10 units around x 128, so the tolerance is a little wider than that.
    EXPECT_NEAR(arrow()->getPositionX(), 0.4f * 320, 10.5f);
    step(2);
    // A field that did not wait would have scrolled about 528 units by now.
    EXPECT_EQ(scene->getmapTex()->getPositionY(), 0.0f) << "the field waits";
    bool battleMusic = false;
    for (const auto& e : eventsNamed("music")) battleMusic |= e.value("file", "") == "BGM_Battle.mp3";
    EXPECT_TRUE(battleMusic);

    slide(-15);  // 15 units is not enough, however far it goes up
    // Rises by 100 but goes only 10 to the left: the sideways distance alone counts for this step.
    drag({160, 200}, {150, 300}, 1.0);
    EXPECT_EQ(tutorial(), 1);
    slide(-20);
    EXPECT_EQ(tutorial(), 2);
    ASSERT_NE(arrow(), nullptr);
    EXPECT_FLOAT_EQ(arrow()->getRotation(), 270.0f);
    EXPECT_EQ(scene->getmapTex()->getPositionY(), 0.0f);

    slide(-20);  // left again does nothing now
    EXPECT_EQ(tutorial(), 2);
    slide(20);
    EXPECT_EQ(tutorial(), 3);
    EXPECT_EQ(arrow(), nullptr);
    step(1.0);
    EXPECT_LT(scene->getmapTex()->getPositionY(), 0.0f) << "the field runs";
    // The prompt comes between one and two seconds after the field starts, so it is checked for
    // absence here and for presence a second later.
    EXPECT_TRUE(alertMessages().empty());
    step(1.0);
    ASSERT_EQ(alertMessages().size(), 1u);
    EXPECT_EQ(alertMessages()[0], LocalizedString("TUTORIAL_SKILL"));
    EXPECT_TRUE(scene->getisGameStop());

    ASSERT_TRUE(pressAlertOk());
    EXPECT_FALSE(scene->getisGameStop());
    auto* state = GameStateModel::sharedInstance();
    const int uses = state->getskillNum();
    ASSERT_GT(uses, 0);
    swipe({160, 200}, {160, 260});
    EXPECT_EQ(countEvents("skill"), 1);
    step(1.5);  // jump, skill, return
    EXPECT_EQ(tutorial(), 4);
    ASSERT_EQ(alertMessages().size(), 2u);
    EXPECT_EQ(alertMessages()[1], LocalizedString("TUTORIAL_SKILL_USE"));
    // The flick used one up, so a full count means it was given back.
    EXPECT_EQ(state->getskillNum(), state->getmaxSkillNum()) << "the tutorial gives the skill back";
    EXPECT_FALSE(scene->getskillEnabled());
    ASSERT_TRUE(pressAlertOk());
    EXPECT_FALSE(scene->getisGameStop());
    swipe({160, 200}, {160, 260});
    // Uses are left, yet the skill stays disabled for the rest of this scene, so the flick records
    // no further event.
    EXPECT_EQ(countEvents("skill"), 1) << "no second skill in the tutorial's scene";
}

// At 1 the waiting field is started by the right swipe, but a battle begun at 2 scrolls from the
// beginning. The swipe must then move the tutorial on without starting a second scroll, which
// would double the distance to about 528.
TEST_F(TutorialTest, ABattleBegunAtTwoRunsAtOnceAndTheRightSwipeKeepsOneScroll) {
    GameModel::setSPValue("Tutorial", 2);
    MainScene* scene = startBattle(0, false);
    clearField();
    EXPECT_EQ(overlay(), nullptr);
    step(0.5);
    EXPECT_LT(scene->getmapTex()->getPositionY(), 0.0f);
    slide(20);
    EXPECT_EQ(tutorial(), 3);
    const float y = scene->getmapTex()->getPositionY();
    step(1.0);
    EXPECT_NEAR(y - scene->getmapTex()->getPositionY(), 264.0f, 5.0f) << "still one scroll";
    step(1.0);
    ASSERT_EQ(alertMessages().size(), 1u);
    EXPECT_EQ(alertMessages()[0], LocalizedString("TUTORIAL_SKILL"));
}

// Slides of 20 to both sides would move the tutorial on at 1 and 2; at these values they must
// change nothing, and the field runs at once.
TEST_F(TutorialTest, LaterValuesLeaveTheBattleAlone) {
    for (int value : {0, 4, 7}) {
        GameModel::setSPValue("Tutorial", value);
        MainScene* scene = startBattle(0, false);
        EXPECT_EQ(overlay(), nullptr);
        slide(-20);
        slide(20);
        EXPECT_EQ(tutorial(), value);
        step(0.2);
        EXPECT_LT(scene->getmapTex()->getPositionY(), 0.0f);
    }
}

// The arrow reaches its 10 unit offset after half a second and is back after a whole one. Up and
// down share the offset (0, 10), left and right share (-10, 0); only the rotation tells them
// apart.
TEST_F(TutorialTest, TheArrowBobsAlongItsDirection) {
    const struct {
        kDirection direction;
        float rotation;
        eng::Vec2 after;  // offset half a second later
    } cases[] = {{kDirectionUp, 180, {0, 10}},
                 {kDirectionDown, 0, {0, 10}},
                 {kDirectionLeft, 90, {-10, 0}},
                 {kDirectionRight, 270, {-10, 0}}};
    // At 7 the battle adds no tutorial overlay of its own, so the layers made below are the only
    // ones.
    GameModel::setSPValue("Tutorial", 7);
    MainScene* scene = startBattle(0, false);
    for (const auto& c : cases) {
        TutorialLayer* layer = TutorialLayer::create();
        scene->addChild(layer);
        layer->addDarkLayer();
        layer->addArrow({100, 100}, c.direction);
        eng::Node* a = layer->getChildByTag(TutorialLayer::kArrowTag);
        ASSERT_NE(a, nullptr);
        EXPECT_FLOAT_EQ(a->getRotation(), c.rotation);
        EXPECT_FLOAT_EQ(a->getScale(), 1.2f);
        step(0.5);
        EXPECT_NEAR(a->getPositionX(), 100 + c.after.x, 0.01f);
        EXPECT_NEAR(a->getPositionY(), 100 + c.after.y, 0.01f);
        step(0.5);
        EXPECT_NEAR(a->getPositionX(), 100, 0.01f);
        EXPECT_NEAR(a->getPositionY(), 100, 0.01f);
        ASSERT_NE(layer->getChildByTag(TutorialLayer::kDarkLayerTag), nullptr);
        layer->removeDarkLayer();
        layer->removeArrow();
        // Nothing else may remain on the layer once the dark layer and the arrow are gone.
        EXPECT_EQ(layer->getChildrenCount(), 0u);
        layer->removeFromParent();
    }
}

}  // namespace
