// The autoplay bot's jewel spending on the real seeded database: what the jewels buy first, and
// a whole hub visit that unlocks a companion, draws the gacha and levels the companion before
// the bot starts the next run.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "data/GameModel.h"
#include "desktop/app/AutoplayJewelShopper.h"
#include "menu/MenuScene.h"
#include "support/MenuFixture.h"

namespace {

using embervale::desktop::AutoplayJewelShopper;
using Kind = AutoplayJewelShopper::Purchase::Kind;

class AutoplayJewelShopperTest : public testsupport::MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        GameModel::setSPValue("Tutorial", 7);
        GameModel::setPPValue("Friend", 1);
        // Every random value 0: the gacha draws the first weapon of the table.
        scriptRandom({0});
    }
    static void setCompanion(int id, int level, int unlock) {
        CharacterData* row = GameModel::getCharacterData(id);
        ASSERT_NE(row, nullptr);
        row->setLevel(level);
        row->setUnlock(unlock);
        GameModel::setCharacterData(row);
    }
};

TEST_F(AutoplayJewelShopperTest, TheJewelsBuyACompanionFirstThenADrawThenALevel) {
    struct Case {
        int64_t jewels;
        int friendLevel;
        std::optional<Kind> kind;
        int charaId;
    };
    // The seeded companions: 2 and 3 cost 10, 4 and 5 cost 15; only companion 1 is unlocked.
    const Case cases[] = {
        {10, 0, Kind::Unlock, 2},  // the cheapest, first in the table on a tie
        {9, 0, Kind::Gacha, 0},    // no companion affordable, a draw is
        {4, 0, Kind::LevelUp, 1},  // the companion taken along, 1 jewel at level 0
        {4, 3, Kind::LevelUp, 1},  // 4 jewels at level 3
        {3, 3, std::nullopt, 0},   // one short
        {4, 4, std::nullopt, 0},   // at the cap
        {0, 0, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jewels);
        GameModel::setPPValue("Jewel", c.jewels);
        setCompanion(1, c.friendLevel, 1);
        const auto buy = AutoplayJewelShopper::choose();
        ASSERT_EQ(buy.has_value(), c.kind.has_value());
        if (!buy) continue;
        EXPECT_EQ(buy->kind, *c.kind);
        EXPECT_EQ(buy->charaId, c.charaId);
    }
}

TEST_F(AutoplayJewelShopperTest, TheBotSpendsItsJewelsOnTheHubAndThenStartsARun) {
    GameModel::setPPValue("Jewel", 16);
    GameModel::setPPValue("Gold", 0);
    const int firstArm = GameModel::getArmMasterArray()->objectAt<ArmMaster>(0)->getId();
    const int stock = GameModel::getArmData(firstArm)->getStock();
    ASSERT_NE(startHub(), nullptr);
    playHubWithBot(60);
    // 10 for the wizard, 5 for a draw, 1 for the sword woman's Lv2.
    EXPECT_EQ(GameModel::getCharacterData(2)->getUnlock(), 1);
    EXPECT_EQ(GameModel::getArmData(firstArm)->getStock(), stock + 1);
    EXPECT_EQ(GameModel::getCharacterData(1)->getLevel(), 1);
    EXPECT_EQ(GameModel::getPPValue("Jewel"), 0);
    EXPECT_EQ(GameModel::getPPValue("Friend"), 1) << "the bot keeps its companion";
    EXPECT_EQ(GameModel::getPPValue("Heart"), 4) << "then the bot started the next run";
    std::vector<int> tabs;
    for (const auto& e : eventsNamed("tab")) tabs.push_back(e.value("layerState", -1));
    EXPECT_EQ(tabs, (std::vector<int>{kLayerStateStart, kLayerStateCharacter, kLayerStateGacha,
                                      kLayerStateCharacter, kLayerStateStart}));
}

}  // namespace
