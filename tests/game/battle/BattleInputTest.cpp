// Steering, the swipe that fires the skill, pausing and resuming, damage and defeat.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "actors/Character.h"
#include "actors/Enemy.h"
#include "battle/GameStatusBox.h"
#include "battle/MainScene.h"
#include "battle/MapTexture.h"
#include "battle/PauseLayer.h"
#include "battle/Player.h"
#include "battle/ScaleLabelBMFont.h"
#include "data/GameModel.h"
#include "data/LocalizedString.h"
#include "rules/GameStateModel.h"
#include "support/BattleFixture.h"

namespace {

using testsupport::BattleFixture;

// Plays battles through simulated touches and a stepped clock, and checks what steering, the skill
// flick, the pause box and damage do to the scene. A case starts a battle, acts through drag,
// swipe or a direct scene call, and lets frames pass where an effect needs time to show. Results
// are read from the scene's nodes, from the recorded events and from the shared GameStateModel
// returned here. Since that model is one shared instance, cases set the values they depend on
// after startBattle, or read them then and compare against them.
GameStateModel* state() { return GameStateModel::sharedInstance(); }

// One stroke and whether it must fire the skill. Times are seconds, distances are screen units,
// and a negative value means left or down.
struct SwipeCase {
    double seconds;
    float sideways;  // end x minus start x
    float up;        // end y minus start y
    bool fires;
};

class SwipeTest : public BattleFixture, public ::testing::WithParamInterface<SwipeCase> {};

// A stroke that fires leaves three marks: one skill event, one use less and the skill disabled
// while it runs. One that does not fire must leave all three as they were, so both outcomes are
// checked with the same lines.
TEST_P(SwipeTest, OnlyAQuickUpwardFlickFiresTheSkill) {
    const SwipeCase c = GetParam();
    MainScene* scene = startBattle(0, false);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->getcharacter(), nullptr) << "the seed data equips a companion";
    const int uses = state()->getskillNum();
    // With no use left even a good flick fires nothing, and the firing cases would fail for the
    // wrong reason.
    ASSERT_GT(uses, 0);
    const eng::Vec2 from(160, 200);
    // For sideways 29 and up 40 the finger goes from (160, 200) to (189, 240).
    drag(from, from + eng::Vec2(c.sideways, c.up), c.seconds);
    EXPECT_EQ(countEvents("skill"), c.fires ? 1 : 0);
    EXPECT_EQ(state()->getskillNum(), c.fires ? uses - 1 : uses);
    // Read straight after the drag, because the skill is enabled again once it has ended.
    EXPECT_EQ(scene->getskillEnabled(), !c.fires);
}

// The cases sit on both sides of each limit. Drift of 29 fires and 30 does not, to either side; a
// rise of 16 fires and 15 does not; 0.7 s fires and 0.9 s does not, so the time limit is pinned
// only to that interval.
INSTANTIATE_TEST_SUITE_P(Thresholds, SwipeTest,
                         ::testing::Values(SwipeCase{0.1, 0, 40, true},      // a flick up
                                           SwipeCase{0.7, 0, 40, true},      // still quick enough
                                           SwipeCase{0.9, 0, 40, false},     // held too long
                                           SwipeCase{0.1, 29, 40, true},     // slight drift
                                           SwipeCase{0.1, -29, 40, true},
                                           SwipeCase{0.1, 30, 40, false},    // drifting 30 sideways
                                           SwipeCase{0.1, -30, 40, false},
                                           SwipeCase{0.1, 0, 15, false},     // not 15 units up
                                           SwipeCase{0.1, 0, 16, true},
                                           SwipeCase{0.1, 0, -40, false}),  // a flick down
                         [](const ::testing::TestParamInfo<SwipeCase>& info) {
                             // GoogleTest needs unique names without signs or points, so seconds
                             // become whole tenths and a minus becomes a word: {0.1, -29, 40} is
                             // named Tenths1SideMinus29Up40.
                             const SwipeCase& c = info.param;
                             auto part = [](double v) {
                                 return (v < 0 ? "Minus" : "") + std::to_string(std::lround(std::abs(v)));
                             };
                             return "Tenths" + part(c.seconds * 10) + "Side" + part(c.sideways) + "Up" + part(c.up);
                         });

class BattleInputTest : public BattleFixture {};

