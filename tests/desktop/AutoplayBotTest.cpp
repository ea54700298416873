// The autoplay bot's eyes and choices on battles built by hand: which column it runs to with
// monsters, shots and boxes in given places, and where it stands in front of a boss.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/Enemy.h"
#include "actors/EnemyShot.h"
#include "actors/TreasureBox.h"
#include "app/GameController.h"
#include "battle/MainScene.h"
#include "battle/MapTexture.h"
#include "battle/Player.h"
#include "data/GameModel.h"
#include "desktop/app/AutoplayBot.h"
#include "desktop/app/InputScript.h"
#include "engine/actions/CallFunc.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "menu/TarnAlertView.h"
#include "support/BattleFixture.h"

namespace {

using embervale::desktop::AutoplayBot;
using embervale::desktop::BattleView;
using embervale::desktop::InputScript;

/// Something placed `ahead` units above the hero's head, in a field column.
struct Placed {
    int column;
    // May be negative for something beside him: onLayer adds 22, so -44 lies 22 units below the
    // top of his head.
    float ahead;
};

struct ColumnCase {
    const char* name;
    std::vector<Placed> monsters, shots, boxes;
    int expected;  // the hero starts in column 3, the middle
};

class AutoplayBotTest : public testsupport::BattleFixture {
  protected:
    /// The screen point `p.ahead` above the hero's head in column `p.column`, on `layer`.
    eng::Vec2 onLayer(eng::Node* layer, const Placed& p) const {
        Player* hero = battle()->getplayer();
        const float heroTop =
            hero->getPositionY() + hero->getContentSize().height * hero->getScaleY() / 2;
        // Column centres are screen coordinates, while a child's position counts from its parent,
        // so the point is converted for the node that will hold the object.
        return layer->convertToNodeSpace(
            eng::Vec2(AutoplayBot::columnCentre(p.column), heroTop + 22 + p.ahead));
    }
};

class ColumnChoiceTest : public AutoplayBotTest,
                         public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(ColumnChoiceTest, TheBotRunsWhereLittleIsAhead) {
    const ColumnCase& c = GetParam();
    MainScene* scene = startBattle(0, false);
    ASSERT_NE(scene, nullptr);
    // Whatever the battle has placed by itself must go, or the counts checked below would not
    // match the case.
    clearField();
    MapTexture* map = scene->getmapTex();
    for (const Placed& p : c.monsters) {
        Enemy* enemy = Enemy::create(GameModel::getEnemyData(0, 0));
        ASSERT_NE(enemy, nullptr);
        enemy->setPosition(onLayer(map->getenemyNode(), p));
        map->getenemyNode()->addChild(enemy, 4, 1);
    }
    for (const Placed& p : c.shots) {
        EnemyShot* shot = EnemyShot::create(1, 1);
        ASSERT_NE(shot, nullptr);
        shot->setPosition(onLayer(map->getenemyAtackNode(), p));
        map->getenemyAtackNode()->addChild(shot, 4, 1);
    }
    for (const Placed& p : c.boxes) {
        TreasureBox* box = TreasureBox::create();
        ASSERT_NE(box, nullptr);
        box->setPosition(onLayer(map->gettreasureNode(), p));
        map->gettreasureNode()->addChild(box, 99, 1);
    }
    AutoplayBot bot;
    const BattleView view = bot.look(scene, 1.0);
    // These ASSERTs check the bot's sight first, so that a wrong column below can only come from
    // the choice.
    ASSERT_FALSE(view.stopped) << "the field should be running";
    ASSERT_EQ(view.monsters.size(), c.monsters.size());
    ASSERT_EQ(view.shots.size(), c.shots.size());
    ASSERT_EQ(view.boxes.size(), c.boxes.size());
    ASSERT_NEAR(view.hero.getMidX(), AutoplayBot::columnCentre(3), 0.5f);
    EXPECT_EQ(AutoplayBot::chooseColumn(view), c.expected);
}

// GoogleTest finds this by argument type and prints the name; otherwise it would dump the bytes of
// the case.
void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }

// All seven columns are blocked at the same distance, so no column is better than the one he is
// in.
const std::vector<Placed> kWall = {{0, 150}, {1, 150}, {2, 150}, {3, 150},
                                   {4, 150}, {5, 150}, {6, 150}};

