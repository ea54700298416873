// Hearts on the start button against a fixed wall clock: the recompute when the button is
// built, the countdown tick, and the spend; all on the real seeded database.
#include <gtest/gtest.h>

#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "data/GameModel.h"
#include "engine/base/Platform.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "menu/StartBtn.h"
#include "support/MenuFixture.h"

namespace {

using testsupport::MenuFixture;

class HeartTest : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        scene = eng::Scene::create();
        menu = eng::Menu::create();
        menu->setPosition(0, 0);
        scene->addChild(menu);
        eng::Director::getInstance()->runWithScene(scene);
        frames(1);
    }

    /// A new start button, as the start tab builds it.
    StartBtn* build() {
        if (button) menu->removeChild(button);
        button = StartBtn::create([](eng::Ref*) {});
        if (button) {
            button->setPosition(160, 145);
            menu->addChild(button);
        }
        return button;
    }

    static void store(int64_t hearts, int64_t recoverTime) {
        GameModel::setPPValue("Heart", hearts);
        GameModel::setSPValue("RecoverTime", recoverTime);
    }
    static int64_t hearts() { return GameModel::getPPValue("Heart"); }
    static int64_t recoverTime() { return GameModel::getSPValue("RecoverTime"); }
    static time_t now() { return eng::platform::time(); }

    /// Full hearts among the five pictures on top (the newest ones drawn at each place).
    int shownFullHearts() const {
        std::vector<int> tags;
        for (const auto& child : button->getChildren()) {
            const int tag = child->getTag();
            if (tag == StartBtn::kTagFullHeart || tag == StartBtn::kTagEmptyHeart)
                tags.push_back(tag);
        }
        int full = 0;
        for (size_t i = tags.size() >= 5 ? tags.size() - 5 : 0; i < tags.size(); ++i) {
            full += tags[i] == StartBtn::kTagFullHeart;
        }
        return full;
    }
    std::string countdown() const {
        return labelText(button->getChildByTag(StartBtn::kTagTimeLabel));
    }

    eng::Scene* scene = nullptr;
    eng::Menu* menu = nullptr;
    StartBtn* button = nullptr;
};

struct RecomputeCase {
    const char* name;
    int64_t storedHearts;
    int64_t secondsToFull;  // "RecoverTime" - now; no wait stored when `waiting` is false
    bool waiting;
    int recomputed;           // hearts the recompute finds
    bool recoverTimeCleared;  // by the recompute
    int64_t heartsAfterTick;  // "Heart" after the countdown tick that follows
    const char* countdown;
};

void PrintTo(const RecomputeCase& c, std::ostream* os) { *os << c.name; }

const RecomputeCase kRecomputeCases[] = {
    // One heart spent from full 599 s ago: one second to go.
    {"599SecondsAfterASpend", 4, 1, true, 4, false, 4, "(Next 0m 1s)"},
    // 600 s after it: the wait is over.
    {"600SecondsAfterASpend", 4, 0, true, 5, true, 5, "(Next 0m 0s)"},
    {"LongAfterTheWait", 0, -4000, true, 5, true, 5, "(Next 0m 0s)"},
    // Exactly 600 s to go counts one whole wait off four; the tick at that exact boundary
    // then brings the fourth heart back.
    {"Exactly600SecondsToGo", 3, 600, true, 3, false, 4, "(Next 0m 0s)"},
    {"JustOver600SecondsToGo", 3, 601, true, 3, false, 3, "(Next 0m 1s)"},
    // Five whole waits to go: no heart at all, never a negative count.
    {"FiveWaitsToGo", 2, 2999, true, 0, false, 0, "(Next 9m 59s)"},
    {"MoreThanFiveWaitsToGo", 2, 3001, true, 0, false, 0, "(Next 0m 1s)"},
    // Nothing recovering: the stored count stands and the countdown shows zero.
    {"FullHearts", 5, 0, false, 5, true, 5, "(Next 0m 0s)"},
    {"NoWaitStoredKeepsTheCount", 3, 0, false, 3, true, 3, "(Next 0m 0s)"},
};

class HeartRecomputeTest : public HeartTest, public ::testing::WithParamInterface<RecomputeCase> {};

TEST_P(HeartRecomputeTest, TheRecomputeAndTheTickFollowTheClock) {
    const RecomputeCase& c = GetParam();
    store(5, 0);
    ASSERT_NE(build(), nullptr);
    const int64_t stored = c.waiting ? now() + c.secondsToFull : 0;
    store(c.storedHearts, stored);
    button->setHeartNum(c.storedHearts);
    button->heartNumCal();
    EXPECT_EQ(button->getHeartNum(), c.recomputed);
    EXPECT_EQ(hearts(), c.recomputed);
    EXPECT_EQ(recoverTime(), c.recoverTimeCleared ? 0 : stored);
    button->updateTimeLbl();
    EXPECT_EQ(hearts(), c.heartsAfterTick);
    EXPECT_EQ(countdown(), c.countdown);
}

TEST_P(HeartRecomputeTest, ANewButtonShowsTheHeartsOfItsRecomputeAndFirstTick) {
    const RecomputeCase& c = GetParam();
    store(c.storedHearts, c.waiting ? now() + c.secondsToFull : 0);
    ASSERT_NE(build(), nullptr);
    EXPECT_EQ(hearts(), c.heartsAfterTick);
    EXPECT_EQ(button->getHeartNum(), c.heartsAfterTick);
    EXPECT_EQ(shownFullHearts(), c.heartsAfterTick);
    EXPECT_EQ(countdown(), c.countdown);
    const auto traced = eventsNamed("heart");
    ASSERT_FALSE(traced.empty());
    EXPECT_EQ(traced.back().value("count", -1), c.heartsAfterTick);
    EXPECT_EQ(traced.back().value("RecoverTime", int64_t{-1}), recoverTime());
    // The clock stands still: later ticks bring no heart back a second time.
    step(3);
    EXPECT_EQ(hearts(), c.heartsAfterTick);
}

