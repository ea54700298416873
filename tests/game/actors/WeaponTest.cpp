// The hero's weapon on a quiet field: area attacks and projectiles built from the weapon tables,
// damage from the weapon's level and attack point, ticks without cooldown, projectiles that hit
// every monster they overlap in one frame, and the companions' percentage projectiles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActorFixture.h"
#include "actors/ArmEffect.h"
#include "actors/ArmEffectManager.h"
#include "actors/BaseEffect.h"
#include "actors/Enemy.h"
#include "actors/FlightAtackEffect.h"
#include "app/GameController.h"
#include "battle/MainScene.h"
#include "battle/Player.h"
#include "data/GameModel.h"
#include "engine/base/RefPtr.h"
#include "engine/render/SpriteBatchNode.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace {

using testsupport::ActorFixture;

constexpr int kSword = 1;         // area attack, version 1, attack point 15
constexpr int kKnife = 4;         // projectile, version 13, attack point 14
constexpr int kShuriken = 8;      // the spinning projectile
constexpr int kBow = 10;          // the hunter's arrows
constexpr int kToughKind = 4;     // the monster kind the tests give many hit points

// Adds one thing to the shared actor fixture: a way to fire a single projectile straight from the
// weapon tables, so a test can place a shot exactly without going through the hero.
class WeaponTest : public ActorFixture {
protected:
    /// A projectile of `weapon` on the battle layer at the screen point, launched straight up.
    FlightAtackEffect* launch(int weapon, eng::Vec2 from, float percent = 0) {
        FlightAtackEffect* shot = FlightAtackEffect::create(weapon);
        // EXPECT and not ASSERT, because the ASSERT macros return nothing and this method must
        // return a pointer. A failed create therefore comes back as null, and callers have to
        // check it.
        EXPECT_NE(shot, nullptr) << "weapon " << weapon;
        if (!shot) return nullptr;
        shot->setatackPercent(percent);
        battle()->addChild(shot, 6, 2);
        // The position is set before Flight, so the climb starts at `from` and the tests can work
        // out where the shot is at a given time.
        shot->setPosition(from);
        shot->Flight(1);
        return shot;
    }
};

TEST_F(WeaponTest, EveryWeaponOfTheMasterBuildsItsAttack) {
    // The hero builds the attack of whatever is equipped unchecked: every row must work.
    ASSERT_NE(quietField(), nullptr);
    eng::Array* masters = GameModel::getArmMasterArray();
    ASSERT_NE(masters, nullptr);
    ASSERT_GT(masters->count(), 0u);
    auto* controller = GameController::sharedInstance();
    for (const auto& object : *masters) {
        auto* master = dynamic_cast<ArmMaster*>(object.get());
        ASSERT_NE(master, nullptr);
        const int id = master->getId();
        ArmData* data = GameModel::getArmData(id);
        ASSERT_NE(data, nullptr) << "weapon " << id;
        SCOPED_TRACE("weapon " + std::to_string(id) + " version " + std::to_string(master->getAtackVer()));
        // The expected power comes from the row's own level and attack point through the same
        // formula the game uses, so this loop still holds when the tables are rebalanced.
        const int64_t power = controller->armAtack(data->getLevel(), master->getAtackPoint());
        // The attack version decides the class: up to 12 the weapon is an area attack, from 13 on
        // a projectile. A new version in the tables must fall on the right side of this limit.
        if (master->getAtackVer() <= 12) {
            ArmEffect* area = ArmEffect::create(id);
            ASSERT_NE(area, nullptr);
            EXPECT_EQ(area->getatackType(), master->getAtackVer());
            EXPECT_EQ(area->getatackPoint(), power);
            EXPECT_FLOAT_EQ(area->getatackInterval(), static_cast<float>(master->getAtackInterval()));
            // The hit animation is looked up by attack version, not by weapon id, and its attack
            // size must be the size of the area. An area of width zero could not cover a monster,
            // hence the check below.
            BaseEffect* hitAnimation = ArmEffectManager::getArm(master->getAtackVer());
            ASSERT_NE(hitAnimation, nullptr);
            EXPECT_EQ(area->getContentSize().width, hitAnimation->getAtackSize().width);
            EXPECT_EQ(area->getContentSize().height, hitAnimation->getAtackSize().height);
            EXPECT_GT(area->getContentSize().width, 0);
            EXPECT_FLOAT_EQ(area->getAnchorPoint().x, 0.5f);
        } else {
            FlightAtackEffect* shot = FlightAtackEffect::create(id);
            ASSERT_NE(shot, nullptr);
            const std::string picture = "Flight_Arm_" + std::to_string(master->getAtackVer()) + ".png";
            // Textures are compared by pointer, so this passes only if the cache hands back the
            // very object the shot holds. Version 13, for example, needs Flight_Arm_13.png.
            EXPECT_EQ(shot->getTexture(), eng::TextureCache::getInstance()->addImage(picture)) << picture;
            EXPECT_EQ(shot->getatackPoint(), power);
            // A percentage of zero is the starting state: the shot then deals its attack point,
            // and only a companion's shot is given a share of the target's maximum.
            EXPECT_EQ(shot->getatackPercent(), 0.0f);
            EXPECT_FLOAT_EQ(shot->getatackInterval(), static_cast<float>(master->getAtackInterval()));
        }
    }
    // The two numbers just outside 1 to 12 must give null, not some neighbouring animation.
    EXPECT_EQ(ArmEffectManager::getArm(0), nullptr);
    EXPECT_EQ(ArmEffectManager::getArm(13), nullptr);
}

