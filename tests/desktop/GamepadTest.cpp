// A gamepad plugged in while the game runs, through SDL's GameController API: a virtual pad is
// attached, its d-pad and A button are pressed as a real pad's would be, SDL turns them into
// controller events, and the hero moves one column and the companion's skill fires. Pulling
// the pad out while a direction is held stops the repeat.
#include <SDL.h>
#include <gtest/gtest.h>

#include "battle/MainScene.h"
#include "battle/Player.h"
#include "desktop/app/DesktopControls.h"
#include "engine/scene/Director.h"
#include "support/BattleFixture.h"

namespace embervale::desktop {
namespace {

class GamepadTest : public testsupport::BattleFixture {
  protected:
    void SetUp() override {
        BattleFixture::SetUp();
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        padsStarted_ = true;
    }
    void TearDown() override {
        controls_.reset();
        if (padsStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        BattleFixture::TearDown();
    }
    // Frames as the window runs them: SDL's events read, key gestures played, the frame.
    void play(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
            controls_->pollEvents();
            controls_->update(eng::Director::getInstance()->getTotalTime() + kFrame);
            frames(1);
        }
    }
    static void setButton(SDL_Joystick* pad, SDL_GameControllerButton button, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(pad, button, down ? SDL_PRESSED : SDL_RELEASED), 0)
            << SDL_GetError();
    }
    std::unique_ptr<DesktopControls> controls_ = std::make_unique<DesktopControls>();
    bool padsStarted_ = false;
};

TEST_F(GamepadTest, APadPluggedInMidRunSteersAndFiresAndLetsGoWhenPulledOut) {
    MainScene* scene = startBattle(0, false);
    ASSERT_NE(scene, nullptr);
    clearField();
    play(0.5);
    EXPECT_EQ(countEvents("input"), 0);

    const int device = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(device));
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
    play(0.2);  // the "added" event opens it
    SDL_Joystick* pad = SDL_JoystickFromInstanceID(id);
    ASSERT_NE(pad, nullptr) << "the controls did not open the pad that arrived";

    setButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    play(0.1);
    setButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    play(0.5);
    auto moves = eventsNamed("input");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].value("source", ""), "pad");
    EXPECT_NEAR(scene->getplayer()->getPositionX(), 204, 0.5);

    setButton(pad, SDL_CONTROLLER_BUTTON_A, true);
    play(0.1);
    setButton(pad, SDL_CONTROLLER_BUTTON_A, false);
    play(0.5);
    EXPECT_EQ(countEvents("skill"), 1);

    // Left held, then the pad is pulled out: one move, perhaps a repeat, and then no more.
    setButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    play(0.1);
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
    play(0.2);
    const int afterPull = countEvents("input");
    EXPECT_GE(afterPull, 3);
    play(1.5);
    EXPECT_EQ(countEvents("input"), afterPull);
    EXPECT_NEAR(scene->getplayer()->getPositionX(), 160, 0.5);
}

}  // namespace
}  // namespace embervale::desktop