INSTANTIATE_TEST_SUITE_P(Clock, HeartRecomputeTest, ::testing::ValuesIn(kRecomputeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeartTest, SpendingFromFullStartsOneWaitAndTwoMoreSpendsExtendItToTwoHearts) {
    store(5, 0);
    const time_t t0 = now();
    ASSERT_NE(build(), nullptr);
    button->consumHeart();
    EXPECT_EQ(hearts(), 4);
    EXPECT_EQ(button->getHeartNum(), 4);
    EXPECT_EQ(recoverTime(), t0 + 600);
    for (int spend = 0; spend < 2; ++spend) {
        eng::platform::advanceClock(20);
        ASSERT_NE(build(), nullptr);
        button->consumHeart();
    }
    EXPECT_EQ(hearts(), 2);
    EXPECT_EQ(recoverTime(), t0 + 1800);
    eng::platform::advanceClock(20);
    ASSERT_NE(build(), nullptr);
    EXPECT_EQ(button->getHeartNum(), 2);
    EXPECT_EQ(shownFullHearts(), 2);
    EXPECT_EQ(countdown(), "(Next 9m 0s)");
}

TEST_F(HeartTest, HeartsKeepComingBackAfterJanuary2038) {
    // A wait that ends past 2^31 seconds (19 January 2038), and one that spans that moment.
    for (time_t start : {time_t{2200000000}, time_t{2147483647 - 300}}) {
        SCOPED_TRACE(start);
        eng::platform::setFixedClock(start);
        store(5, 0);
        ASSERT_NE(build(), nullptr);
        button->consumHeart();
        EXPECT_EQ(recoverTime(), static_cast<int64_t>(start) + 600);
        eng::platform::advanceClock(599);
        ASSERT_NE(build(), nullptr);
        EXPECT_EQ(hearts(), 4);
        EXPECT_EQ(countdown(), "(Next 0m 1s)");
        eng::platform::advanceClock(1);
        ASSERT_NE(build(), nullptr);
        EXPECT_EQ(hearts(), 5);
        EXPECT_EQ(recoverTime(), 0);
    }
}

TEST_F(HeartTest, TheSpentHeartIsTheRightMostFullOneAndItFloatsAway) {
    store(3, now() + 900);
    ASSERT_NE(build(), nullptr);
    ASSERT_EQ(button->getHeartNum(), 3);
    // The newest full heart picture stands at the third place.
    eng::Node* third = nullptr;
    for (const auto& child : button->getChildren()) {
        if (child->getTag() == StartBtn::kTagFullHeart) third = child.get();
    }
    ASSERT_NE(third, nullptr);
    EXPECT_FLOAT_EQ(third->getPositionX(), 98);
    const float y = third->getPositionY();
    button->consumHeart();
    step(0.5);
    EXPECT_NEAR(third->getPositionY(), y + 10, 0.01);
    EXPECT_EQ(third->getOpacity(), 0);
    EXPECT_EQ(recoverTime(), now() + 1500);
    // The countdown stopped with the spend.
    const std::string shown = countdown();
    eng::platform::advanceClock(7);
    step(2);
    EXPECT_EQ(countdown(), shown);
}

TEST_F(HeartTest, TheCountdownTicksEverySecondAndBringsHeartsBackAtTheirMoment) {
    store(3, now() + 602);
    ASSERT_NE(build(), nullptr);
    EXPECT_EQ(countdown(), "(Next 0m 2s)");
    eng::platform::advanceClock(1);
    step(1.1);
    EXPECT_EQ(countdown(), "(Next 0m 1s)");
    EXPECT_EQ(hearts(), 3);
    eng::platform::advanceClock(1);
    step(1);
    EXPECT_EQ(countdown(), "(Next 0m 0s)");
    EXPECT_EQ(hearts(), 4);
    EXPECT_EQ(shownFullHearts(), 4);
    EXPECT_EQ(recoverTime(), now() + 600);
    eng::platform::advanceClock(1);
    step(1);
    EXPECT_EQ(countdown(), "(Next 9m 59s)");
    // The last heart: the wait ends and the countdown rests at zero.
    eng::platform::advanceClock(599);
    step(1);
    EXPECT_EQ(hearts(), 5);
    EXPECT_EQ(shownFullHearts(), 5);
    EXPECT_EQ(recoverTime(), 0);
    eng::platform::advanceClock(5);
    step(1);
    EXPECT_EQ(countdown(), "(Next 0m 0s)");
    EXPECT_EQ(hearts(), 5);
}

TEST_F(HeartTest, ATickThatMissedTheEndOfTheWaitRestoresEveryHeartInsteadOfCountingBelowZero) {
    store(4, now() + 1);
    ASSERT_NE(build(), nullptr);
    eng::platform::advanceClock(4);
    step(1.1);
    EXPECT_EQ(hearts(), 5);
    EXPECT_EQ(shownFullHearts(), 5);
    EXPECT_EQ(recoverTime(), 0);
    EXPECT_EQ(countdown(), "(Next 0m 0s)");
}

}  // namespace
