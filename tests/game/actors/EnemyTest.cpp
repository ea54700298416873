// Monsters and their shots on a quiet field: creation from the table, the shooting timers and
// the boss's fans, shot flight and hits, hits on monsters with the wizard's doubling, kills that
// pay once, the reward label, the boss's end, and scrolling off the bottom.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "ActorFixture.h"
#include "actors/BaseEffect.h"
#include "actors/Character.h"
#include "actors/Enemy.h"
#include "actors/EnemyShot.h"
#include "battle/MainScene.h"
#include "battle/Player.h"
#include "battle/ScaleLabelBMFont.h"
#include "battle/StatusMeter.h"
#include "data/GameModel.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "rules/GameStateModel.h"

namespace {

using testsupport::ActorFixture;

// The totals in this object are compared both as differences and as absolute values: some tests
// read them before a kill, others expect exactly 1 monster or 0 gold, so those need a battle that
// starts with its counters at zero.
GameStateModel* state() { return GameStateModel::sharedInstance(); }
double now() { return eng::Director::getInstance()->getTotalTime(); }

// The damage lands inside the call, with no attacker given, so callers can check hit points and
// events on the next line. effectAndDamege, in contrast, lands its damage only after 0.11 s.
void hit(Enemy* enemy, int damage) { enemy->receiveAtack(nullptr, Enemy::damageData(damage)); }

class EnemyTest : public ActorFixture {
protected:
    eng::Node* shots() const { return battle()->getEnemyAtackNode(); }

    /// Screen distance a shot of direction d travels in its whole flight: 3.14, not pi.
    static eng::Vec2 flight(int d) {
        // Directions go clockwise in steps of 30 degrees from the right: 0 is right, 3 is -90
        // degrees (down), 6 is -180 degrees (left). With 3.14, direction 3 gives -1.57 radians,
        // and cos(1.57) x 360 is the 0.2867 units of drift that a later test checks.
        const double a = static_cast<double>(static_cast<float>(d * -30)) * 3.14 / 180.0;
        return eng::Vec2(static_cast<float>(std::cos(a) * 360.0), static_cast<float>(std::sin(a) * 360.0));
    }

    struct SeenShot {
        // The reference keeps a shot alive after it has left the layer. Without it, a new shot
        // could be allocated at the same address and be taken for one already seen.
        eng::RefPtr<eng::Node> node;
        eng::Vec2 start;
        double time = 0;
        // Stays -1 until the shot has been followed for 0.1 s; watchShots uses any value from 0 up
        // as the sign that the direction is measured.
        int direction = -1;
    };