TEST_F(WeaponTest, AMonsterStayingInTheAreaLosesTheAttackPowerAtEveryTick) {
    GameModel::setPPValue("Arm", kSword);
    MainScene* scene = quietField();
    ASSERT_NE(scene, nullptr);
    // The tick arithmetic below is written for half a second, whatever the shipped balance.
    sql("update ArmMaster set atackInterval = 0.5 where id = " + std::to_string(kSword));
    // These two values are the inputs of the damage figure below: 3 x 15 / 10 is 4.5, cut to 4. If
    // the tables change, the test stops here and not at a puzzling hit point count.
    ASSERT_EQ(GameModel::getArmData(kSword)->getLevel(), 0);
    ASSERT_EQ(GameModel::getArmMaster(kSword)->getAtackPoint(), 15);
    // Set before the monsters are added, so that they start with it. The seven ticks of this test
    // take 28 in all, so the monster cannot die and end the count early.
    setEnemyHp(kToughKind, 1000);
    bringHeroBack();
    Player* hero = scene->getplayer();
    hero->activate();
    hero->checkEnd();  // the hero must not run into the monster
    ArmEffect* area = hero->getatackEffect();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->getatackPoint(), 4) << "a level-0 weapon of attack point 15 hits for 3 x 15 / 10";
    EXPECT_FLOAT_EQ(area->getatackInterval(), 0.5f);
    // The anchor point of the area is converted to the screen, which puts this monster inside
    // wherever the hero stands. The second one is 100 units to the right, outside the area, and
    // must stay unhurt.
    Enemy* inside = addEnemy(kToughKind, onScreen(area, area->getAnchorPointInPoints()));
    Enemy* beside = addEnemy(kToughKind, onScreen(area, area->getAnchorPointInPoints()) + eng::Vec2(100, 0));
    ASSERT_NE(inside, nullptr);
    ASSERT_NE(beside, nullptr);

    step(0.45);
    EXPECT_EQ(inside->gethitPoint(), 1000) << "the first tick comes after one interval";
    // 1.55 s have now passed, so ticks fell at 0.5, 1.0 and 1.5 s. Both steps end 0.05 s away from
    // a tick, which keeps frame rounding from changing the count.
    step(1.1);
    EXPECT_EQ(inside->gethitPoint(), 1000 - 3 * 4) << "three ticks, no cooldown";
    EXPECT_EQ(beside->gethitPoint(), 1000);
    EXPECT_GT(area->getChildrenCount(), 0u) << "each tick plays its hit animation on the area";

    // Double attack: ticks at half the interval, at once.
    hero->doubleAtackStart();
    // Fetched again and not taken from `area`, so the check does not depend on the old effect
    // still being the hero's current one.
    ArmEffect* faster = hero->getatackEffect();
    ASSERT_NE(faster, nullptr);
    const int before = inside->gethitPoint();
    // At 0.25 s per tick, 1.05 s hold four ticks (0.25, 0.5, 0.75 and 1.0) and the fifth is still
    // 0.2 s away. The monster goes from 988 to 972.
    step(1.05);
    EXPECT_EQ(inside->gethitPoint(), before - 4 * 4);
}

