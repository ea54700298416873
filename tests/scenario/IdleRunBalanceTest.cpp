// The shipped balance seen from a whole battle: a hero nobody steers, standing in the middle
// column where every row passes, still plays the first stage to its boss. He is hit on the way
// and his weapon kills, so the field is neither harmless nor hopeless.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "battle/MainScene.h"
#include "engine/base/Platform.h"
#include "rules/GameStateModel.h"
#include "support/BattleFixture.h"

namespace {

using testsupport::BattleFixture;

class IdleRunBalanceTest : public BattleFixture, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(IdleRunBalanceTest, AnUnsteeredHeroReachesTheFirstBossHitButAlive) {
    eng::platform::setSeededRandom(GetParam());
    ASSERT_NE(startBattle(0, false), nullptr);
    // 20 s of scrolling plus about one second per knock-back; far more means he was stuck.
    for (int second = 0; second < 35 && countEvents("bossBattle") == 0 && countEvents("defeat") == 0; ++second) {
        step(1);
    }
    EXPECT_EQ(countEvents("defeat"), 0) << "the hero fell on the field";
    ASSERT_EQ(countEvents("bossBattle"), 1) << "the field did not end in 35 s";
    const auto damage = eventsNamed("damage");
    EXPECT_GE(damage.size(), 5u) << "the monsters hardly touched him";
    ASSERT_FALSE(damage.empty());
    EXPECT_GT(damage.back().value("hp", 0), 0);
    EXPECT_GE(countEvents("kill"), 20) << "his weapon should clear his column";
    EXPECT_GT(GameStateModel::sharedInstance()->getplayerHp(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, IdleRunBalanceTest, ::testing::Values(1u, 4u, 7u, 10u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

}  // namespace