    /// Runs `seconds` of frames and records every shot that appears on the enemy-attack layer:
    /// when it appeared (seconds after `since`) and, from its first tenth of a second of
    /// flight, its direction. Eight more frames then let the last ones show their direction.
    void watchShots(double seconds, double since, std::vector<SeenShot>& seen) {
        const double end = now() + seconds;
        // Eight frames are 0.133 s, more than the 0.1 s of flight a shot needs before its
        // direction is read, so even a shot seen in the last frame of the window gets one.
        const double settled = end + 8.0 / 60;
        // The small tolerance keeps rounding in the summed frame times from adding one more frame.
        while (now() < settled - 1e-6) {
            frames(1);
            for (const auto& child : shots()->getChildren()) {
                // In the settling frames new shots are left out, so the number recorded belongs to
                // the asked window alone.
                if (now() > end) break;
                bool known = false;
                for (const auto& s : seen) known = known || s.node.get() == child.get();
                if (!known) {
                    // Time counts from `since`, not from this call, so that two calls with the
                    // same `since` and the same list give times that can be subtracted from each
                    // other.
                    seen.push_back({child, onScreen(child.get(), child->getAnchorPointInPoints()), now() - since, -1});
                }
            }
            for (auto& s : seen) {
                if (s.direction >= 0 || now() - since - s.time < 0.1) continue;
                const eng::Vec2 moved = onScreen(s.node.get(), s.node->getAnchorPointInPoints()) - s.start;
                // Straight down is -90 degrees, which the next line turns into 3. Direction 6
                // relies on 3.14 being a little less than pi: the shot sinks slightly, atan2 gives
                // about -179.9 and the result is 6. A tiny rise instead would give +179.9 and -6.
                const double degrees = std::atan2(moved.y, moved.x) * 180.0 / M_PI;
                s.direction = static_cast<int>(std::lround(-degrees / 30.0));
            }
        }
    }
};

TEST_F(EnemyTest, EveryMonsterOfTheTableIsBuiltFromItsRowWithItsMeterAndShot) {
    // Callers add monsters and shots unchecked, so every row needs its frame and shot picture.
    for (int area = 0; area < 20; ++area) {
        for (int kind = 0; kind <= 5; ++kind) {
            EnemyData* row = GameModel::getEnemyData(kind, area);
            ASSERT_NE(row, nullptr) << "kind " << kind << " stage " << area;
            Enemy* enemy = Enemy::create(row);
            ASSERT_NE(enemy, nullptr) << "kind " << kind << " stage " << area;
            SCOPED_TRACE("kind " + std::to_string(kind) + " stage " + std::to_string(area));
            EXPECT_EQ(enemy->gethitPoint(), row->getHp());
            EXPECT_EQ(enemy->getmaxHitPoint(), row->getHp());
            EXPECT_EQ(enemy->getatackPoint(), row->getAtack());
            EXPECT_EQ(enemy->getatackType(), row->getAtackType());
            EXPECT_EQ(enemy->getgold(), row->getGold());
            EXPECT_EQ(enemy->getexp(), row->getExp());
            EXPECT_EQ(enemy->getisBoss(), kind == 5);
            EXPECT_FALSE(enemy->getisDead());
            if (kind == 5) {
                EXPECT_FLOAT_EQ(enemy->getScale(), 1.0f) << "bosses keep their natural size";
            } else {
                EXPECT_LE(enemy->getContentSize().width * enemy->getScale(), EnemyFrameSize + 1e-3f);
            }
            // Tag 2 is the hit point meter on a monster; other tests find it, or its absence after
            // death, by the same tag.
            auto* meter = dynamic_cast<StatusMeter*>(enemy->getChildByTag(2));
            ASSERT_NE(meter, nullptr);
            EXPECT_EQ(meter->getMeterMaxPoint(), row->getHp());
            // The meter is a child and so shrinks with its monster. Its own scale has to undo
            // that: on a monster scaled to 0.5 it must be 2, so that the product is 1.
            EXPECT_NEAR(meter->getScale() * enemy->getScale(), 1.0f, 1e-4f) << "meters look alike on every monster";
            EXPECT_FLOAT_EQ(meter->getPositionY(), enemy->getContentSize().height + 10);
            EnemyShot* shot = EnemyShot::create(row->getAtackType(), row->getAtack());
            ASSERT_NE(shot, nullptr) << "no shot picture EnemyEffect_" << row->getAtackType() << ".png";
            EXPECT_EQ(shot->getatackPoint(), row->getAtack());
        }
    }
}

struct HitCase {
    const char* name;
    int kind;           // of stage 0: kind 0 is given 6 hit points, the boss has 100
    int friendVer;      // the companion of the field
    bool skillRunning;  // its timed skill runs
    int damage;
    // May be negative, since a hit takes off its full damage without stopping at zero.
    int hpLeft;
    bool killed;
};

class EnemyHitTest : public EnemyTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(EnemyHitTest, AHitLowersHitPointsAndKillsAtZero) {
    const HitCase c = GetParam();
    MainScene* scene = quietField(c.friendVer);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->getcharacter(), nullptr);
    scene->getcharacter()->setskillRun(c.skillRunning);
    // This must come before addEnemy, because a monster takes its hit points from the table row
    // when it is created; a later change of the row would not reach it.
    setEnemyHp(0, 6);  // the cases count from 6, whatever the shipped balance
    Enemy* enemy = addEnemy(c.kind, eng::Vec2(100, 400));
    ASSERT_NE(enemy, nullptr);
    // Taken before the hit, so that the checks below compare only what this one hit added.
    const int64_t gold = state()->getgetGold();
    const int64_t exp = state()->getgetExp();
    const int monsters = state()->getmonsterCnt();

