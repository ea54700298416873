// The run state: a new run resets the per-run totals, keeps the weapon list object, and leaves
// the values of a stage-to-stage hand-over alone; the saved hero and companion levels feed it.
#include <gtest/gtest.h>

#include "app/GameController.h"
#include "data/GameModel.h"
#include "engine/base/String.h"
#include "rules/GameStateModel.h"
#include "support/HeadlessFixture.h"

namespace {

TEST(GameStateModelTest, NewRunResetsTotalsAndKeepsTheSameWeaponList) {
    GameStateModel* model = GameStateModel::sharedInstance();
    ASSERT_EQ(model, GameStateModel::sharedInstance());

    model->startNewRun(9, 4);
    eng::Array* firstList = model->getarmIdArray();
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
    firstList->addObject(eng::String::create("3"));

    model->startNewRun(0, 0);
    EXPECT_EQ(model->getmaxPlayerHp(), 30);
    EXPECT_EQ(model->getplayerHp(), 30);
    EXPECT_EQ(model->getgetGold(), 0);
    EXPECT_EQ(model->getgetExp(), 0);
    EXPECT_EQ(model->getmonsterCnt(), 0);
    EXPECT_EQ(model->getmaxSkillNum(), 1);
    EXPECT_EQ(model->getskillNum(), 1);
    // The same list object, untouched: the result screen empties it, not the run start.
    ASSERT_EQ(model->getarmIdArray(), firstList);
    ASSERT_EQ(firstList->count(), 1u);
    EXPECT_EQ(firstList->objectAt<eng::String>(0)->str(), "3");
    firstList->removeAllObjects();
}

TEST(GameStateModelTest, RunWithoutCompanionHasNoSkillUses) {
    GameStateModel* model = GameStateModel::sharedInstance();
    model->startNewRun(1, std::nullopt);
    EXPECT_EQ(model->getmaxPlayerHp(), GameController::sharedInstance()->playerHitPoint(1));
    EXPECT_EQ(model->getmaxSkillNum(), 0);
    EXPECT_EQ(model->getskillNum(), 0);
}

class GameStateModelSavedDataTest : public testsupport::HeadlessFixture {};

TEST_F(GameStateModelSavedDataTest, NewRunReadsHeroLevelAndEquippedCompanion) {
    GameController::sharedInstance()->initData();
    GameModel::setPPValue("Level", 9);
    CharacterData* companion =
        GameModel::getCharacterData(static_cast<int>(GameModel::getPPValue("Friend")));
    ASSERT_NE(companion, nullptr) << "the seed data must equip an existing companion";
    companion->setLevel(3);
    GameModel::setCharacterData(companion);

    GameStateModel* model = GameStateModel::sharedInstance();
    model->startNewRun();
    EXPECT_EQ(model->getmaxPlayerHp(), 475);
    EXPECT_EQ(model->getplayerHp(), 475);
    EXPECT_EQ(model->getmaxSkillNum(), 4);
    EXPECT_EQ(model->getskillNum(), 4);

    // "Friend" 0 means no companion: no skill uses.
    GameModel::setPPValue("Friend", 0);
    model->startNewRun();
    EXPECT_EQ(model->getskillNum(), 0);
}

}  // namespace