// With 1 to 3 blocked, column 4 is one step away and 0 three, so 4 is taken. With a shot in 3 and
// a monster in 2, 4 wins over 2. The box at 200 in column 5 is left when a shot at 60 hangs below
// it. In the last case the monster at -44 stands beside him in 4 and shuts off the right, while 2
// and 3 are blocked ahead, so he passes to 1. The names become test names, which allow only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Fields, ColumnChoiceTest,
    ::testing::Values(
        ColumnCase{"NothingAheadStays", {}, {}, {}, 3},
        ColumnCase{
            "ARowAheadSendsHimToTheNearestFreeColumn", {{1, 150}, {2, 150}, {3, 150}}, {}, {}, 4},
        ColumnCase{"AMonsterFarBeyondTheLookAheadDoesNotCount", {{3, 600}}, {}, {}, 3},
        ColumnCase{"AWallAcrossTheFieldIsNoReasonToMove", kWall, {}, {}, 3},
        ColumnCase{"AShotComingDownSendsHimToTheEmptierSide", {{2, 250}}, {{3, 100}}, {}, 4},
        ColumnCase{"ABoxAheadIsFetched", {}, {}, {{5, 200}}, 5},
        ColumnCase{"ABoxUnderAFallingShotIsLeft", {}, {{5, 60}}, {{5, 200}}, 3},
        ColumnCase{"AMonsterBesideHimBlocksThatSide", {{4, -44}, {2, 150}, {3, 150}}, {}, {}, 1}),
    [](const ::testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

TEST_F(AutoplayBotTest, BeforeTheBossHeStandsWhereHisWeaponReachesButHisBodyDoesNot) {
    MainScene* scene = startBattle(0, true);
    ASSERT_NE(scene, nullptr);
    // Far out on the left, where nothing threatens him, but nothing is hit either.
    scene->getplayer()->setPositionX(AutoplayBot::columnCentre(0));
    AutoplayBot bot;
    const BattleView view = bot.look(scene, 1.0);
    ASSERT_TRUE(view.boss.has_value());
    // Without this no place could meet both conditions: a weapon area no wider than the body
    // reaches the boss only where the body does too.
    ASSERT_GT(view.zoneHalfWidth, view.hero.size.width / 2)
        << "the sword's area is wider than the hero";
    // For a boss spanning 100 to 200, a half body of 20 and a half area of 50, x = 70 would pass:
    // the body ends at 90, short of the boss, while the area reaches 120.
    const float x = AutoplayBot::chooseX(view);
    const float half = view.hero.size.width / 2;
    EXPECT_TRUE(x + half <= view.boss->getMinX() || x - half >= view.boss->getMaxX())
        << "x " << x << " runs into the boss";
    EXPECT_TRUE(x + view.zoneHalfWidth > view.boss->getMinX() &&
                x - view.zoneHalfWidth < view.boss->getMaxX())
        << "x " << x << " is out of the weapon's reach";
}

TEST_F(AutoplayBotTest, ShotsSeenTwiceCarryTheirVelocity) {
    MainScene* scene = startBattle(0, true);
    ASSERT_NE(scene, nullptr);
    clearField();
    EnemyShot* shot = EnemyShot::create(7, 1);
    ASSERT_NE(shot, nullptr);
    shot->setPosition(100, 400);
    // This is the scene's own node, not the map's as in the column tests; the bot sees shots in
    // both.
    scene->getEnemyAtackNode()->addChild(shot, 4, 1);
    AutoplayBot bot;
    ASSERT_EQ(bot.look(scene, 1.0).shots.size(), 1u);
    // The same bot looks at the same shot again: 10 units right and 20 down in 0.1 seconds give
    // 100 and -200 per second.
    shot->setPosition(110, 380);  // a tenth of a second later
    const BattleView view = bot.look(scene, 1.1);
    ASSERT_EQ(view.shots.size(), 1u);
    EXPECT_NEAR(view.shots[0].velocity.x, 100, 0.5);
    EXPECT_NEAR(view.shots[0].velocity.y, -200, 0.5);
}

// The bot keeps no walk over the scene for alerts: it must still find one however deep its host
// layer sits, and leave one whose host is hidden.
TEST_F(AutoplayBotTest, TheBotAnswersAShownAlertWhereverItsHostSitsAndLeavesAHiddenOne) {
    MainScene* scene = startBattle(0, true);
    ASSERT_NE(scene, nullptr);
    eng::Layer* hidden = eng::Layer::create();
    hidden->setVisible(false);
    scene->addChild(hidden, 20);
    // The callbacks hold references to these locals, so they may run only while the test body
    // does.
    int hiddenOk = 0, deepOk = 0;
    GameController::sharedInstance()->showAlert(eng::CallFunc::create([&] { ++hiddenOk; }), nullptr,
                                                hidden, "hidden", 1);
    eng::Layer* outer = eng::Layer::create();
    eng::Layer* deep = eng::Layer::create();
    outer->addChild(deep, 1);
    scene->addChild(outer, 21);
    GameController::sharedInstance()->showAlert(eng::CallFunc::create([&] { ++deepOk; }), nullptr,
                                                deep, "deep", 1);
    // The alert under the hidden layer is listed as well, so being on the list does not mean that
    // an alert can be seen.
    ASSERT_EQ(TarnAlertView::runningAlerts().size(), 2u);

    AutoplayBot bot;
    auto* director = eng::Director::getInstance();
    // Input is delivered for the time of the coming frame, and then that frame runs. The loop goes
    // on after the first answer, so a second press would be counted.
    for (int i = 0; i < 150; ++i) {
        bot.update(director->getTotalTime() + kFrame, InputScript::deliver);
        frames(1);
    }
    EXPECT_EQ(deepOk, 1) << "the deep alert's OK was not pressed (once)";
    EXPECT_EQ(hiddenOk, 0);
    ASSERT_EQ(TarnAlertView::runningAlerts().size(), 1u) << "the answered alert leaves the list";
    EXPECT_EQ(TarnAlertView::runningAlerts().front()->getParent(), hidden);
    scene->removeChild(hidden, true);
    EXPECT_TRUE(TarnAlertView::runningAlerts().empty());
}

}  // namespace