    hit(enemy, c.damage);

    EXPECT_EQ(enemy->gethitPoint(), c.hpLeft);
    EXPECT_EQ(enemy->getisDead(), c.killed);
    EXPECT_EQ(countEvents("kill"), c.killed ? 1 : 0);
    EXPECT_EQ(state()->getmonsterCnt(), monsters + (c.killed ? 1 : 0));
    EXPECT_EQ(state()->getgetGold(), gold + (c.killed ? enemy->getgold() : 0));
    EXPECT_EQ(state()->getgetExp(), exp + (c.killed ? enemy->getexp() : 0));
    // Only survivors are checked, as a killed monster loses its meter shortly afterwards. With 1
    // of 6 hit points left the meter stands at 16.67 percent.
    if (!c.killed) {
        auto* meter = dynamic_cast<StatusMeter*>(enemy->getChildByTag(2));
        ASSERT_NE(meter, nullptr);
        EXPECT_NEAR(meter->getMeterPercent(), 100.0f * c.hpLeft / enemy->getmaxHitPoint(), 1e-3f);
    }
}

// Worked through: 6 - 6 = 0 kills, 6 - 50 = -44 kills too. Companion 2 with its skill running
// doubles the damage, so 100 - 14 = 86 and 6 - 6 = 0. With the skill idle, or with companion 7,
// the boss loses the plain 7 and keeps 93.
INSTANTIATE_TEST_SUITE_P(
    Damage, EnemyHitTest,
    ::testing::Values(HitCase{"ExactlyZeroKills", 0, 1, false, 6, 0, true},
                      HitCase{"OneLeftLives", 0, 1, false, 5, 1, false},
                      HitCase{"OverkillKills", 0, 1, false, 50, -44, true},
                      HitCase{"WizardDoublesSevenIntoFourteen", 5, 2, true, 7, 86, false},
                      HitCase{"WizardDoublingKills", 0, 2, true, 3, 0, true},
                      HitCase{"IdleWizardDoesNotDouble", 5, 2, false, 7, 93, false},
                      HitCase{"OtherCompanionsSkillDoesNotDouble", 5, 7, true, 7, 93, false}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

struct RewardCase {
    const char* name;
    bool doubleGold;
    // The label keeps the single amount and adds the factor, while goldGained is what the total
    // really grows by: "2G x2" goes with 4.
    const char* label;  // stage 0's kind 0 pays 2 gold
    int goldGained;
};

class EnemyRewardTest : public EnemyTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(EnemyRewardTest, AKillPaysAndShowsItsGoldThenTheMonsterGoes) {
    const RewardCase c = GetParam();
    MainScene* scene = quietField();
    ASSERT_NE(scene, nullptr);
    scene->getplayer()->setisDoubleGold(c.doubleGold);
    Enemy* enemy = addEnemy(0, eng::Vec2(100, 400));
    ASSERT_NE(enemy, nullptr);
    // The label texts and gains in the cases are written for 2 gold, so a changed table row stops
    // the test here instead of failing further down with a puzzling label.
    ASSERT_EQ(enemy->getgold(), 2);
    // The monster is read after it has left the scene, when its parent no longer holds it; this
    // reference keeps it alive until the test ends.
    eng::RefPtr<Enemy> keep(enemy);
    const int64_t gold = state()->getgetGold();

    hit(enemy, enemy->gethitPoint());
    EXPECT_EQ(state()->getgetGold(), gold + c.goldGained);
    const auto kills = eventsNamed("kill");
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(kills[0].value("stage", -1), 0);
    EXPECT_EQ(kills[0].value("kind", -1), 0);
    // The event carries the single amount even when the gold is doubled; the doubling is told only
    // by its own field.
    EXPECT_EQ(kills[0].value("gold", -1), 2);
    EXPECT_EQ(kills[0].value("exp", -1), enemy->getexp());
    // The fallback is the opposite of the expected value, so an event without this field fails in
    // both cases.
    EXPECT_EQ(kills[0].value("doubled", !c.doubleGold), c.doubleGold);

    frames(2);  // the death follows 0.01 s after the kill
    EXPECT_EQ(enemy->getChildByTag(2), nullptr) << "the meter goes";
    EXPECT_EQ(enemy->getOpacity(), 0);
    // After the death tag 1 is the reward label. The hit animation of effectAndDamege uses the
    // same tag, but hit() does not go that way, so the two are not mixed up here.
    auto* label = dynamic_cast<ScaleLabelBMFont*>(enemy->getChildByTag(1));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), c.label);
    EXPECT_EQ(soundsPlayed("System_EnemyDead.wav"), 1);
    EXPECT_NE(enemy->getParent(), nullptr) << "it stays while its label rises";
    step(0.5);
    EXPECT_EQ(enemy->getParent(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Gold, EnemyRewardTest,
                         ::testing::Values(RewardCase{"Single", false, "2G", 2},
                                           RewardCase{"DoubleGoldLabelsTheSingleAmount", true, "2G x2", 4}),
                         [](const ::testing::TestParamInfo<RewardCase>& info) { return std::string(info.param.name); });

// The screen box of a node, design units.
eng::Rect screenBox(const eng::Node* node) {
    // Two opposite corners are converted and then sorted, so the size stays positive even if a
    // parent mirrors the node. This gives the true box only for a node that is not rotated.
    const eng::Size size = node->getContentSize();
    const eng::Vec2 a = node->convertToWorldSpace(eng::Vec2(0, 0));
    const eng::Vec2 b = node->convertToWorldSpace(eng::Vec2(size.width, size.height));
    return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                     std::abs(b.y - a.y));
}

struct NeighbourCase {
    const char* name;
    int kind;
    int64_t gold;
    bool doubleGold;
};
// GoogleTest finds this by its name and argument type and prints the case's name. Without it the
// raw bytes of the struct would be printed, including a pointer that can differ from run to run.
void PrintTo(const NeighbourCase& c, std::ostream* os) { *os << c.name; }

class NeighbourGoldTest : public EnemyTest, public ::testing::WithParamInterface<NeighbourCase> {};

// A row of monsters in neighbouring columns, 44 units apart, all killed in one frame: each
// amount stays apart from its neighbours' and keeps its shape at a readable size.
TEST_P(NeighbourGoldTest, AmountsOfNeighboursKilledTogetherStayApart) {
    const NeighbourCase c = GetParam();
    MainScene* scene = quietField();
    ASSERT_NE(scene, nullptr);
    scene->getplayer()->setisDoubleGold(c.doubleGold);
    std::vector<eng::RefPtr<Enemy>> row;
    for (int column = 0; column < 5; ++column) {
        // The centres are at 28, 72, 116, 160 and 204.
        Enemy* enemy = addEnemy(c.kind, eng::Vec2(28 + 44.0f * column, 400));
        ASSERT_NE(enemy, nullptr);
        // Set before the kill, because the label is made from the monster's own amount when it
        // dies, not from the table row.
        enemy->setgold(c.gold);
        row.emplace_back(enemy);
    }
    // No frame runs between these hits, so all five labels are up at the same time when they are
    // measured.
    for (auto& enemy : row) hit(enemy.get(), enemy->gethitPoint());
    frames(2);
    std::vector<eng::Rect> boxes;
    for (auto& enemy : row) {
        auto* label = dynamic_cast<ScaleLabelBMFont*>(enemy->getChildByTag(1));
        ASSERT_NE(label, nullptr);
        boxes.push_back(screenBox(label));
        // A label made to fit its column by narrowing it in x alone would pass the overlap check
        // below but fails here.
        EXPECT_FLOAT_EQ(label->getScaleX(), label->getScaleY())
            << "not squeezed: " << label->getString();
        EXPECT_GE(boxes.back().size.height, 10.0f) << "still readable: " << label->getString();
    }
    for (size_t i = 1; i < boxes.size(); ++i) {
        // The comparison is strict, so labels that merely touch fail as well. The row was built
        // from left to right, so comparing direct neighbours is enough.
        EXPECT_LT(boxes[i - 1].getMaxX(), boxes[i].getMinX())
            << "columns " << i - 1 << " and " << i << ": " << boxes[i - 1].getMaxX() << " > "
            << boxes[i].getMinX();
    }
}

INSTANTIATE_TEST_SUITE_P(Gold, NeighbourGoldTest,
                         ::testing::Values(NeighbourCase{"TwoDigits", 0, 78, false},
                                           NeighbourCase{"Doubled", 0, 78, true},
                                           NeighbourCase{"FourDigitsOfABigMonster", 2, 1234,
                                                         false}),
                         [](const ::testing::TestParamInfo<NeighbourCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the case names must have no spaces or hyphens, and no two
                             // cases of a suite may share one.
                             return std::string(info.param.name);
                         });

TEST_F(EnemyTest, TwoHitsLandingInOneFramePayOnce) {
    ASSERT_NE(quietField(), nullptr);
    Enemy* enemy = addEnemy(0, eng::Vec2(100, 400));
    ASSERT_NE(enemy, nullptr);
    const int hp = enemy->gethitPoint();
    // Two skill strikes: each plays its hit animation now and lands 0.11 s later, both in the
    // same frame.
    enemy->effectAndDamege(hp, 1);
    // This strike too is worth all the hit points, so if it counted, they would end at -hp and the
    // kill would be paid twice.
    enemy->effectAndDamege(hp, 1);
    auto* effect = dynamic_cast<BaseEffect*>(enemy->getChildByTag(1));
    ASSERT_NE(effect, nullptr) << "the hit animation plays on the monster";
    frames(1);
    EXPECT_NEAR(effect->getPositionX(), enemy->getContentSize().width / 2, 1e-3f);
    EXPECT_NEAR(effect->getPositionY(), enemy->getContentSize().height / 2, 1e-3f);
    // One frame and 0.09 s make about 0.107 s, just short of the 0.11 s delay; the 0.03 s that
    // follow carry the clock past it.
    step(0.09);
    EXPECT_EQ(enemy->gethitPoint(), hp) << "the damage waits 0.11 s";
    step(0.03);
    EXPECT_TRUE(enemy->getisDead());
    EXPECT_EQ(enemy->gethitPoint(), 0) << "the second hit found the monster dead";
    EXPECT_EQ(countEvents("kill"), 1);
    EXPECT_EQ(state()->getmonsterCnt(), 1);
    EXPECT_EQ(state()->getgetGold(), enemy->getgold());
    EXPECT_EQ(state()->getgetExp(), enemy->getexp());
}

TEST_F(EnemyTest, AMonsterAboveTheTopEdgeHoldsItsFireUntilItComesIntoView) {
    ASSERT_NE(quietField(), nullptr);
    scriptRandom({0});  // no start delay: shots are due at 0, 2, 4 ... s
    // The screen is 568 units high, so an origin at 600 puts the whole monster above the top edge.
    Enemy* enemy = addEnemyWithOriginAt(0, eng::Vec2(40, 600));
    ASSERT_NE(enemy, nullptr);
    enemy->activete();
    step(3.0);
    EXPECT_EQ(shots()->getChildrenCount(), 0u) << "no shot from above the screen";

    // Scrolled into view: its 2 s timer kept running, so the next shot comes at 4 s.
    enemy->setPositionY(enemy->getPositionY() - 200);
    // This brings the clock to 3.85 s, before the shot due at 4 s; the next step ends at 4.15 s,
    // after it.
    step(0.85);
    EXPECT_EQ(shots()->getChildrenCount(), 0u);
    step(0.3);
    ASSERT_EQ(shots()->getChildrenCount(), 1u);
    eng::Node* shot = shots()->getChildren()[0].get();
    EXPECT_NE(dynamic_cast<EnemyShot*>(shot), nullptr);
    EXPECT_EQ(shot->getTag(), 1);
    EXPECT_EQ(shot->getZOrder(), 4);
    // At 6.15 s the shot fired at 4 s has ended its 2 s flight and the one due at 6 s is there, so
    // the count is 1 again.
    step(2.0);
    EXPECT_EQ(shots()->getChildrenCount(), 1u) << "the next one 2 s later; the first has flown out";
}

class ShotDirectionTest : public EnemyTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShotDirectionTest, AShotFliesItsDirectionsAngleFor360UnitsInTwoSeconds) {
    const int d = GetParam();
    ASSERT_NE(quietField(), nullptr);
    // Held here because the position is read after the flight, when the layer has already let the
    // shot go.
    eng::RefPtr<EnemyShot> shot = EnemyShot::create(1, 1);
    ASSERT_NE(shot.get(), nullptr);
    shots()->addChild(shot.get(), 4, 1);
    const eng::Vec2 start(100, 400);
    shot->setPosition(start);
    shot->shot(d);
    step(1.95);
    EXPECT_NE(shot->getParent(), nullptr) << "still flying";
    step(0.1);
    EXPECT_EQ(shot->getParent(), nullptr) << "gone after its 2 s";
    const eng::Vec2 moved = shot->getPosition() - start;
    const eng::Vec2 expected = flight(d);
    // The tolerance is tighter than the 0.2867 units by which direction 3 drifts, so a change of
    // the flight's angle from 3.14 to pi fails here.
    EXPECT_NEAR(moved.x, expected.x, 0.01f);
    EXPECT_NEAR(moved.y, expected.y, 0.01f);
}