// The height is read after the swipe and must still fall, since a running field scrolls the map
// downwards.
TEST_F(BattleInputTest, ASwipeUpWithoutSkillUsesLeavesTheSkillEnabledAndTheFieldRunning) {
    MainScene* scene = startBattle(0, false);
    // Emptied after the battle is built, so nothing done at the start can fill it again.
    state()->setskillNum(0);
    swipe({160, 200}, {160, 260});
    EXPECT_EQ(countEvents("skill"), 0);
    EXPECT_TRUE(scene->getskillEnabled());
    const float y = scene->getmapTex()->getPositionY();
    step(0.5);
    EXPECT_LT(scene->getmapTex()->getPositionY(), y);
}

// Finger and hero both start at x 160, so the hero should end where the finger does unless an edge
// stops it. The finger also rises by 50, which must not move the hero up.
TEST_F(BattleInputTest, TheHeroFollowsTheFingerSidewaysAndStaysOnScreen) {
    MainScene* scene = startBattle(0, false);
    Player* hero = scene->getplayer();
    // Half the width is the margin at either edge: x may run from half to 320 - half.
    const float half = hero->getContentSize().width / 2;
    const float y = hero->getPositionY();
    const struct {
        float to;
        float expected;
    } cases[] = {{200, 200}, {100, 100}, {900, 320 - half}, {-500, half}};
    for (const auto& c : cases) {
        // Put back before each case, so the end of one drag does not shift the next.
        hero->setPosition(160, y);
        drag({160, 100}, {c.to, 150}, 0.2);
        EXPECT_FLOAT_EQ(hero->getPositionX(), c.expected) << "finger to " << c.to;
        EXPECT_FLOAT_EQ(hero->getPositionY(), y);
    }
}

TEST_F(BattleInputTest, TheHeroIsNotSteeredWhileTheGameIsStopped) {
    MainScene* scene = startBattle(0, false);
    scene->pauseGame();
    const float x = scene->getplayer()->getPositionX();
    drag({160, 100}, {260, 100}, 0.2);
    EXPECT_EQ(scene->getplayer()->getPositionX(), x);
}

// Checks the paused flags first and then the effect: after three seconds nothing may have moved.
// Treasure boxes and the status box are deliberately expected to stay unpaused.
TEST_F(BattleInputTest, PauseFreezesExactlyTheListedNodesAndResumeRestartsThem) {
    MainScene* scene = startBattle(0, false);
    step(0.5);  // the first monsters are still far above the hero
    MapTexture* map = scene->getmapTex();
    scene->pressBtn(nullptr);
    auto* pause = dynamic_cast<PauseLayer*>(scene->getChildByTag(MainScene::kTagOverlay));
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(scene->getisGameStop());
    EXPECT_TRUE(map->isPaused());
    EXPECT_TRUE(scene->getplayer()->isPaused());
    EXPECT_TRUE(scene->getcharacter()->isPaused());
    for (const auto& enemy : scene->getAllEnemy()) EXPECT_TRUE(enemy->isPaused());
    for (const auto& shot : map->getenemyAtackNode()->getChildren()) EXPECT_TRUE(shot->isPaused());
    for (const auto& box : scene->getAllTreasure()) EXPECT_FALSE(box->isPaused());
    EXPECT_FALSE(scene->getChildByTag(MainScene::kTagStatusBox)->isPaused());

    const float y = map->getPositionY();
    const eng::Vec2 firstEnemy = scene->getAllEnemy().front()->getPosition();
    // A running field would have scrolled about 792 units in this time, at 264 a second.
    step(3);
    EXPECT_EQ(map->getPositionY(), y);
    EXPECT_EQ(scene->getAllEnemy().front()->getPosition(), firstEnemy);

    // A second press while paused adds nothing.
    scene->pressBtn(nullptr);
    int overlays = 0;
    // A lookup by tag yields one node and would hide a duplicate, so the children are counted;
    // each comparison adds 1 or 0.
    for (const auto& child : scene->getChildren()) overlays += child->getTag() == MainScene::kTagOverlay;
    EXPECT_EQ(overlays, 1);

    pause->pressResumeGameBtn(nullptr);
    frames(1);
    EXPECT_EQ(scene->getChildByTag(MainScene::kTagOverlay), nullptr);
    EXPECT_FALSE(scene->getisGameStop());
    EXPECT_FALSE(map->isPaused());
    EXPECT_FALSE(scene->getplayer()->isPaused());
    for (const auto& enemy : scene->getAllEnemy()) EXPECT_FALSE(enemy->isPaused());
    const float resumedAt = map->getPositionY();
    step(1);
    // One scroll moves the map about 264 units a second. A resume that started a second scroll
    // beside the first would give about 528, and one that started none would give 0.
    EXPECT_NEAR(resumedAt - map->getPositionY(), 264.0f, 5.0f);
    // Steering works again at once.
    drag({160, 100}, {200, 100}, 0.1);
    EXPECT_NE(scene->getplayer()->getPositionX(), 160.0f);
}

