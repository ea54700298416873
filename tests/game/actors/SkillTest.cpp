// Companions and their skills: the walk cycle, the skills fired by a swipe up (the jump, the
// effect, the return that resumes the field), the screen-clearing strikes, healing, shields,
// timed skills with their countdown, and the hunter's and ninja's volleys.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ActorFixture.h"
#include "actors/Character.h"
#include "actors/Enemy.h"
#include "actors/FlightAtackEffect.h"
#include "actors/SkillManager.h"
#include "app/RunTrace.h"
#include "battle/MainScene.h"
#include "battle/MapTexture.h"
#include "battle/Player.h"
#include "battle/StatusMeter.h"
#include "data/GameModel.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "rules/GameStateModel.h"

namespace {

using testsupport::ActorFixture;

GameStateModel* state() { return GameStateModel::sharedInstance(); }

// Adds the two helpers the skill tests share: the gesture that fires the companion's skill, and a
// count of the meters hanging on a node.
class SkillTest : public ActorFixture {
protected:
    /// A quick flick up, away from the HUD and the pause button.
    void flickUp() { swipe(eng::Vec2(160, 200), eng::Vec2(160, 260)); }

    // Looks at direct children only. Counting by type rather than fetching by tag shows whether a
    // restarted skill replaced its meter or hung a second one beside it.
    int statusMeters(const eng::Node* node) const {
        int n = 0;
        for (const auto& child : node->getChildren()) n += dynamic_cast<StatusMeter*>(child.get()) ? 1 : 0;
        return n;
    }
};

// Takes each version through the cycle on the field. Version 9 has its own picture names and walks
// in direction 1, so it expects "Princess_1_1.png" where version 2 expects "Character_2_1_3.png".
TEST_F(SkillTest, EveryCharacterWalksThroughFramesZeroOneTwoOne) {
    ASSERT_NE(quietField(), nullptr);
    auto* cache = eng::SpriteFrameCache::getInstance();
    for (int version = 1; version <= 9; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        const int direction = version == 9 ? 1 : 3;
        auto name = [&](int frame) {
            return version == 9 ? "Princess_" + std::to_string(frame) + "_" + std::to_string(direction) + ".png"
                                : "Character_" + std::to_string(version) + "_" + std::to_string(frame) + "_" +
                                      std::to_string(direction) + ".png";
        };
        scriptRandom({0});  // no start delay
        // The RefPtr keeps the character alive through removeFromParent() until the end of the
        // pass.
        eng::RefPtr<Character> character = Character::create(version, direction, true);
        ASSERT_NE(character.get(), nullptr);
        EXPECT_TRUE(character->isFrameDisplayed(cache->spriteFrameByName(name(1)))) << "it stands on frame 1";
        EXPECT_EQ(character->getVersion(), version);
        EXPECT_EQ(character->getDiraction(), direction);
        EXPECT_FALSE(character->getskillRun());
        EXPECT_EQ(character->getshieldPer(), 0.0f);
        battle()->addChild(character.get(), 20);
        frames(2);
        ASSERT_NE(character->getActionByTag(Character::kWalkActionTag), nullptr);
        // Five samples 0.4 s apart cover one whole cycle, 0 1 2 1, and the wrap back to 0. The two
        // frames stepped beforehand place each sample just after a change of picture instead of on
        // it.
        for (int frame : {0, 1, 2, 1, 0}) {
            EXPECT_TRUE(character->isFrameDisplayed(cache->spriteFrameByName(name(frame)))) << "frame " << frame;
            step(0.4);
        }
        character->animateStop();
        // Stopping has to remove the action, not just pause it, since the lookup by tag must come
        // back empty.
        EXPECT_EQ(character->getActionByTag(Character::kWalkActionTag), nullptr);
        character->removeFromParent();
    }
    // The companion screen shows them facing forward.
    for (int version = 1; version <= 8; ++version) EXPECT_NE(Character::create(version, 0, false), nullptr);
    EXPECT_NE(Character::create(9, 0, false), nullptr);
}

// One companion with a screen-clearing skill: whether it also refills the hero's hit points, and
// the shield percentage still in force once the field has resumed.
struct StrikeCase {
    int friendVer;
    bool heals;
    float shieldAfter;
};

class StrikeTest : public SkillTest, public ::testing::WithParamInterface<StrikeCase> {};

// Places enemies on both sides of the screen's lower and upper edge, fires the skill by gesture
// and checks three moments: before the strikes, just after them with the field frozen, and after
// the companion's return.
TEST_P(StrikeTest, AFlickUpDefeatsWhatIsOnScreenAndNothingElse) {
    const StrikeCase c = GetParam();
    MainScene* scene = quietField(c.friendVer);
    ASSERT_NE(scene, nullptr);
    // Below the maximum, so that a heal and an untouched value give different results at the end.
    state()->setplayerHp(5);
    const int uses = state()->getskillNum();
    ASSERT_GT(uses, 0);
    // Origins (lower left corners) just inside and just outside the screen's height.
    std::vector<Enemy*> inside, outside;
    // The x offset spreads the enemies out: 20.1, 80 and 133.5. The heights 0.5 and 567.5 lie half
    // a unit within the limits.
    for (float y : {0.5f, 300.0f, 567.5f}) inside.push_back(addEnemyWithOriginAt(0, eng::Vec2(20 + y / 5, y)));
    // The origins at -0.5 and 568.5 miss the limits by half a unit. The first still has most of
    // its body above the lower edge, so it is the origin that decides, not what is visible.
    for (float y : {-0.5f, 568.5f, 700.0f}) outside.push_back(addEnemyWithOriginAt(0, eng::Vec2(200, y)));
    Enemy* boss = addEnemyWithOriginAt(5, eng::Vec2(180, 250));
    inside.push_back(boss);
    for (Enemy* e : inside) ASSERT_NE(e, nullptr);
    for (Enemy* e : outside) ASSERT_NE(e, nullptr);
    // Holds the enemies that are to be defeated, so their state can still be read if the field
    // lets go of them.
    std::vector<eng::RefPtr<Enemy>> keep(inside.begin(), inside.end());

    flickUp();
    const auto skills = eventsNamed("skill");
    ASSERT_EQ(skills.size(), 1u);
    // The default of -1 makes an event without a version fail instead of passing by accident.
    EXPECT_EQ(skills[0].value("version", -1), c.friendVer);
    // The use is spent as soon as the skill fires, well before the strikes land.
    EXPECT_EQ(state()->getskillNum(), uses - 1);
    // The jump takes 0.3 s, the strikes land 0.11 s after the hit animations: at 0.41 s, while
    // the field is still frozen for the companion's return.
    step(0.38);
    EXPECT_FALSE(inside[0]->getisDead()) << "the strikes wait for the jump and the hit animation";
    EXPECT_EQ(countEvents("kill"), 0);
    // 0.38 + 0.06 = 0.44 s, just past the strikes at 0.41 s.
    step(0.06);
    for (Enemy* e : inside) {
        EXPECT_TRUE(e->getisDead()) << "origin y " << onScreen(e).y;
        EXPECT_TRUE(e->isPaused()) << "the field is still frozen";
    }
    EXPECT_TRUE(scene->getmapTex()->isPaused());
    // Four kills: the three enemies on screen and the boss.
    EXPECT_EQ(countEvents("kill"), static_cast<int>(inside.size()));
    EXPECT_EQ(inside[1]->getOpacity(), 0)
        << "a defeated monster vanishes at once, not when the field resumes";
    step(0.8);
    EXPECT_FALSE(scene->getmapTex()->isPaused()) << "the return resumes the field";
    EXPECT_TRUE(scene->getskillEnabled());
    for (Enemy* e : inside) EXPECT_TRUE(e->getisDead()) << "origin y " << onScreen(e).y;
    for (Enemy* e : outside) {
        EXPECT_FALSE(e->getisDead()) << "origin y " << onScreen(e).y;
        EXPECT_EQ(e->gethitPoint(), e->getmaxHitPoint());
    }
    // Still four. Resuming the field must not count a defeated enemy a second time.
    EXPECT_EQ(countEvents("kill"), static_cast<int>(inside.size()));
    // Without a heal the 5 hit points set at the start must be unchanged. The shield checked next
    // outlasts the companion's return, as it belongs to the running skill and not to the jump.
    EXPECT_EQ(state()->getplayerHp(), c.heals ? state()->getmaxPlayerHp() : 5);
    EXPECT_EQ(scene->getcharacter()->getshieldPer(), c.shieldAfter);
}

INSTANTIATE_TEST_SUITE_P(ScreenClearing, StrikeTest,
                         ::testing::Values(StrikeCase{1, false, 0.0f}, StrikeCase{8, true, 100.0f}),
                         [](const ::testing::TestParamInfo<StrikeCase>& info) {
                             // GoogleTest needs a distinct name for each case. A third companion
                             // would also be called ManOfLegend here, so a new row needs its own
                             // branch.
                             return info.param.friendVer == 1 ? std::string("SwordWoman") : std::string("ManOfLegend");
                         });

// Follows one skill from the jump to the return with a companion that strikes nothing, so the
// movement, the lock on further skills and the heal can be seen on their own.
TEST_F(SkillTest, ThePriestHealsFullyAndTheCompanionJumpsAndReturnsBeforeTheFieldResumes) {
    MainScene* scene = quietField(3);
    ASSERT_NE(scene, nullptr);
    Character* priest = scene->getcharacter();
    ASSERT_NE(priest, nullptr);
    const eng::Vec2 home = priest->getPosition();
    state()->setplayerHp(1);

    flickUp();
    ASSERT_EQ(countEvents("skill"), 1);
    EXPECT_FALSE(scene->getskillEnabled());
    EXPECT_FALSE(scene->getisGameStop()) << "the skill pauses the actors, not the game";
    // Just past the end of the 0.3 s jump, with the companion at its highest point: 2.2 times its
    // own height above home.
    step(0.32);
    EXPECT_NEAR(priest->getPositionY(), home.y + 2.2f * priest->getContentSize().height, 1e-2f);
    EXPECT_EQ(state()->getplayerHp(), state()->getmaxPlayerHp());
    // Swiped while the skill is still locked. The event count must stay at 1.
    flickUp();
    EXPECT_EQ(countEvents("skill"), 1) << "no second skill while one runs";
    step(0.6);
    EXPECT_NEAR(priest->getPositionY(), home.y, 1e-2f) << "back under the hero";
    EXPECT_TRUE(scene->getskillEnabled());
    EXPECT_FALSE(priest->getskillRun()) << "the priest's skill is not timed";
}

// A hit of `damage` points on a hero with this companion, and the points that must be lost. With
// `running` false the skill is never started.
struct ShieldCase {
    int friendVer;
    bool running;
    int damage;
    int taken;
};

// The shield value is the share let through: 7 * 50 / 100 = 3.5, truncated to 3. A value of 0
// means no shield and leaves the damage whole; it doesn't block everything.
TEST_F(SkillTest, AShieldLetsItsPercentageOfTheDamageThrough) {
    const ShieldCase cases[] = {
        {6, true, 7, 7},   // the grand master's 100 leaves the damage as it is
        {7, true, 7, 3},   // the sister's 50 halves it, truncated
        {7, false, 7, 7},  // no skill, no shield
        {8, true, 9, 9},
        {2, true, 7, 7},  // the wizard has no shield
    };
    for (const ShieldCase& c : cases) {
        SCOPED_TRACE("companion " + std::to_string(c.friendVer));
        MainScene* scene = quietField(c.friendVer);
        ASSERT_NE(scene, nullptr);
        // Started directly instead of by a swipe, so no jump or frozen field comes between the
        // skill and the hit.
        if (c.running) scene->getcharacter()->runSkill();
        // Read after the skill has started, so that a heal at its start can't distort the
        // difference.
        const int64_t hp = state()->getplayerHp();
        // Drops earlier events, so the single damage event expected below belongs to this hit.
        RunTrace::instance().clearEvents();
        scene->recieveDamage(c.damage);
        EXPECT_EQ(state()->getplayerHp(), hp - c.taken);
        const auto damage = eventsNamed("damage");
        ASSERT_EQ(damage.size(), 1u);
        EXPECT_EQ(damage[0].value("amount", -1), c.taken);
        scene->getcharacter()->stopSkill();
        EXPECT_EQ(scene->getcharacter()->getshieldPer(), 0.0f) << "the shield ends with the skill";
    }
}

// Steps around the ticks of the countdown, restarts the skill halfway and uses a target to show
// that the doubling lasts as long as the skill and no longer.
TEST_F(SkillTest, ATimedSkillCountsDownOnceASecondAndRestartsWhenFiredAgain) {
    MainScene* scene = quietField(2);  // the wizard: 10 s
    ASSERT_NE(scene, nullptr);
    // The times below are worked out from these 10 s. If the master data changes, this fails first
    // and points to the cause.
    ASSERT_EQ(GameModel::getCharacterMaster(2)->getDefaultFirstPoint(), 10);
    Character* wizard = scene->getcharacter();
    // Enough hit points to survive both hits, so the exact loss can be read. Set before the enemy
    // is added so that it starts with them.
    setEnemyHp(5, 1000);
    Enemy* target = addEnemy(5, eng::Vec2(250, 450));
    ASSERT_NE(target, nullptr);

    wizard->runSkill();
    EXPECT_TRUE(wizard->getskillRun());
    auto* meter = dynamic_cast<StatusMeter*>(wizard->getChildByTag(1));
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->getMeterMaxPoint(), 10);
    EXPECT_NEAR(meter->getPositionY(), -0.2f * wizard->getContentSize().height, 1e-3f);
    step(0.55);
    EXPECT_FLOAT_EQ(wizard->getskillTime(), 10.0f) << "the first tick comes 0.6 s after the start";
    step(4.5);  // ticks at 0.6, 1.6, ... 4.6 s
    // The first tick takes off 0.6 and the four after it 1 each: 10 - 0.6 - 4 = 5.4. The meter
    // shows the whole part, 5.
    EXPECT_NEAR(wizard->getskillTime(), 5.4f, 1e-3f);
    EXPECT_EQ(meter->getMeterStatusPoint(), 5);

