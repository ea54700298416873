// Building a stage and every way a stage ends: the boss scene, first clears, the share offer,
// the last stage, the warp.
#include <gtest/gtest.h>

#include <set>

#include "actors/Enemy.h"
#include "actors/ResultLayer.h"
#include "actors/TreasureBox.h"
#include "app/GameController.h"
#include "app/RunTrace.h"
#include "battle/MainScene.h"
#include "battle/MapTexture.h"
#include "battle/Player.h"
#include "data/GameModel.h"
#include "data/LocalizedString.h"
#include "engine/base/Platform.h"
#include "engine/scene/Director.h"
#include "rules/GameStateModel.h"
#include "support/BattleFixture.h"

namespace {

using testsupport::BattleFixture;

// Builds stages and follows them to their ends: from a field by walk-off or warp to a boss scene,
// and from a beaten boss to the next field or the result screen. Where progress matters, a case
// sets the saved "Stage" value, the number of stages cleared, before startBattle. It then triggers
// the ending and steps the clock past the animations. A scene change leaves the pointer from
// startBattle behind, so the new scene is fetched with battle(). Outcomes are read from that
// scene, the saved values, the alerts and the recorded events.
GameStateModel* state() { return GameStateModel::sharedInstance(); }

class StageFlowTest : public BattleFixture {};

// Leaves gold and a monster count behind on purpose; the third argument asks for a new run, which
// must clear them and refill hit points and skill uses.
TEST_F(StageFlowTest, ANewRunStartsWithFullHitPointsAndEmptyTotals) {
    state()->setgetGold(500);
    state()->setmonsterCnt(9);
    MainScene* scene = startBattle(0, false, true);
    ASSERT_NE(scene, nullptr);
    const int64_t max = GameController::sharedInstance()->playerHitPoint(
        static_cast<int>(GameModel::getPPValue("Level")));
    EXPECT_EQ(state()->getmaxPlayerHp(), max);
    EXPECT_EQ(state()->getplayerHp(), max);
    EXPECT_EQ(state()->getgetGold(), 0);
    EXPECT_EQ(state()->getmonsterCnt(), 0);
    EXPECT_EQ(state()->getskillNum(), state()->getmaxSkillNum());
    const auto scenes = eventsNamed("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].value("class", ""), "MainScene");
    EXPECT_EQ(scenes[0].value("stage", -1), 0);
    // The fallback is the opposite of the expected value, so an event without the key fails as
    // well.
    EXPECT_EQ(scenes[0].value("boss", true), false);
}

// The total is 60 monsters in rows, 7 in the wall and 19 of the 20 groups of three: 60 + 7 + 57 =
// 124.
TEST_F(StageFlowTest, AllZeroRandomPlacesRowsOneWallAndEveryUncoveredGroup) {
    // With every draw 0: rows start in column 0 with their base kind, one wall stands at row
    // 16.5, and every extra group of three is placed except the one on that wall.
    scriptRandom({0});
    MainScene* scene = startBattle(0, false);
    ASSERT_NE(scene, nullptr);
    const auto enemies = scene->getAllEnemy();
    EXPECT_EQ(enemies.size(), 60u + 7u + 19u * 3u);
    EXPECT_TRUE(scene->getAllTreasure().empty());
    // Rows start at a = 852 and lie b = (5280 - 852) / 20 = 221.4 apart, which puts the wall at
    // 16.5 rows, about y 4505.1.
    const float a = 1.5f * 568.0f;
    const float b = (5280.0f - a) / 20.0f;
    int onWallRow = 0;
    for (const auto& node : enemies) {
        // The comparison is exact, so this expression has to round as the one that places the wall
        // does; keep the order of its terms.
        if (node->getPositionY() == b * 16.0f + 0.5f * b + a) ++onWallRow;
    }
    // A group placed there as well would make it 10.
    EXPECT_EQ(onWallRow, 7) << "the group at row 16.5 is skipped: the wall covers it";
}

// Fixed seeds make the random fields repeatable. The count must fit 60 + 7 per wall + 3 per group,
// with one to three walls.
TEST_F(StageFlowTest, SeededFieldsHaveRowsWallsAndGroupsAndNoBoxOnAMonster) {
    for (uint64_t seed : {1u, 7u, 42u}) {
        eng::platform::setSeededRandom(seed);
        MainScene* scene = startBattle(0, false);
        const size_t enemies = scene->getAllEnemy().size();
        const size_t extra = enemies - 60;
        bool plausible = false;
        for (size_t walls = 1; walls <= 3; ++walls) {
            // With 124 monsters, extra is 64: one wall leaves 57, which is 19 groups, while two
            // walls leave 50, which is no multiple of 3.
            if (extra >= 7 * walls && (extra - 7 * walls) % 3 == 0) plausible = true;
        }
        EXPECT_TRUE(plausible) << enemies << " monsters with seed " << seed;
        auto* controller = GameController::sharedInstance();
        for (const auto& box : scene->getAllTreasure()) {
            // The point checked lies 44 to the left of the box's position: a box at x 204 is
            // checked at x 160.
            const eng::Vec2 spot = box->getPosition() - eng::Vec2(44, 0);
            for (const auto& enemy : scene->getAllEnemy()) {
                EXPECT_FALSE(controller->getViewRect(enemy.get()).containsPoint(spot)) << "seed " << seed;
            }
        }
    }
}

TEST_F(StageFlowTest, TheBossSceneHasNoCompanionAndNoSkill) {
    // A companion is equipped, so its absence below is due to the boss scene and not to the save
    // data.
    ASSERT_NE(GameModel::getPPValue("Friend"), 0);
    MainScene* scene = startBattle(3, true);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getcharacter(), nullptr);
    EXPECT_FALSE(scene->getskillEnabled());
    ASSERT_EQ(scene->getAllEnemy().size(), 1u);
    auto* boss = dynamic_cast<Enemy*>(scene->getAllEnemy().front().get());
    ASSERT_NE(boss, nullptr);
    EXPECT_TRUE(boss->getisBoss());
    EXPECT_NE(scene->getmapTex()->getwall(), nullptr);
    const int uses = state()->getskillNum();
    // The same stroke fires the skill on a field, so it is the boss scene that blocks it here.
    swipe({160, 200}, {160, 260});
    EXPECT_EQ(state()->getskillNum(), uses);
    EXPECT_EQ(countEvents("skill"), 0);
}

TEST_F(StageFlowTest, TheWalkOffLeadsToTheBossSceneOfTheSameStage) {
    MainScene* field = startBattle(4, false);
    clearField();
    field->startBossBattle();
    step(4);
    MainScene* boss = battle();
    ASSERT_NE(boss, nullptr);
    // The old scene may be gone by now, so its pointer is compared and not used.
    EXPECT_NE(boss, field);
    EXPECT_TRUE(boss->getisBoss());
    EXPECT_EQ(boss->getstageNum(), 4);
    const auto scenes = eventsNamed("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1].value("boss", false), true);
}

struct ShareCase {
    int64_t hpAbove;  // hit points left above half of the maximum
    bool offered;
};

// With a maximum of 100, 49 and 50 hit points bring the offer and 51 does not.
TEST_F(StageFlowTest, TheShareOfferComesAtExactlyHalfTheHitPointsAndNotOnePointAbove) {
    const ShareCase cases[] = {{-1, true}, {0, true}, {1, false}};
    for (const auto& c : cases) {
        GameModel::setSPValue("Stage", 20);  // every stage cleared before: no first-clear alert
        MainScene* scene = startBattle(2, true);
        // An odd maximum has no whole half: 101 / 2 gives 50, and the exact boundary could not be
        // set.
        ASSERT_EQ(state()->getmaxPlayerHp() % 2, 0) << "the case needs an even maximum";
        state()->setplayerHp(state()->getmaxPlayerHp() / 2 + c.hpAbove);
        // Drops the alerts and events of earlier cases and of the scene's start, so the counts
        // below belong to this clear.
        RunTrace::instance().clearEvents();
        scene->clearStageAfter();
        step(1);
        const auto alerts = alertMessages();
        if (c.offered) {
            ASSERT_EQ(alerts.size(), 1u) << "hp above half: " << c.hpAbove;
            EXPECT_EQ(alerts[0], LocalizedString("TWEET_PROMOTION_BOSS"));
            // The next stage waits while the offer is open.
            EXPECT_EQ(countEvents("nextStage"), 0);
        } else {
            EXPECT_TRUE(alerts.empty());
            EXPECT_EQ(countEvents("nextStage"), 1);
        }
    }
}

// A saved value of 3 means stages 0 to 2 are cleared, so stage 3 is new: the value becomes 4 and
// one jewel is paid. The second clear finds 4 and must pay nothing.
TEST_F(StageFlowTest, TheFirstClearOfAStagePaysOneJewelOnce) {
    GameModel::setSPValue("Stage", 3);
    const int64_t jewels = GameModel::getPPValue("Jewel");
    MainScene* scene = startBattle(3, true);
    // One hit point would also bring the share offer, so the single alert below shows that the
    // first clear takes its place.
    state()->setplayerHp(1);  // low hit points: the first clear still wins
    scene->clearStageAfter();
    step(1);
    EXPECT_EQ(GameModel::getPPValue("Jewel"), jewels + 1);
    EXPECT_EQ(GameModel::getSPValue("Stage"), 4);
    ASSERT_EQ(alertMessages().size(), 1u);
    EXPECT_EQ(alertMessages()[0], LocalizedString("CLEAR_STAGE_FIRST"));

    RunTrace::instance().clearEvents();
    scene = startBattle(3, true);
    scene->clearStageAfter();
    step(1);
    EXPECT_EQ(GameModel::getPPValue("Jewel"), jewels + 1);
    EXPECT_EQ(GameModel::getSPValue("Stage"), 4);
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_EQ(countEvents("nextStage"), 1);
}

// Stage 19 is the last. Clearing it saves 20, the stage's number plus one, even though the value
// was 0 before.
TEST_F(StageFlowTest, TheLastStageEndsOnTheResultScreenWithoutTheJewelAlert) {
    GameModel::setSPValue("Stage", 0);
    const int64_t jewels = GameModel::getPPValue("Jewel");
    MainScene* scene = startBattle(19, true);
    state()->setplayerHp(1);
    scene->clearStageAfter();
    step(1);
    EXPECT_NE(dynamic_cast<ResultLayer*>(scene->getChildByTag(MainScene::kTagOverlay)), nullptr);
    EXPECT_EQ(countEvents("gameClear"), 1);
    EXPECT_EQ(GameModel::getSPValue("Stage"), 20);
    EXPECT_EQ(GameModel::getPPValue("Jewel"), jewels);
    // Other alerts may appear here; only the first-clear one is ruled out.
    for (const auto& message : alertMessages()) EXPECT_NE(message, LocalizedString("CLEAR_STAGE_FIRST"));
}

// The target is the larger of the current stage and the saved value minus one: stage 2 with 6
// cleared goes to 5, stage 7 with 6 stays at 7, and 0 with 0 stays at 0 rather than -1.
TEST_F(StageFlowTest, WarpGoesToTheBossOfTheFurthestStageReached) {
    const struct {
        int stage;
        int cleared;  // the "Stage" parameter
        int target;
    } cases[] = {{2, 6, 5}, {7, 6, 7}, {0, 0, 0}, {3, 4, 3}};
    for (const auto& c : cases) {
        GameModel::setSPValue("Stage", c.cleared);
        MainScene* scene = startBattle(c.stage, false);
        scene->warp();
        step(2);
        MainScene* boss = battle();
        ASSERT_NE(boss, nullptr);
        EXPECT_NE(boss, scene);
        EXPECT_TRUE(boss->getisBoss());
        EXPECT_EQ(boss->getstageNum(), c.target) << "from stage " << c.stage << " with " << c.cleared << " cleared";
        const auto warps = eventsNamed("warp");
        ASSERT_FALSE(warps.empty());
        // The last event is taken, since earlier rounds may have recorded warps too.
        EXPECT_EQ(warps.back().value("to", -1), c.target);
    }
}

// After 0.8 s the hero has shrunk to nothing and the field stands still; the scene changes during
// the two seconds that follow. With 0 cleared the target is the current stage, 1.
TEST_F(StageFlowTest, TheWarpItemShrinksTheHeroAndWarps) {
    GameModel::setSPValue("Stage", 0);
    MainScene* scene = startBattle(1, false);
    scene->startInvincible();
    step(0.8);
    EXPECT_FLOAT_EQ(scene->getplayer()->getScale(), 0.0f);
    EXPECT_TRUE(scene->getmapTex()->isPaused());
    step(2);
    ASSERT_NE(battle(), nullptr);
    EXPECT_TRUE(battle()->getisBoss());
    EXPECT_EQ(battle()->getstageNum(), 1);
}

TEST_F(StageFlowTest, BeatingABossOpensTheGateAndLeadsToTheNextField) {
    // All stages count as cleared, so no first-clear alert holds up the way to the next field.
    GameModel::setSPValue("Stage", 20);
    MainScene* scene = startBattle(0, true);
    step(0.5);
    auto* boss = dynamic_cast<Enemy*>(scene->getAllEnemy().front().get());
    ASSERT_NE(boss, nullptr);
    // Kept to show later that the gate node was exchanged.
    eng::Node* closedGate = scene->getmapTex()->getwall();
    // Damage equal to the remaining hit points is just enough to kill.
    boss->receiveAtack(boss->gethitPoint());
    EXPECT_TRUE(scene->getisGameStop());
    EXPECT_EQ(countEvents("clearStage"), 1);
    EXPECT_TRUE(scene->getEnemyAtackNode()->getChildren().empty()) << "the boss's death clears every shot";
    step(4.6);  // the boss dies (3.1 s), the hero walks to the gate (1 s)
    EXPECT_NE(scene->getmapTex()->getwall(), closedGate) << "the open gate replaced the closed one";
    step(5);
    ASSERT_NE(battle(), nullptr);
    EXPECT_FALSE(battle()->getisBoss());
    EXPECT_EQ(battle()->getstageNum(), 1);
    EXPECT_EQ(countEvents("nextStage"), 1);
}

// The map at -2640 is halfway through the 5280 units of a field, which adds 500 to the 3000 of
// stage 3. A boss scene adds the full 1000.
TEST_F(StageFlowTest, MeterAddsAThousandPerStageAndForTheBoss) {
    MainScene* field = startBattle(3, false);
    field->getmapTex()->setPosition(0, -2640);
    EXPECT_EQ(field->getMeter(), 3500);
    MainScene* boss = startBattle(3, true);
    EXPECT_EQ(boss->getMeter(), 4000);
}

}  // namespace