// A skill that ends puts the field back in motion, which must not happen under the pause box. The
// swipe starts the skill, the pause comes 0.4 s later, and the skill then runs out while the box
// is open.
TEST_F(BattleInputTest, ASkillEndingUnderThePauseScreenLeavesTheFieldPausedUntilResume) {
    MainScene* scene = startBattle(0, false);
    step(0.5);
    swipe({160, 200}, {160, 300});
    ASSERT_EQ(countEvents("skill"), 1);
    step(0.4);  // the companion has jumped; the skill's return runs on the battle layer
    scene->pressBtn(nullptr);
    auto* pause = dynamic_cast<PauseLayer*>(scene->getChildByTag(MainScene::kTagOverlay));
    ASSERT_NE(pause, nullptr);
    MapTexture* map = scene->getmapTex();
    const float y = map->getPositionY();
    step(2);  // the skill has ended by now
    // Shows that the skill really ended during the pause; otherwise the checks on the field below
    // would prove nothing.
    EXPECT_TRUE(scene->getskillEnabled());
    EXPECT_TRUE(scene->getisGameStop());
    EXPECT_TRUE(map->isPaused());
    EXPECT_EQ(map->getPositionY(), y);

    pause->pressResumeGameBtn(nullptr);
    frames(1);
    EXPECT_FALSE(scene->getisGameStop());
    step(0.5);
    EXPECT_LT(map->getPositionY(), y);
}

// Compares the overlay with the same pointer, so the box must stay open rather than be closed or
// replaced.
TEST_F(BattleInputTest, SharingFromThePauseScreenStaysPaused) {
    MainScene* scene = startBattle(0, false);
    scene->pressBtn(nullptr);
    auto* pause = dynamic_cast<PauseLayer*>(scene->getChildByTag(MainScene::kTagOverlay));
    ASSERT_NE(pause, nullptr);
    pause->pressTweetBtn(nullptr);
    step(0.5);
    EXPECT_TRUE(pause->isVisible());
    EXPECT_EQ(scene->getChildByTag(MainScene::kTagOverlay), pause);
    EXPECT_TRUE(scene->getisGameStop());
}

TEST_F(BattleInputTest, EndingFromThePauseScreenIsADefeat) {
    MainScene* scene = startBattle(0, false);
    scene->pressBtn(nullptr);
    auto* pause = dynamic_cast<PauseLayer*>(scene->getChildByTag(MainScene::kTagOverlay));
    ASSERT_NE(pause, nullptr);
    pause->pressGameEndBtn(nullptr);
    frames(1);
    EXPECT_EQ(countEvents("defeat"), 1);
    bool musicStopped = false;
    // The second argument of value is the fallback for an event without that key, so such events
    // count as no match.
    for (const auto& e : eventsNamed("music")) musicStopped |= e.value("action", "") == "stop";
    EXPECT_TRUE(musicStopped);
    bool deadSound = false;
    for (const auto& e : eventsNamed("sound")) deadSound |= e.value("file", "") == "System_Dead.wav";
    EXPECT_TRUE(deadSound);
    eng::Node* overlay = scene->getChildByTag(MainScene::kTagOverlay);
    ASSERT_NE(overlay, nullptr);
    // Result screen and pause box share one overlay tag, so only the type tells which of them is
    // there.
    EXPECT_EQ(dynamic_cast<PauseLayer*>(overlay), nullptr) << "the result screen replaces the pause box";
}

// The hit points may fall to 0 while the game is stopped, but no defeat event and no result screen
// may follow. Nothing refills them between the rounds, so the second starts at 0 already.
TEST_F(BattleInputTest, DamageWhileStoppedNeverDefeats) {
    MainScene* scene = startBattle(0, false);
    for (int way = 0; way < 2; ++way) {
        if (way == 0) {
            scene->pauseGame();  // the pause screen or an alert
        } else {
            // The first round's pause is undone so that this round tests the stop flag alone,
            // without paused nodes.
            scene->resumeGame();
            scene->setisGameStop(true);  // walking off, boss beaten
        }
        scene->recieveDamage(1000000);
        frames(2);
        EXPECT_EQ(state()->getplayerHp(), 0);
        EXPECT_EQ(countEvents("defeat"), 0);
        EXPECT_EQ(scene->getChildByTag(MainScene::kTagOverlay), nullptr);
    }
}