// The upper end is not included: directions 0 to 6 are run.
INSTANTIATE_TEST_SUITE_P(Directions, ShotDirectionTest, ::testing::Range(0, 7));

TEST_F(EnemyTest, StraightDownLeansByTheAngleOf314NotPi) {
    // The fixed angle arithmetic is visible: direction 3 drifts 0.29 units to the right.
    EXPECT_NEAR(flight(3).x, 0.2867f, 1e-3f);
    EXPECT_NEAR(flight(0).x, 360.0f, 1e-3f);
}

TEST_F(EnemyTest, AShotThatMeetsTheHeroHurtsHimAndVanishes) {
    MainScene* scene = quietField();
    ASSERT_NE(scene, nullptr);
    bringHeroBack();
    eng::RefPtr<EnemyShot> shot = EnemyShot::create(1, 5);
    ASSERT_NE(shot.get(), nullptr);
    shots()->addChild(shot.get(), 4, 1);
    // The hero's anchor goes to screen coordinates and from there into the shot layer's own, since
    // the two need not share a parent. The shot then starts right on the hero and meets him at
    // once.
    shot->setPosition(shots()->convertToNodeSpace(onScreen(scene->getplayer(), scene->getplayer()->getAnchorPointInPoints())));
    const int64_t hp = state()->getplayerHp();
    shot->shot(3);
    frames(2);
    EXPECT_EQ(shot->getParent(), nullptr);
    EXPECT_EQ(state()->getplayerHp(), hp - 5);
    const auto damage = eventsNamed("damage");
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_EQ(damage[0].value("amount", -1), 5);
    EXPECT_EQ(soundsPlayed("System_Damage_1.wav"), 1);
}