TEST_F(WeaponTest, AProjectileHitsEveryMonsterItOverlapsInOneFrameAndVanishes) {
    ASSERT_NE(quietField(), nullptr);
    setEnemyHp(kToughKind, 1000);
    // The first two stand 2 units apart, so the shot reaches both in the same frame. The third is
    // 120 units further up the same path and would be hit next if the shot lived on.
    Enemy* first = addEnemy(kToughKind, eng::Vec2(160, 400));
    Enemy* second = addEnemy(kToughKind, eng::Vec2(162, 402));
    Enemy* further = addEnemy(kToughKind, eng::Vec2(160, 520));
    ASSERT_TRUE(first && second && further);
    // The shot leaves the layer on impact, so the RefPtr keeps the object alive for the getParent
    // check after the step.
    eng::RefPtr<FlightAtackEffect> shot = launch(kKnife, eng::Vec2(160, 300));
    ASSERT_NE(shot.get(), nullptr);
    // The knife's attack point of 14 gives 3 x 14 / 10 = 4.2, cut to 4.
    EXPECT_EQ(shot->getatackPoint(), 4);
    // Half a second is a whole flight to the top edge, so a shot that survived its first impact
    // would have passed the third monster by now.
    step(0.5);
    EXPECT_EQ(shot->getParent(), nullptr);
    EXPECT_EQ(first->gethitPoint(), 996);
    EXPECT_EQ(second->gethitPoint(), 996);
    EXPECT_EQ(further->gethitPoint(), 1000) << "gone after its first impact";
}

TEST_F(WeaponTest, EveryShotOfTheHerosProjectileWeaponCarriesThatWeaponsValues) {
    const struct {
        int weapon;
        int atackType;
    } cases[] = {{kKnife, 13}, {kShuriken, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE("weapon " + std::to_string(c.weapon));
        GameModel::setPPValue("Arm", c.weapon);  // before the field: it makes the shots' layer
        MainScene* scene = quietField();
        ASSERT_NE(scene, nullptr);
        Player* hero = scene->getplayer();
        eng::Node* shots = scene->getflightAtackEffectNode();
        ASSERT_NE(shots, nullptr);
        // A reference shot built directly from the tables. It never joins the scene, so the RefPtr
        // is what holds it while the hero's shots are compared with it.
        eng::RefPtr<FlightAtackEffect> made = FlightAtackEffect::create(c.weapon);
        ASSERT_NE(made.get(), nullptr);
        ASSERT_EQ(made->getatackType(), c.atackType);
        hero->setisActive(true);
        hero->atackStart(1);
        // No frame runs between these calls, so no shot can move, hit or expire. The layer must
        // hold exactly three: one for each atack(), none from atackStart.
        for (int i = 0; i < 3; ++i) hero->atack();
        ASSERT_EQ(shots->getChildren().size(), 3u);
        for (const auto& node : shots->getChildren()) {
            auto* shot = dynamic_cast<FlightAtackEffect*>(node.get());
            ASSERT_NE(shot, nullptr);
            EXPECT_EQ(shot->getarmId(), c.weapon);
            EXPECT_EQ(shot->getatackType(), made->getatackType());
            EXPECT_EQ(shot->getatackPoint(), made->getatackPoint());
            EXPECT_EQ(shot->getatackInterval(), made->getatackInterval());
            EXPECT_EQ(shot->getTexture(), made->getTexture());
        }
        hero->atackEnd();
    }
}

// One companion shot: `damage` is `percent` of `maxHp` in whole hit points. 20% of 16 is 3.2 and
// takes 3; 15% of 16 is 2.4 and takes 2.
struct PercentCase {
    float percent;
    int maxHp;
    int damage;
};

TEST_F(WeaponTest, CompanionProjectilesDealAPercentageOfTheTargetsMaximum) {
    ASSERT_NE(quietField(4), nullptr);
    const PercentCase cases[] = {{10, 100, 10}, {10, 250, 25}, {20, 16, 3}, {15, 16, 2}};
    for (const PercentCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.percent) + "% of " + std::to_string(c.maxHp));
        // Must come before addEnemy, so that the new monster starts at this maximum and the loss
        // can be read off its remaining hit points.
        setEnemyHp(kToughKind, c.maxHp);
        Enemy* enemy = addEnemy(kToughKind, eng::Vec2(160, 400));
        ASSERT_NE(enemy, nullptr);
        ASSERT_NE(launch(kBow, eng::Vec2(160, 300), c.percent), nullptr);
        step(0.5);
        // The same bow is used in each case, so a loss that follows the maximum (10 of 100, but 25
        // of 250) cannot come from the weapon's attack point.
        EXPECT_EQ(enemy->gethitPoint(), c.maxHp - c.damage) << "whatever the weapon's own power";
        // The next case puts its monster on the same spot; if this one stayed, it would be in the
        // path of the next shot too.
        enemy->removeFromParent();
    }
}