    wizard->runSkill();  // fired again: a fresh 10 s and a fresh meter
    EXPECT_FLOAT_EQ(wizard->getskillTime(), 10.0f);
    EXPECT_EQ(statusMeters(wizard), 1);
    // Fetched again because the restart hangs up a fresh meter; the old pointer must not be used
    // any more.
    meter = dynamic_cast<StatusMeter*>(wizard->getChildByTag(1));
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->getMeterStatusPoint(), 10);
    step(10.5);  // the tick at 9.6 s leaves 0.4
    // The skill ends on a tick, not at exactly 10 s. After 10.5 s it is still running with 0.4
    // left.
    EXPECT_TRUE(wizard->getskillRun());
    target->receiveAtack(nullptr, Enemy::damageData(7));
    EXPECT_EQ(target->gethitPoint(), 1000 - 14) << "doubled while it runs";
    step(0.2);  // the tick at 10.6 s brings it below 0
    EXPECT_FALSE(wizard->getskillRun());
    EXPECT_EQ(wizard->getmeter(), nullptr);
    EXPECT_EQ(statusMeters(wizard), 0);
    target->receiveAtack(nullptr, Enemy::damageData(7));
    EXPECT_EQ(target->gethitPoint(), 1000 - 14 - 7);
}

// A companion that shoots: the weapon id its shots carry, the seconds between two shots, and the
// percentage each shot is given.
struct VolleyCase {
    int friendVer;
    int weapon;
    float interval;
    int percent;
};

