// The run state: a new run resets the per-run totals, keeps the weapon list object, and leaves
// the values of a stage-to-stage hand-over alone.
#include <gtest/gtest.h>

#include "app/GameController.h"
#include "rules/GameStateModel.h"

namespace {

TEST(GameStateModelTest, NewRunResetsTotalsAndKeepsTheSameWeaponList) {
    GameStateModel* model = GameStateModel::sharedInstance();
    ASSERT_EQ(model, GameStateModel::sharedInstance());

    model->startNewRun(9, 4);
    const auto firstList = model->getarmIdArray();
    ASSERT_NE(firstList, nullptr);
    EXPECT_TRUE(firstList->empty());
    EXPECT_EQ(model->getmaxPlayerHp(), 475);
    EXPECT_EQ(model->getplayerHp(), 475);
    EXPECT_EQ(model->getmaxSkillNum(), 5);  // a companion at level 4 grants 5 uses
    EXPECT_EQ(model->getskillNum(), 5);

    // A run that went badly: hurt, rich, skills spent, a weapon found.
    model->setplayerHp(0);
    model->setgetGold(1234);
    model->setgetExp(77);
    model->setmonsterCnt(12);
    model->setskillNum(0);
    firstList->push_back("3");

    model->startNewRun(0, 0);
    EXPECT_EQ(model->getmaxPlayerHp(), 30);
    EXPECT_EQ(model->getplayerHp(), 30);
    EXPECT_EQ(model->getgetGold(), 0);
    EXPECT_EQ(model->getgetExp(), 0);
    EXPECT_EQ(model->getmonsterCnt(), 0);
    EXPECT_EQ(model->getmaxSkillNum(), 1);
    EXPECT_EQ(model->getskillNum(), 1);
    // The same list object, untouched: the result screen empties it, not the run start.
    EXPECT_EQ(model->getarmIdArray(), firstList);
    EXPECT_EQ(*model->getarmIdArray(), GameStateModel::ArmIdArray{"3"});
}

TEST(GameStateModelTest, RunWithoutCompanionHasNoSkillUses) {
    GameStateModel* model = GameStateModel::sharedInstance();
    model->startNewRun(1, std::nullopt);
    EXPECT_EQ(model->getmaxPlayerHp(), GameController::sharedInstance()->playerHitPoint(1));
    EXPECT_EQ(model->getmaxSkillNum(), 0);
    EXPECT_EQ(model->getskillNum(), 0);
}

}  // namespace