TEST_F(EnemyTest, TheBossFanWidensAtHalfHitPointsWhileItsIntervalStays) {
    ASSERT_NE(quietField(), nullptr);
    Enemy* boss = addEnemy(5, eng::Vec2(160, 450));
    ASSERT_NE(boss, nullptr);
    // Each boss shot draws its start offset, then its direction: 0, 1, ... 6 in turn.
    scriptRandom({0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6});
    const double start = now();
    boss->activete();
    std::vector<SeenShot> seen;
    // The window is 3.75 s long. Shots are due at 0.7, 1.2 and so on up to 3.7 s, which makes
    // seven; the eighth, at 4.2 s, falls after the settling frames too.
    watchShots(0.2 + 7 * 0.5 + 0.05, start, seen);
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_NEAR(seen[0].time, 0.2 + 0.5, 2.5 / 60) << "a boss waits 0.2 s, then fires every 0.5 s";
    std::set<int> fullFan;
    for (size_t i = 0; i < seen.size(); ++i) {
        if (i > 0) {
            EXPECT_NEAR(seen[i].time - seen[i - 1].time, 0.5, 1.5 / 60);
        }
        fullFan.insert(seen[i].direction);
    }
    EXPECT_EQ(fullFan, (std::set<int>{2, 3, 4}));

    boss->sethitPoint(boss->getmaxHitPoint() / 2);  // half or less: the fan opens
    // The list is carried on rather than emptied, so shots of the first window still in flight are
    // not recorded again as new ones.
    const size_t before = seen.size();
    watchShots(7 * 0.5, start, seen);
    ASSERT_EQ(seen.size() - before, 7u) << "still one shot per 0.5 s";
    std::set<int> wideFan;
    for (size_t i = before; i < seen.size(); ++i) {
        wideFan.insert(seen[i].direction);
        // The first pass compares with the last shot of the earlier window, which shows that the
        // drop to half hit points did not restart the timer.
        EXPECT_NEAR(seen[i].time - seen[i - 1].time, 0.5, 1.5 / 60);
    }
    EXPECT_EQ(wideFan, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(EnemyTest, ABossStartingAtHalfHitPointsShootsDownThenFiresEveryQuarterSecond) {
    ASSERT_NE(quietField(), nullptr);
    Enemy* boss = addEnemy(5, eng::Vec2(160, 450));
    ASSERT_NE(boss, nullptr);
    // The order matters: the hit points are lowered before activete, which gives the 0.25 s
    // interval. In the test above they drop afterwards and the interval stays at 0.5 s.
    boss->sethitPoint(boss->getmaxHitPoint() / 2);
    scriptRandom({0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6});
    const double start = now();
    boss->activete();
    std::vector<SeenShot> seen;
    // The window is 1.25 s long and holds the shots at 0.2, 0.45, 0.7, 0.95 and 1.2 s; the next
    // one would come at 1.45 s.
    watchShots(0.2 + 4 * 0.25 + 0.05, start, seen);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].direction, 3) << "the first is a plain shot straight down";
    EXPECT_NEAR(seen[0].time, 0.2, 2.5 / 60);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_NEAR(seen[i].time - seen[i - 1].time, 0.25, 1.5 / 60);
}

