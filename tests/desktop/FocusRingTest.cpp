// The focus ring on the real hub: it reaches exactly the buttons a finger may press (the
// tutorial's one button, no disabled tab, nothing behind a modal dialog), a press by key is a
// tap at the button's centre and opens the screen that tap opens, and a resized window keeps
// mouse clicks on the buttons as drawn. Keys go in as SDL events through the event queue.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "app/GameController.h"
#include "battle/MainScene.h"
#include "data/ArmData.h"
#include "data/GameModel.h"
#include "desktop/app/DesktopControls.h"
#include "desktop/app/FocusRing.h"
#include "desktop/app/WindowHost.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "menu/ArmLayer.h"
#include "menu/MenuEx.h"
#include "menu/MenuScene.h"
#include "menu/ScrollViewEx.h"
#include "menu/StartBtn.h"
#include "menu/StartLayer.h"
#include "menu/TabBtn.h"
#include "menu/TarnAlertView.h"
#include "support/MenuFixture.h"

namespace embervale::desktop {
namespace {

class FocusRingTest : public testsupport::MenuFixture {
  protected:
    static void pushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    // Frames as the headless driver runs them: events read, key gestures played, the frame.
    void play(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
            controls_.pollEvents();
            controls_.update(eng::Director::getInstance()->getTotalTime() + kFrame);
            frames(1);
        }
    }
    static void pushPad(SDL_GameControllerButton button) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = static_cast<Uint8>(button);
        e.cbutton.state = SDL_PRESSED;
        SDL_PushEvent(&e);
        e.type = SDL_CONTROLLERBUTTONUP;
        e.cbutton.state = SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    static std::vector<eng::MenuItem*> reachable() {
        std::vector<eng::MenuItem*> items;
        for (const auto& c : FocusRing::candidates()) items.push_back(c.item.get());
        return items;
    }
    static std::string contentClass(MenuScene* hub) {
        eng::Node* content = hub ? hub->getChildByTag(MenuScene::kTagContent) : nullptr;
        return content ? typeid(*content).name() : "none";
    }
    DesktopControls controls_;
};

TEST_F(FocusRingTest, UnderTheTutorialVeilOnlyTheStartButtonCanBeReachedAndPressed) {
    GameModel::setSPValue("Tutorial", 0);
    ASSERT_NE(startHub(), nullptr);
    StartBtn* start = startButton(StartLayer::kTagTutorialMenu);
    ASSERT_NE(start, nullptr);
    eng::MenuItem* startItem = start;
    EXPECT_EQ(reachable(), std::vector<eng::MenuItem*>{startItem});
    // Every way of moving the ring stays on it; Return taps it and the battle starts.
    for (SDL_Keycode key : {SDLK_TAB, SDLK_RIGHT, SDLK_DOWN, SDLK_LEFT, SDLK_UP}) pushKey(key);
    pushKey(SDLK_TAB, KMOD_LSHIFT);
    pushKey(SDLK_e);  // no tab can be pressed: nothing
    play(0.2);
    EXPECT_EQ(controls_.ring().focused(), startItem);
    EXPECT_EQ(countEvents("tab"), 1);  // the hub's first screen only
    pushKey(SDLK_RETURN);
    play(2.5);
    EXPECT_NE(dynamic_cast<MainScene*>(GameController::sharedInstance()->getRunningScene()),
              nullptr);
}

TEST_F(FocusRingTest, APressOnATabOpensTheScreenATapOnItOpens) {
    GameModel::setSPValue("Tutorial", 7);
    MenuScene* hub = startHub();
    ASSERT_NE(hub, nullptr);
    for (int index : {kTabBtnArm, kTabBtnCharacter, kTabBtnGacha, kTabBtnSetting, kTabBtnStart}) {
        SCOPED_TRACE(index);
        tapNode(tab(index));
        step(0.2);
        const std::string byTap = contentClass(hub);
        tapNode(tab(kTabBtnStart));
        step(0.2);
        ASSERT_NE(tab(index), nullptr);
        controls_.ring().focus(tab(index));
        pushKey(SDLK_RETURN);
        play(0.2);
        EXPECT_EQ(contentClass(hub), byTap);
        EXPECT_EQ(hub->getLayerState(), index);
    }
    // Q and E step through the tabs from the current one.
    pushKey(SDLK_e);
    play(0.2);
    EXPECT_EQ(hub->getLayerState(), kTabBtnArm);
    pushKey(SDLK_e);
    play(0.2);
    EXPECT_EQ(hub->getLayerState(), kTabBtnCharacter);
    pushKey(SDLK_q);
    play(0.2);
    EXPECT_EQ(hub->getLayerState(), kTabBtnArm);
}

TEST_F(FocusRingTest, DisabledTabsAndButtonsBehindAnAlertAreOutOfReach) {
    GameModel::setSPValue("Tutorial", 7);
    MenuScene* hub = startHub();
    ASSERT_NE(hub, nullptr);
    const auto all = reachable();
    EXPECT_NE(std::find(all.begin(), all.end(), tab(kTabBtnArm)), all.end());
    hub->setBtnEnebled(false);
    const auto withoutTabs = reachable();
    for (int index : {kTabBtnStart, kTabBtnArm, kTabBtnCharacter, kTabBtnGacha, kTabBtnSetting}) {
        EXPECT_EQ(std::find(withoutTabs.begin(), withoutTabs.end(), tab(index)), withoutTabs.end());
    }
    hub->setBtnEnebled(true);
}

TEST_F(FocusRingTest, WhileTheWeaponTutorialsAlertShowsOnlyItsButtonIsReached) {
    // Back from the first battle: the hub opens the weapon tab and its tutorial alert.
    GameModel::setSPValue("Tutorial", 3);
    MenuScene* hub = startHub();
    ASSERT_NE(hub, nullptr);
    step(1.0);
    TarnAlertView* alert = openAlert(hub->getChildByTag(MenuScene::kTagContent));
    ASSERT_NE(alert, nullptr);
    const auto inAlert = [&](eng::Node* n) {
        for (; n; n = n->getParent()) {
            if (n == alert) return true;
        }
        return false;
    };
    const auto offered = FocusRing::candidates();
    ASSERT_FALSE(offered.empty());
    for (const auto& c : offered) {
        EXPECT_TRUE(inAlert(c.item.get()));
        // A real touch there goes to the same menu.
        EXPECT_EQ(eng::Director::getInstance()->getTouchDispatcher()->targetAt(c.centre()), c.menu);
    }
    // Return presses OK; then the tutorial's free level-up is within reach, no tab is.
    const double jewelsBefore = static_cast<double>(GameModel::getSPValue("Tutorial"));
    pushKey(SDLK_RETURN);
    play(1.0);
    EXPECT_EQ(openAlert(hub->getChildByTag(MenuScene::kTagContent)), nullptr);
    const auto after = reachable();
    EXPECT_FALSE(after.empty());
    for (int index : {kTabBtnStart, kTabBtnArm, kTabBtnCharacter, kTabBtnGacha, kTabBtnSetting}) {
        EXPECT_EQ(std::find(after.begin(), after.end(), tab(index)), after.end()) << index;
    }
    EXPECT_EQ(GameModel::getSPValue("Tutorial"), jewelsBefore);
}

TEST_F(FocusRingTest, ADialogThatOpensTakesTheFocusAndKeepsItFromButtonsAppearingBelow) {
    GameModel::setSPValue("Tutorial", 7);
    MenuScene* hub = startHub();
    ASSERT_NE(hub, nullptr);
    pushKey(SDLK_TAB);  // the ring shows
    play(0.2);
    controls_.ring().focus(tab(kTabBtnGacha));
    auto* content = dynamic_cast<eng::Layer*>(hub->getChildByTag(MenuScene::kTagContent));
    ASSERT_NE(content, nullptr);
    GameController::sharedInstance()->showAlert(nullptr, nullptr, content, "Sure?", 0);
    play(0.5);
    TarnAlertView* alert = openAlert(content);
    ASSERT_NE(alert, nullptr);
    eng::MenuItem* focused = controls_.ring().focused();
    ASSERT_NE(focused, nullptr);
    bool onAlert = false;
    for (eng::Node* n = focused; n; n = n->getParent()) onAlert = onAlert || n == alert;
    EXPECT_TRUE(onAlert) << "the ring stayed behind the dialog";
    // A tab switched on again under the dialog does not pull the ring down to it.
    hub->setBtnEnebled(false);
    play(0.1);
    hub->setBtnEnebled(true);
    play(0.1);
    EXPECT_EQ(controls_.ring().focused(), focused);
    pushKey(SDLK_RETURN);
    play(0.5);
    EXPECT_EQ(openAlert(content), nullptr);
    EXPECT_EQ(hub->getLayerState(), kTabBtnStart);  // the gacha tab was not pressed
}

TEST_F(FocusRingTest, MovingPastTheLastVisibleWeaponScrollsTheListToTheNext) {
    GameModel::setSPValue("Tutorial", 7);
    for (const auto& object : *GameModel::getArmDataArray()) {
        auto* row = dynamic_cast<ArmData*>(object.get());
        ASSERT_NE(row, nullptr);
        row->setStock(1);
        GameModel::setArmData(row);
    }
    MenuScene* hub = startHub();
    ASSERT_NE(hub, nullptr);
    tapNode(tab(kTabBtnArm));
    step(0.5);
    auto* arms = dynamic_cast<ArmLayer*>(hub->getChildByTag(MenuScene::kTagContent));
    ASSERT_NE(arms, nullptr);
    auto* view = dynamic_cast<ScrollViewEx*>(arms->getChildByTag(ArmLayer::kTagScrollView));
    ASSERT_NE(view, nullptr);
    ASSERT_GT(view->getContentSize().height, view->getViewSize().height + 60)
        << "every weapon fits: nothing to scroll";
    const auto icons = view->getMenu()->getChildren();
    ASSERT_EQ(icons.size(), GameModel::getArmDataArray()->count());
    auto* first = dynamic_cast<eng::MenuItem*>(icons.front().get());
    auto* last = dynamic_cast<eng::MenuItem*>(icons.back().get());
    const auto within = [](eng::MenuItem* item) {
        for (const auto& c : FocusRing::candidates()) {
            if (c.item.get() == item) return true;
        }
        return false;
    };
    ASSERT_TRUE(within(first));
    ASSERT_FALSE(within(last)) << "the last weapon is already in view";
    const float offsetBefore = view->getContentOffset().y;
    pushKey(SDLK_TAB);
    play(0.1);
    controls_.ring().focus(first);
    // Six rows below the first: each Down goes one row, scrolling when the next is out of view.
    const int rows = static_cast<int>((icons.size() + 3) / 4);
    for (int i = 1; i < rows; ++i) pushKey(SDLK_DOWN);
    play(0.3);
    EXPECT_GT(view->getContentOffset().y, offsetBefore);
    eng::MenuItem* reached = controls_.ring().focused();
    ASSERT_NE(reached, nullptr);
    EXPECT_TRUE(within(reached));
    EXPECT_NEAR(reached->getPositionY(), last->getPositionY(), 1.0f) << "not on the last row";
    // At the list's end the ring leaves it for the buttons below.
    pushKey(SDLK_DOWN);
    play(0.1);
    ASSERT_NE(controls_.ring().focused(), nullptr);
    EXPECT_NE(controls_.ring().focused()->getParent(), view->getMenu());
    EXPECT_TRUE(within(controls_.ring().focused()));
}

TEST_F(FocusRingTest, ThePadWorksTheMenusAsTheKeysDo) {
    GameModel::setSPValue("Tutorial", 7);
    MenuScene* hub = startHub();
    ASSERT_NE(hub, nullptr);
    // The shoulder buttons step through the tabs.
    pushPad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    play(0.3);
    EXPECT_EQ(hub->getLayerState(), kTabBtnArm);
    pushPad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    play(0.3);
    EXPECT_EQ(hub->getLayerState(), kTabBtnCharacter);
    pushPad(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    play(0.3);
    EXPECT_EQ(hub->getLayerState(), kTabBtnArm);
    // The d-pad moves the ring onto the gacha tab (right along the tab bar), A presses it.
    controls_.ring().focus(tab(kTabBtnCharacter));
    pushPad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    play(0.1);
    EXPECT_EQ(controls_.ring().focused(), tab(kTabBtnGacha));
    pushPad(SDL_CONTROLLER_BUTTON_A);
    play(0.3);
    EXPECT_EQ(hub->getLayerState(), kTabBtnGacha);
    // (B as the back key: KeyboardPlayTest, on the real program with its quit prompt.)
}

TEST(LetterboxTest, TheDesignAreaKeepsItsShapeAtTheLargestScaleThatFits) {
    struct Case {
        int w, h;
        eng::Renderer::Letterbox expected;
    };
    for (const Case& c : {Case{640, 1136, {0, 0, 640, 1136, 2}},
                          Case{1000, 1136, {180, 0, 640, 1136, 2}},  // wider: bars left and right
                          Case{640, 1500, {0, 182, 640, 1136, 2}},   // taller: bars above and below
                          Case{480, 852, {0, 0, 480, 852, 1.5f}},    // a fractional scale
                          Case{1920, 1080, {656, 0, 608, 1080, 1080.0f / 568}}}) {
        const auto box = eng::Renderer::letterbox(c.w, c.h);
        EXPECT_EQ(box.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(box.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(box.width, c.expected.width) << c.w << "x" << c.h;
        EXPECT_EQ(box.height, c.expected.height) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(box.scale, c.expected.scale) << c.w << "x" << c.h;
    }
}

TEST_F(FocusRingTest, AfterAResizeAClickOnATabAsDrawnStillPressesIt) {
    GameModel::setSPValue("Tutorial", 7);
    MenuScene* hub = startHub();
    ASSERT_NE(hub, nullptr);
    Options options;
    WindowHost host(options);
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 1000;
    resize.window.data2 = 700;
    host.handleEvent(resize);
    // Where the renderer draws the ARMS tab's centre in that window.
    const auto box = eng::Renderer::letterbox(1000, 700);
    const eng::Rect tabBox = eng::worldBounds(tab(kTabBtnArm)->getNodeToWorldTransform(),
                                              tab(kTabBtnArm)->getContentSize());
    const int x = box.x + static_cast<int>(tabBox.getMidX() * box.scale);
    const int y = box.y + static_cast<int>((568 - tabBox.getMidY()) * box.scale);
    auto click = [&](int px, int py) {
        SDL_Event e{};
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = px;
        e.button.y = py;
        e.type = SDL_MOUSEBUTTONDOWN;
        host.handleEvent(e);
        frames(1);
        e.type = SDL_MOUSEBUTTONUP;
        host.handleEvent(e);
        step(0.2);
    };
    // A click on the bar beside the picture touches nothing.
    click(box.x / 2, y);
    EXPECT_EQ(hub->getLayerState(), kTabBtnStart);
    click(x, y);
    EXPECT_EQ(hub->getLayerState(), kTabBtnArm);
}

}  // namespace
}  // namespace embervale::desktop
