// The autoplay bot on a hub whose purchases cannot be saved (the disk is full): each shopper
// tries once, gives the purchase up, and the bot starts the next run instead of pressing the
// same button for ever.
#include <gtest/gtest.h>

#include "data/ArmData.h"
#include "data/GameModel.h"
#include "data/TarnDatabase.h"
#include "data/TestWriteFaults.h"
#include "desktop/app/AutoplayBot.h"
#include "desktop/app/InputScript.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "support/MenuFixture.h"

namespace {

struct Shopping {
    const char* what;
    int64_t gold;
    int64_t jewels;
};

void PrintTo(const Shopping& s, std::ostream* os) { *os << s.what; }

class AutoplayFullDiskTest : public testsupport::MenuFixture,
                             public ::testing::WithParamInterface<Shopping> {};

TEST_P(AutoplayFullDiskTest, APurchaseThatCannotBeSavedIsGivenUpAndTheBotStartsARun) {
    if (!TestWriteFaults::available()) GTEST_SKIP() << "this build has no write fault layer";
    GameModel::setSPValue("Tutorial", 7);
    GameModel::setPPValue("Gold", GetParam().gold);
    GameModel::setPPValue("Jewel", GetParam().jewels);
    ASSERT_NE(startHub(), nullptr);
    TarnDatabase::closeAll();  // reopened through the fault layer
    TestWriteFaults::failWritesAfter(0);
    eng::setLogLevel(eng::LogLevel::Error);
    embervale::desktop::AutoplayBot bot;
    auto* director = eng::Director::getInstance();
    bool started = false;
    for (double t = 0; t < 60 && !started; t += kFrame) {
        bot.update(director->getTotalTime() + kFrame, embervale::desktop::InputScript::deliver);
        frames(1);
        started = battle() != nullptr;
    }
    eng::setLogLevel(eng::LogLevel::Info);
    TestWriteFaults::failWritesAfter(-1);
    EXPECT_TRUE(started) << "the bot never left the hub";
    EXPECT_GE(GameModel::failedActions(), 1) << "nothing was tried";
    // One purchase given up (and the heart that starts the run), not one a second.
    EXPECT_LE(GameModel::failedActions(), 4);
    EXPECT_EQ(GameModel::getPPValue("Gold"), GetParam().gold);
    EXPECT_EQ(GameModel::getPPValue("Jewel"), GetParam().jewels);
    EXPECT_EQ(GameModel::getArmData(1)->getLevel(), 0);
}

INSTANTIATE_TEST_SUITE_P(Shoppers, AutoplayFullDiskTest,
                         ::testing::Values(Shopping{"a weapon level-up", 5000, 0},
                                           Shopping{"a companion or a draw", 0, 60}));

}  // namespace