TEST_F(EnemyTest, TheBossDeathClearsEveryShotAndClearsTheStage) {
    // A whole battle is started here instead of the quiet field, so the boss is the stage's own
    // and has to be looked for among its monsters.
    MainScene* scene = startBattle(0, true);
    ASSERT_NE(scene, nullptr);
    Enemy* boss = nullptr;
    for (const auto& node : scene->getAllEnemy()) {
        if (auto* enemy = dynamic_cast<Enemy*>(node.get()); enemy && enemy->getisBoss()) boss = enemy;
    }
    ASSERT_NE(boss, nullptr);
    eng::RefPtr<Enemy> keep(boss);
    for (int i = 0; i < 3; ++i) {
        EnemyShot* shot = EnemyShot::create(1, 1);
        shots()->addChild(shot, 4, 1);
        shot->setPosition(60.0f + 40.0f * i, 450);
        shot->shot(3);
    }
    frames(1);
    // At least three, not exactly three, because this field is not emptied and other monsters may
    // have shots of their own in flight.
    ASSERT_GE(shots()->getChildrenCount(), 3u);
    const float y = boss->getPositionY();

    hit(boss, boss->gethitPoint());
    EXPECT_TRUE(boss->getisDead());
    EXPECT_EQ(shots()->getChildrenCount(), 0u) << "every shot in flight vanishes at once";
    EXPECT_EQ(countEvents("clearStage"), 1);
    ASSERT_EQ(countEvents("kill"), 1);
    EXPECT_EQ(eventsNamed("kill")[0].value("kind", -1), 5);
    EXPECT_EQ(soundsPlayed("System_BossDead.wav"), 1);
    EXPECT_FLOAT_EQ(boss->getAnchorPoint().y, 0.5f);
    // The anchor moves from the bottom edge to the middle so that the boss can spin about its
    // centre. The position rises by half the scaled height to make up for it, and the picture does
    // not jump.
    EXPECT_NEAR(boss->getPositionY(), y + 0.5f * boss->getContentSize().height * boss->getScale(), 1e-3f);

    hit(boss, 10);  // hits on the dying boss change nothing
    EXPECT_EQ(countEvents("kill"), 1);
    // The end takes 1.5 + 0.3 + 0.8 = 2.6 s. At 2.5 s the boss must still be there, and 0.2 s
    // later it must be gone with the clear sound played.
    step(2.5);
    EXPECT_EQ(shots()->getChildrenCount(), 0u) << "a dying boss does not shoot";
    EXPECT_NE(boss->getParent(), nullptr) << "1.5 s of shaking, 0.3 s, 0.8 s of spinning away";
    EXPECT_EQ(soundsPlayed("System_StageClear.wav"), 0);
    step(0.2);
    EXPECT_EQ(boss->getParent(), nullptr);
    EXPECT_EQ(soundsPlayed("System_StageClear.wav"), 1);
}