// Damage of max + 100 must leave 0 and not -100, in the model as well as in the status box label.
TEST_F(BattleInputTest, DamageBeyondTheHitPointsEndsTheRunAtExactlyZero) {
    MainScene* scene = startBattle(0, false);
    const int64_t max = state()->getmaxPlayerHp();
    scene->recieveDamage(max + 100);
    frames(1);
    EXPECT_EQ(state()->getplayerHp(), 0);
    EXPECT_EQ(countEvents("defeat"), 1);
    ASSERT_NE(scene->getChildByTag(MainScene::kTagOverlay), nullptr);
    auto* box = scene->getChildByTag(MainScene::kTagStatusBox);
    auto* numbers = dynamic_cast<ScaleLabelBMFont*>(box->getChildByTag(GameStatusBox::kTagHpNumbers));
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers->getString(), "0 / " + std::to_string(max));
}

// The shield is the percentage of the damage that gets through, rounded down, and 0 means no
// shield. So 50 turns 7 into 3 (3.5 cut) and 1 into 0, 30 turns 10 into 3, and both 0 and 100
// leave 7.
TEST_F(BattleInputTest, TheCompanionsShieldScalesTheDamage) {
    const struct {
        float shield;
        int64_t damage;
        int64_t taken;
    } cases[] = {{0, 7, 7}, {50, 7, 3}, {100, 7, 7}, {30, 10, 3}, {50, 1, 0}};
    MainScene* scene = startBattle(0, false);
    ASSERT_NE(scene->getcharacter(), nullptr);
    for (const auto& c : cases) {
        // Refilled for each case, so the missing hit points are those of this one hit.
        state()->setplayerHp(state()->getmaxPlayerHp());
        scene->getcharacter()->setshieldPer(c.shield);
        scene->recieveDamage(c.damage);
        EXPECT_EQ(state()->getmaxPlayerHp() - state()->getplayerHp(), c.taken) << "shield " << c.shield;
    }
    const auto damage = eventsNamed("damage");
    ASSERT_FALSE(damage.empty());
    // The last case takes 0, and its hit is still recorded; the fallback -1 tells a missing amount
    // from a real 0.
    EXPECT_EQ(damage.back().value("amount", -1), 0);
}

// Only the flag is set here, with no overlay open, so the flag by itself must block the button.
TEST_F(BattleInputTest, ThePauseButtonIsIgnoredWhileTheGameIsStopped) {
    MainScene* scene = startBattle(0, false);
    scene->setisGameStop(true);
    scene->pressBtn(nullptr);
    EXPECT_EQ(scene->getChildByTag(MainScene::kTagOverlay), nullptr);
}

// The first hit switches the hero's collisions off, so the second monster touching in the same
// moment costs nothing.
TEST_F(BattleInputTest, TwoMonstersOnTheHeroCostOneHitAndCollisionsReturnAfterHalfASecond) {
    MainScene* scene = startBattle(0, false);
    // Takes the stage's own monsters away, so that only the two added below can hit.
    clearField();
    MapTexture* map = scene->getmapTex();
    Player* hero = scene->getplayer();
    // Two monsters right on the hero, in the enemy layer's coordinates.
    for (int i = 0; i < 2; ++i) {
        auto row = GameModel::getEnemyData(0, 0);
        Enemy* enemy = Enemy::create(row);
        ASSERT_NE(enemy, nullptr);
        // The enemy layer moves with the map, so the map's offset is taken out. With the hero at
        // (160, 100) and the map at y -132, the monster goes to (160, 232).
        enemy->setPosition(hero->getPosition() - map->getPosition());
        map->getenemyNode()->addChild(enemy, 4, 1);
    }
    const int64_t hp = state()->getplayerHp();
    frames(2);
    EXPECT_EQ(countEvents("damage"), 1);
    // Exactly one monster's attack, read from the same data row the two were created from.
    EXPECT_EQ(state()->getplayerHp(), hp - GameModel::getEnemyData(0, 0)->getAtack());
    EXPECT_FALSE(hero->getisCollision());
    step(0.6);
    EXPECT_TRUE(hero->getisCollision()) << "collisions come back after 0.5 s";
}

}  // namespace
