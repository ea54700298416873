// The autoplay bot on the hub between runs, on the real seeded database: it plays the weapon
// tab's tutorial, spends its gold on the equipped weapon, equips a stronger weapon once the
// hero's level allows, and then starts the next run from the stage tab.
#include <gtest/gtest.h>

#include "app/GameController.h"
#include "data/GameModel.h"
#include "desktop/app/AutoplayArmShopper.h"
#include "menu/ArmLayer.h"
#include "menu/MenuScene.h"
#include "support/MenuFixture.h"

namespace {

using embervale::desktop::AutoplayArmShopper;

class AutoplayArmShopperTest : public testsupport::MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        GameModel::setSPValue("Tutorial", 7);
    }
    static void own(int id, int level, int stock) {
        ArmData* row = GameModel::getArmData(id);
        ASSERT_NE(row, nullptr);
        row->setLevel(level);
        row->setStock(stock);
        GameModel::setArmData(row);
    }
    static int64_t nextPrice(int id) {
        ArmData* row = GameModel::getArmData(id);
        ArmMaster* master = GameModel::getArmMaster(id);
        return GameController::sharedInstance()->armNextLevelGold(row->getLevel(),
                                                                  master->getDefaultGold());
    }
};

TEST_F(AutoplayArmShopperTest, TheBotLevelsTheEquippedWeaponWhileTheGoldLastsThenStarts) {
    GameModel::setPPValue("Gold", 400);
    ASSERT_NE(startHub(), nullptr);
    EXPECT_TRUE(AutoplayArmShopper::worthShopping());
    playHubWithBot(30);
    // 10 + 26 + 46 + 69 + 95 + 122 = 368 gold for six levels; the seventh costs 152.
    EXPECT_EQ(GameModel::getArmData(1)->getLevel(), 6);
    EXPECT_EQ(GameModel::getPPValue("Gold"), 400 - 368);
    EXPECT_LT(GameModel::getPPValue("Gold"), nextPrice(1));
    EXPECT_FALSE(AutoplayArmShopper::worthShopping());
    EXPECT_EQ(GameModel::getPPValue("Heart"), 4) << "then the bot started the next run";
}

TEST_F(AutoplayArmShopperTest, TheBotEquipsAStrongerWeaponOnlyWhenTheLevelAllowsIt) {
    struct Case {
        int64_t level;  // the Battle Axe (weapon 9) needs level 12 as shown
        int armAfter;
    };
    for (const Case c : {Case{10, 1}, Case{11, 9}}) {
        SCOPED_TRACE(c.level);
        GameModel::setPPValue("Arm", 1);
        GameModel::setPPValue("Heart", 5);
        GameModel::setSPValue("RecoverTime", 0);
        GameModel::setPPValue("Gold", 0);
        GameModel::setPPValue("Level", c.level);
        own(9, 5, 1);  // at Lv6 far stronger than the Lv1 sword
        ASSERT_NE(startHub(), nullptr);
        playHubWithBot(30);
        EXPECT_EQ(GameModel::getPPValue("Arm"), c.armAfter);
        EXPECT_EQ(GameModel::getPPValue("Heart"), 4);
    }
}

TEST_F(AutoplayArmShopperTest, TheBotPlaysTheWeaponTabsTutorialToItsEnd) {
    GameModel::setSPValue("Tutorial", 3);
    GameModel::setPPValue("Gold", 0);
    ASSERT_NE(startHub(), nullptr);
    ASSERT_NE(armLayer(), nullptr);
    playHubWithBot(40);
    EXPECT_EQ(GameModel::getSPValue("Tutorial"), 7);
    EXPECT_EQ(GameModel::getArmData(1)->getComposite(), 1);
    // The gift of 10 jewels on top of the 5 seeded; the bot spends them on the hub afterwards.
    bool gifted = false;
    for (const auto& e : eventsNamed("param"))
        gifted |= e.value("name", "") == "Jewel" && e.value("value", -1) == 15;
    EXPECT_TRUE(gifted);
    EXPECT_EQ(GameModel::getPPValue("Heart"), 4);
}

}  // namespace