struct ScrollOffCase {
    const char* name;
    float belowLimit;  // how far the origin is under -(height x scale)
    bool removed;
};

class ScrollOffTest : public EnemyTest, public ::testing::WithParamInterface<ScrollOffCase> {};

TEST_P(ScrollOffTest, AMonsterScrolledPastTheBottomLeavesWithoutReward) {
    const ScrollOffCase c = GetParam();
    ASSERT_NE(quietField(), nullptr);
    Enemy* enemy = addEnemy(0, eng::Vec2(40, 300));
    ASSERT_NE(enemy, nullptr);
    eng::RefPtr<Enemy> keep(enemy);
    const float limit = -(enemy->getContentSize().height * enemy->getScale());
    // Moves the monster by the difference between the wanted and the present screen height. With a
    // scaled height of 40 the limit is -40: "Below" puts the origin at -41 and the monster goes,
    // "JustInside" at -39 and it stays.
    enemy->setPositionY(enemy->getPositionY() + (limit - c.belowLimit) - onScreen(enemy).y);
    enemy->activete();
    frames(2);
    EXPECT_EQ(enemy->getParent() == nullptr, c.removed);
    EXPECT_EQ(countEvents("kill"), 0);
    EXPECT_EQ(state()->getmonsterCnt(), 0);
    EXPECT_EQ(state()->getgetGold(), 0);
}

INSTANTIATE_TEST_SUITE_P(Edge, ScrollOffTest,
                         ::testing::Values(ScrollOffCase{"Below", 1.0f, true}, ScrollOffCase{"JustInside", -1.0f, false}),
                         [](const ::testing::TestParamInfo<ScrollOffCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
