// What the screen pictures wait for, read from real hub screens: a heart floating away and the
// change to the battle that follows, a tutorial alert opening and waiting for its OK, a panel.
#include <gtest/gtest.h>

#include "data/GameModel.h"
#include "desktop/app/RunWatchers.h"
#include "engine/scene/Director.h"
#include "engine/ui/Notice.h"
#include "menu/MenuScene.h"
#include "menu/StartBtn.h"
#include "menu/StartLayer.h"
#include "support/MenuFixture.h"

namespace {

using embervale::desktop::RunWatchers;
using embervale::desktop::ScreenShots;

class ScreenLookTest : public testsupport::MenuFixture {
  protected:
    static bool settled() { return RunWatchers::lookAtScreen().settled; }
    static int overlays() { return RunWatchers::lookAtScreen().overlays; }
};

TEST_F(ScreenLookTest, TheStartScreenIsNotSettledWhileAHeartIsSpentAndTheRunComesIn) {
    GameModel::setSPValue("Tutorial", 7);
    ASSERT_NE(startHub(), nullptr);
    step(1.0);
    EXPECT_TRUE(settled());
    EXPECT_EQ(overlays(), 0);
    tapNode(startButton(StartLayer::kTagMenu));
    ASSERT_EQ(GameModel::getPPValue("Heart"), 4);
    // From the press until the battle has come in, no frame looks settled: the heart floats
    // away, the scene change waits for its frame, the transition runs.
    int frames = 0;
    for (; frames < 600 && !settled(); ++frames) step(kFrame);
    EXPECT_GT(frames, 20);
    EXPECT_EQ(hub(), nullptr) << "settled again only once the run is on";
}

TEST_F(ScreenLookTest, ATutorialAlertIsAnOverlayUntilItsOkAndOpensUnsettled) {
    GameModel::setSPValue("Tutorial", 5);
    ASSERT_NE(startHub(), nullptr);
    step(1.0);
    hub()->swithLayer(kLayerStateArm);
    step(kFrame);
    EXPECT_EQ(overlays(), 1);
    EXPECT_FALSE(settled()) << "the alert is still opening";
    step(1.0);
    EXPECT_TRUE(settled());
    EXPECT_EQ(overlays(), 1);
    playArmTutorial();
    step(1.0);
    EXPECT_EQ(GameModel::getSPValue("Tutorial"), 7);
    EXPECT_EQ(overlays(), 0);
    EXPECT_TRUE(settled());

    // A notice panel waits for a tap as an alert waits for its OK; a toast does not.
    eng::Notice::show("a toast");
    EXPECT_EQ(overlays(), 0);
    eng::Notice::showPanel({"Best Distance", "1. 10"}, "Tap to close");
    EXPECT_EQ(overlays(), 1);
}

}  // namespace
