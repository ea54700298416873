// Whole battles played headless: the field's timing at any frame rate, the cost of knock-backs,
// stage 0 played to its boss, and the determinism of a run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "actors/Enemy.h"
#include "app/GameController.h"
#include "app/RunTrace.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "battle/MainScene.h"
#include "battle/MapTexture.h"
#include "battle/Player.h"
#include "data/GameModel.h"
#include "engine/base/Platform.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"
#include "rules/GameStateModel.h"
#include "support/BattleFixture.h"

namespace {

using testsupport::BattleFixture;

class BattleScenarioTest : public BattleFixture {
protected:
    /// Runs frames of `dt` until the walk to the boss starts (at most `limit` seconds); returns
    /// the seconds of game time from the scene's start to that moment, or -1.
    double secondsToBoss(float dt, double limit = 30) {
        const double start = eng::Director::getInstance()->getTotalTime();
        for (double t = 0; t < limit; t += dt) {
            frames(1, dt);
            if (countEvents("bossBattle") > 0) return firstEventTime("bossBattle") - start;
        }
        return -1;
    }
};

struct TimingCase {
    float dt;
    int knockBacks;
};

class FieldTimingTest : public BattleScenarioTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(FieldTimingTest, TheFieldEndsAfterTwentySecondsPlusAboutOneSecondPerKnockBack) {
    const TimingCase c = GetParam();
    MainScene* scene = startBattle(0, false);
    ASSERT_NE(scene, nullptr);
    clearField();
    // Knock-backs a few seconds apart, none overlapping another.
    for (int i = 0; i < c.knockBacks; ++i) {
        scene->runAction(eng::Sequence::create(eng::DelayTime::create(3.0f + 2.0f * static_cast<float>(i)),
                                               eng::CallFunc::create([scene] { scene->clashEnemy(); })));
    }
    const double seconds = secondsToBoss(c.dt);
    ASSERT_GT(seconds, 0) << "the field never ended";
    const double expected = 20.0 + c.knockBacks * (250.0 / 264.0);
    EXPECT_NEAR(seconds, expected, 2.5 * c.dt) << "dt " << c.dt << ", knock-backs " << c.knockBacks;
}

INSTANTIATE_TEST_SUITE_P(FrameRates, FieldTimingTest,
                         ::testing::Values(TimingCase{1.0f / 60, 0}, TimingCase{1.0f / 30, 0},
                                           TimingCase{1.0f / 60, 1}, TimingCase{1.0f / 30, 1},
                                           TimingCase{1.0f / 60, 3}),
                         [](const ::testing::TestParamInfo<TimingCase>& info) {
                             return "Fps" + std::to_string(static_cast<int>(std::lround(1 / info.param.dt))) +
                                    "KnockBacks" + std::to_string(info.param.knockBacks);
                         });

TEST_F(BattleScenarioTest, StageOnePlaysToItsBossWithTheHeroFightingAndHit) {
    eng::platform::setSeededRandom(7);
    ASSERT_NE(startBattle(0, false), nullptr);
    // The rows of three never reach the right-most column: a player who keeps the hero there
    // meets only the walls and a few groups.
    drag({160, 100}, {292, 100}, 0.3);
    step(40);
    const auto scenes = eventsNamed("scene");
    ASSERT_GE(scenes.size(), 2u);
    EXPECT_FALSE(scenes[0].value("boss", true));
    EXPECT_EQ(countEvents("bossBattle"), 1);
    EXPECT_TRUE(scenes[1].value("boss", false));
    EXPECT_EQ(scenes[1].value("stage", -1), 0);
    EXPECT_GT(countEvents("kill"), 0) << "the weapon never killed anything";
    EXPECT_GT(countEvents("damage"), 0) << "the hero was never hit";
    EXPECT_GT(GameStateModel::sharedInstance()->getgetGold(), 0);
}

/// FNV-1a over everything a run changes: the run state, the parameters, and the position and
/// state of every node under the battle layer.
class StateHash {
public:
    void add(const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) value_ = (value_ ^ bytes[i]) * 1099511628211ull;
    }
    template <class T>
    void add(T v) {
        add(&v, sizeof v);
    }
    void add(const std::string& s) { add(s.data(), s.size()); }
    uint64_t value() const { return value_; }

private:
    uint64_t value_ = 1469598103934665603ull;
};

void hashNode(StateHash& hash, const eng::Node* node) {
    hash.add(node->getPositionX());
    hash.add(node->getPositionY());
    hash.add(node->getScaleX());
    hash.add(node->getRotation());
    hash.add(node->getOpacity());
    hash.add(node->isVisible());
    if (auto* enemy = dynamic_cast<const Enemy*>(node)) {
        hash.add(enemy->gethitPoint());
        hash.add(enemy->getisDead());
    }
    hash.add(node->getChildrenCount());
    for (const auto& child : node->getChildren()) hashNode(hash, child.get());
}

uint64_t runHash(int frameCount, const std::function<void(int)>& frames) {
    frames(frameCount);
    StateHash hash;
    auto* state = GameStateModel::sharedInstance();
    hash.add(state->getplayerHp());
    hash.add(state->getgetGold());
    hash.add(state->getgetExp());
    hash.add(state->getmonsterCnt());
    hash.add(state->getskillNum());
    if (auto found = state->getarmIdArray()) {
        for (const auto& id : *found) hash.add(id);
    }
    for (const char* name : {"Level", "Exp", "Gold", "Jewel", "Heart", "Arm", "Friend"}) {
        hash.add(GameModel::getPPValue(name));
    }
    for (const char* name : {"Tutorial", "Stage", "Quest", "Clear", "Score"}) hash.add(GameModel::getSPValue(name));
    if (MainScene* scene = runningMainScene()) {
        hash.add(scene->getstageNum());
        hash.add(scene->getisBoss());
        hashNode(hash, scene);
    }
    for (const auto& event : RunTrace::instance().events()) hash.add(event.dump());
    return hash.value();
}

class DeterminismTest : public BattleScenarioTest {
protected:
    /// One run from a freshly seeded database of its own (a run pays out into the database,
    /// and the next run must not start from that).
    uint64_t playStage(uint64_t seed) {
        static int run = 0;
        // The previous run's screens leave first: what they do on their way out (the result
        // screen hides its banner) belongs to that run, not to this one.
        eng::Director::getInstance()->reset();
        eng::FileUtils::getInstance()->setWritablePath(dataDir() + "run" + std::to_string(run++) + "/");
        GameController::sharedInstance()->initData();
        eng::platform::setSeededRandom(seed);
        GameStateModel::sharedInstance()->setarmIdArray(nullptr);
        RunTrace::instance().clearEvents();
        startBattle(0, false);
        return runHash(30 * 60, [this](int n) { frames(n); });
    }
};

TEST_F(DeterminismTest, AFixedSeedAndClockEndInTheSameStateEveryTime) {
    const uint64_t first = playStage(7);
    const uint64_t second = playStage(7);
    EXPECT_EQ(first, second);
    // The hash does see the run: another seed places other monsters and ends elsewhere.
    EXPECT_NE(playStage(8), first);
}

}  // namespace