class VolleyTest : public SkillTest, public ::testing::WithParamInterface<VolleyCase> {};

// Watches the companion's layer frame by frame, counts each shot once, and then compares the
// target's loss with that count.
TEST_P(VolleyTest, TheCompanionFiresPercentProjectilesAtItsWeaponsIntervalWhileTheSkillRuns) {
    const VolleyCase c = GetParam();
    MainScene* scene = quietField(c.friendVer);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(GameModel::getCharacterMaster(c.friendVer)->getDefaultSecondPoint(), c.percent);
    bringHeroBack();
    eng::Node* layer = scene->getflightAtackEffectNodeFriend();
    ASSERT_NE(layer, nullptr);
    setEnemyHp(4, 1000);
    Enemy* target = addEnemy(4, eng::Vec2(160, 420));
    ASSERT_NE(target, nullptr);

    Character* companion = scene->getcharacter();
    companion->runSkill();
    std::set<eng::Node*> fired;
    // Holds a reference to every shot seen. Without it a spent shot could be freed and its address
    // reused by a later one, which the set would then take for a shot already counted.
    std::vector<eng::RefPtr<eng::Node>> keep;
    // Whole intervals within 1.9 s: 1.9 / 0.4 = 4.75 and 1.9 / 0.45 = 4.22, so 4 shots in both
    // cases.
    const int expectedShots = static_cast<int>(1.9f / c.interval);
    for (int i = 0; i < 114; ++i) {  // 1.9 s
        frames(1);
        for (const auto& child : layer->getChildren()) {
            // A failed insert means the shot was counted in an earlier frame.
            if (!fired.insert(child.get()).second) continue;
            keep.push_back(child);
            auto* shot = dynamic_cast<FlightAtackEffect*>(child.get());
            ASSERT_NE(shot, nullptr);
            EXPECT_EQ(shot->getarmId(), c.weapon);
            EXPECT_EQ(shot->getatackPercent(), static_cast<float>(c.percent));
            EXPECT_EQ(shot->getTag(), 3);
        }
    }
    EXPECT_EQ(static_cast<int>(fired.size()), expectedShots);
    companion->stopSkill();
    const size_t before = fired.size();
    step(1.0);  // the last ones reach the target; no new ones leave
    // Each shot costs the target 10 times the percentage. Four shots at 20 leave 200 of the 1000
    // points and four at 15 leave 400, so the target survives both volleys.
    EXPECT_EQ(target->gethitPoint(), 1000 - expectedShots * 10 * c.percent);
    for (const auto& child : layer->getChildren()) fired.insert(child.get());
    EXPECT_EQ(fired.size(), before) << "the volley ends with the skill";
}

INSTANTIATE_TEST_SUITE_P(Volleys, VolleyTest,
                         ::testing::Values(VolleyCase{4, 10, 0.4f, 20}, VolleyCase{5, 8, 0.45f, 15}),
                         [](const ::testing::TestParamInfo<VolleyCase>& info) {
                             // As above, names must be distinct, and every companion other than 4
                             // would be called Ninja.
                             return info.param.friendVer == 4 ? std::string("Hunter") : std::string("Ninja");
                         });

}  // namespace