struct FlightCase {
    int weapon;
    bool spins;  // weapon 8 turns 3600 degrees in 1 s and stays at the top for the second half
};

TEST_F(WeaponTest, AFlightReachesTheTopInHalfASecondAndWeaponEightSpinsThere) {
    ASSERT_NE(quietField(), nullptr);
    const float top = eng::Director::getInstance()->getWinSize().height;
    const eng::Vec2 from(160, 100);
    for (const FlightCase& c : {FlightCase{kKnife, false}, FlightCase{kShuriken, true}}) {
        SCOPED_TRACE("weapon " + std::to_string(c.weapon));
        // Position and rotation are still read after the shot has left the layer, so the test
        // needs its own reference.
        eng::RefPtr<FlightAtackEffect> shot = launch(c.weapon, from);
        ASSERT_NE(shot.get(), nullptr);
        // The flight ends with the centre half a picture above the top edge, just out of sight. A
        // picture 20 high on a window of 568 would end at 578.
        const float end = top + 0.5f * shot->getContentSize().height;
        // 0.45 s is nine tenths of the flight, so constant speed means nine tenths of the way; an
        // eased flight would miss the tolerance of one unit.
        step(0.45);
        EXPECT_NEAR(shot->getPositionY(), from.y + 0.9f * (end - from.y), 1.0f) << "a straight 0.5 s flight";
        ASSERT_NE(shot->getParent(), nullptr);
        step(0.07);
        EXPECT_NEAR(shot->getPositionY(), end, 1e-2f) << "just above the top edge";
        EXPECT_NEAR(shot->getPositionX(), from.x, 1e-3f);
        // At 0.52 s both have arrived: the knife is removed at once, while weapon 8 stays to
        // finish its spin.
        EXPECT_EQ(shot->getParent() != nullptr, c.spins);
        if (!c.spins) continue;
        // 3600 x 0.52 is 1872 degrees. The tolerance of 40 degrees is about 0.011 s of turning.
        EXPECT_NEAR(shot->getRotation(), 3600.0f * 0.52f, 40.0f);
        // The total is now 0.98 s, just short of the full second. The next step ends at 1.02 s, by
        // which time ten whole turns are done and the shot is gone.
        step(0.46);
        EXPECT_NE(shot->getParent(), nullptr);
        step(0.04);
        EXPECT_EQ(shot->getParent(), nullptr);
        EXPECT_NEAR(shot->getRotation(), 3600.0f, 1e-2f);
    }
}

}  // namespace
