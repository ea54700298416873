// The alert dialog on a real scene: its layout for both types, the opening animation, which
// action each button runs, and how it shares touches with the screen behind it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/GameController.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/io/FileUtils.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "menu/TarnAlertView.h"
#include "support/HeadlessFixture.h"
#include "support/TestFiles.h"
#include "support/TestPictures.h"

namespace {

using eng::Vec2;

// The screen behind the alert: a touch-enabled layer that counts the touches it gets.
class CountingLayer : public eng::Layer {
  public:
    static CountingLayer* create() { return eng::createWithInit<CountingLayer>(); }
    // Returning true claims the touch. Counting in the began handler makes each tap count once,
    // however it goes on.
    bool onTouchBegan(eng::Touch*, eng::Event*) override {
        ++touches;
        return true;
    }
    // Stays 0 as long as the alert keeps the touches to itself.
    int touches = 0;
};

// Needs neither the hub nor the database: one scene holds one touch-enabled layer, and the alerts
// are opened on that layer. The pictures are solid images of known size, so positions can be
// checked as exact numbers.
class TarnAlertViewTest : public testsupport::HeadlessFixture {
  protected:
    // AlertView.png is 400 x 240 pixels: 200 x 120 units at content scale 2.
    static constexpr float kBoxW = 200, kBoxH = 120;

    void SetUp() override {
        HeadlessFixture::SetUp();
        const std::string root = dataDir() + "assets/";
        testsupport::writeSolidPng(root + "HD/AlertView.png", 400, 240, {40, 40, 120, 255});
        // 120 x 50 pixels are 60 x 25 units at content scale 2; the layout test expects the words
        // at the centre of that size.
        testsupport::writeSolidPng(root + "HD/AlertViewBtn.png", 120, 50, {200, 200, 200, 255});
        testsupport::writeBoxFont(root + "HD", "LevelUp");
        testsupport::writeSilentWav(root + "System_BtnPush.wav", 64);
        // Set once the files are written and before an alert is shown, so that its pictures, font
        // and click sound come from this directory.
        eng::FileUtils::getInstance()->setAssetRoot(root);
        // The listener holds a pointer to this fixture, so it must not outlive the test.
        eng::AudioEngine::getInstance()->setEffectListener(
            [this](const std::string& file) { effects.push_back(file); });

        scene = eng::Scene::create();
        host = CountingLayer::create();
        // Without this the layer would get no touches at all, and a count of 0 would say nothing
        // about the alert.
        host->setTouchEnabled(true);
        scene->addChild(host);
        eng::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        // The audio engine lives on after the test; a listener left behind would write into a
        // fixture that no longer exists.
        eng::AudioEngine::getInstance()->setEffectListener(nullptr);
        HeadlessFixture::TearDown();
    }

    // Opens the alert the way the game does and then looks for it among the host's children. The
    // last match wins if several are open, and the result is null if none was added.
    TarnAlertView* show(eng::FiniteTimeAction* ok, eng::FiniteTimeAction* cancel, int type,
                        const std::string& message = "Spend 5 jewels?") {
        GameController::sharedInstance()->showAlert(ok, cancel, host, message, type);
        TarnAlertView* alert = nullptr;
        for (const auto& child : host->getChildren()) {
            if (auto* a = dynamic_cast<TarnAlertView*>(child.get())) alert = a;
        }
        return alert;
    }
    // The helpers follow the tags from the alert to its picture, the picture's menu and the menu's
    // buttons. Each step uses the one before without a check, so they are for open alerts only.
    static eng::Node* picture(TarnAlertView* alert) {
        return alert->getChildByTag(TarnAlertView::kPictureTag);
    }
    static eng::Menu* menu(TarnAlertView* alert) {
        return dynamic_cast<eng::Menu*>(picture(alert)->getChildByTag(TarnAlertView::kMenuTag));
    }
    // Gives null for a button the type does not have, such as CANCEL in an alert of type 1.
    static eng::MenuItemImage* button(TarnAlertView* alert, int tag) {
        return dynamic_cast<eng::MenuItemImage*>(menu(alert)->getChildByTag(tag));
    }
    // The action keeps a reference to the number, so the variable must live until the alert has
    // run or dropped the action.
    eng::CallFunc* counter(int& count) {
        return eng::CallFunc::create([&count] { ++count; });
    }
    // Asks the host's children instead of an alert pointer, which may no longer be valid once the
    // alert has been removed.
    bool alertGone() const {
        for (const auto& child : host->getChildren()) {
            if (dynamic_cast<TarnAlertView*>(child.get())) return false;
        }
        return true;
    }

    eng::Scene* scene = nullptr;
    CountingLayer* host = nullptr;
    // Names of the played effects in order; tests that count clicks clear the list first.
    std::vector<std::string> effects;
};

struct ButtonLayout {
    int tag;
    std::string word;
    Vec2 position;  // fraction of the picture
    // Applies to the whole button, so the word on it grows with it.
    float scale;
};

TEST_F(TarnAlertViewTest, LayoutOfBothTypes) {
    struct Case {
        int type;
        std::vector<ButtonLayout> buttons;
    };
    // Type 1 has a single, slightly larger OK button in the middle. Type 0 has OK on the right and
    // CANCEL on the left, at equal distances from the edges.
    const std::vector<Case> cases = {
        {1, {{TarnAlertView::kOkButtonTag, "OK", {0.5f, 0.25f}, 1.1f}}},
        {0,
         {{TarnAlertView::kOkButtonTag, "OK", {0.75f, 0.24f}, 1.0f},
          {TarnAlertView::kCancelButtonTag, "CANCEL", {0.25f, 0.24f}, 1.0f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("alert type " + std::to_string(c.type));
        TarnAlertView* alert = show(nullptr, nullptr, c.type);
        ASSERT_NE(alert, nullptr);
        // The alert sits at the middle of the 320 x 568 screen, so its parts are placed around
        // that point.
        EXPECT_EQ(alert->getPosition(), Vec2(160, 284));
        EXPECT_EQ(alert->getZOrder(), 999);

        // The veil first (z 0), then the picture above it (z 0, tag 2).
        ASSERT_EQ(alert->getChildrenCount(), 2u);
        auto* veil = dynamic_cast<eng::LayerColor*>(alert->getChildren()[0].get());
        ASSERT_NE(veil, nullptr);
        EXPECT_EQ(veil->getZOrder(), 0);
        // Measured from the alert's position at (160, 284), the veil covers x from 0 to 320 and y
        // from -284 to 1420, so it reaches well past the screen at the top and the bottom.
        EXPECT_EQ(veil->getContentSize(), eng::Size(320, 3 * 568));
        EXPECT_EQ(veil->getPosition(), Vec2(-160, -568));
        EXPECT_EQ(veil->getColor(), eng::Color3B(0, 0, 0));
        EXPECT_EQ(veil->getOpacity(), 100);
        // Both children have z 0, so only the order in which they were added puts the picture over
        // the veil.
        eng::Node* box = alert->getChildren()[1].get();
        EXPECT_EQ(box, picture(alert));
        EXPECT_EQ(box->getZOrder(), 0);
        EXPECT_EQ(box->getContentSize(), eng::Size(kBoxW, kBoxH));

        // Found by its class, as there is no tag to ask for; the words on the buttons are deeper
        // in the tree and are not met here.
        eng::LabelBMFont* message = nullptr;
        for (const auto& child : box->getChildren()) {
            if (auto* l = dynamic_cast<eng::LabelBMFont*>(child.get())) message = l;
        }
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->getString(), "Spend 5 jewels?");
        // Anchored at the middle of its upper edge, 0.85 * 120 = 102 units up in the picture, the
        // text grows downwards when it takes more lines.
        EXPECT_EQ(message->getAnchorPoint(), Vec2(0.5f, 1.0f));
        EXPECT_EQ(message->getPosition(), Vec2(0.5f * kBoxW, 0.85f * kBoxH));
        EXPECT_FLOAT_EQ(message->getScale(), 0.9f);

        eng::Menu* buttons = menu(alert);
        ASSERT_NE(buttons, nullptr);
        EXPECT_EQ(buttons->getZOrder(), 1);
        EXPECT_EQ(buttons->getPosition(), Vec2(0, 0));
        ASSERT_EQ(buttons->getChildrenCount(), c.buttons.size());
        for (const auto& b : c.buttons) {
            SCOPED_TRACE(b.word);
            eng::MenuItemImage* item = button(alert, b.tag);
            ASSERT_NE(item, nullptr);
            // In units, OK and CANCEL of type 0 are at (150, 28.8) and (50, 28.8), the single OK
            // of type 1 at (100, 30).
            EXPECT_EQ(item->getPosition(), Vec2(b.position.x * kBoxW, b.position.y * kBoxH));
            EXPECT_FLOAT_EQ(item->getScale(), b.scale);
            EXPECT_EQ(item->getSelectedImage()->getOpacity(), 155);
            ASSERT_EQ(item->getChildrenCount(), 3u);  // normal, selected and the word
            auto* word = dynamic_cast<eng::LabelBMFont*>(item->getChildren().back().get());
            ASSERT_NE(word, nullptr);
            EXPECT_EQ(word->getString(), b.word);
            EXPECT_EQ(word->getPosition(), Vec2(30, 12.5f));  // centre of the 60 x 25 button
        }
        // The host must be empty again before the next type, so that only one alert is on it at a
        // time.
        host->removeChild(alert);
    }
}

TEST_F(TarnAlertViewTest, OpensWithThreeScaleSteps) {
    TarnAlertView* alert = show(nullptr, nullptr, 1);
    eng::Node* box = picture(alert);
    EXPECT_FLOAT_EQ(box->getScale(), 0.0f);
    // The picture grows from 0 to 1.1, shrinks to 0.9 and settles at 1, each in 0.15 seconds. The
    // whole opening takes 0.45, which is why other tests step 0.5 before they press.
    step(0.15);
    EXPECT_NEAR(box->getScale(), 1.1f, 1e-4);
    step(0.15);
    EXPECT_NEAR(box->getScale(), 0.9f, 1e-4);
    step(0.15);
    EXPECT_NEAR(box->getScale(), 1.0f, 1e-4);
    // More time must not change the size again, so the animation does not repeat.
    step(0.5);
    EXPECT_FLOAT_EQ(box->getScale(), 1.0f);
}

TEST_F(TarnAlertViewTest, EachButtonRunsOnlyItsOwnAction) {
    struct Case {
        int type;
        int pressTag;
        int expectOk, expectCancel;
    };
    for (const Case c : {Case{0, TarnAlertView::kOkButtonTag, 1, 0},
                         Case{0, TarnAlertView::kCancelButtonTag, 0, 1},
                         Case{1, TarnAlertView::kOkButtonTag, 1, 0}}) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " button " + std::to_string(c.pressTag));
        // Fresh counters in each pass, so a press in one case cannot hide a missing one in the
        // next.
        int ok = 0, cancel = 0;
        effects.clear();
        // Both actions are passed for type 1 too, although it has no cancel button; the cancel
        // counter shows that closing does not run that action either.
        TarnAlertView* alert = show(counter(ok), counter(cancel), c.type);
        step(0.5);  // opened
        tapNode(button(alert, c.pressTag));
        // Gives the alert time to run the action and to remove itself afterwards.
        frames(2);
        EXPECT_EQ(ok, c.expectOk);
        EXPECT_EQ(cancel, c.expectCancel);
        EXPECT_TRUE(alertGone());
        // Comparing the whole list makes sure that the click is played exactly once per press.
        EXPECT_EQ(effects, std::vector<std::string>{"System_BtnPush.wav"});
        EXPECT_EQ(host->touches, 0) << "the screen behind saw the press";
    }
}

TEST_F(TarnAlertViewTest, NullActionJustCloses) {
    TarnAlertView* alert = show(nullptr, nullptr, 1);
    step(0.5);
    // Without an action there is nothing to wait for, so a single frame is enough for the alert to
    // go.
    tapNode(button(alert, TarnAlertView::kOkButtonTag));
    frames(1);
    EXPECT_TRUE(alertGone());
    EXPECT_EQ(host->touches, 0);
}

TEST_F(TarnAlertViewTest, TimedActionDelaysRemovalWhileTheHiddenAlertStillSwallows) {
    int done = 0;
    // The count goes up only after a delay of one second, so the alert has to stay attached that
    // long to finish its action.
    auto* slow = eng::Sequence::create(eng::DelayTime::create(1.0f), counter(done));
    TarnAlertView* alert = show(slow, nullptr, 1);
    step(0.5);
    tapNode(button(alert, TarnAlertView::kOkButtonTag));
    // Hidden at once but not yet removed: the player sees the alert close while it goes on
    // blocking the screen behind.
    EXPECT_FALSE(alert->isVisible());
    EXPECT_FALSE(alertGone());
    tap(Vec2(20, 20));  // outside the picture, on the veil
    EXPECT_EQ(host->touches, 0);
    // A second press on the hidden button must not run the action again.
    alert->pressOkBtn();
    // 1.1 seconds outlast the delay of 1. An action started again by the second press would show
    // as a count of 2 or as an alert still there.
    step(1.1);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(alertGone());
    tap(Vec2(20, 20));
    EXPECT_EQ(host->touches, 1) << "once the alert is gone the screen gets touches again";
}

TEST_F(TarnAlertViewTest, SwallowsAtItsPriorityButAnUrgentMenuStillGetsTouches) {
    // A button of the screen behind, in a menu at the engine's menu priority (-128).
    int screenButton = 0;
    // Placed at (40, 40), the button is under the veil but clear of the picture, which covers x 60
    // to 260 and y 224 to 344.
    auto* item = eng::MenuItemImage::create("AlertViewBtn.png", "AlertViewBtn.png",
                                            [&](eng::Ref*) { ++screenButton; });
    item->setPosition(40, 40);
    auto* screenMenu = eng::Menu::create({item});
    screenMenu->setPosition(0, 0);
    host->addChild(screenMenu);

    TarnAlertView* alert = show(nullptr, nullptr, 0);
    // Lower numbers are served first. If the host is at 0, the alert is at -1 and its menu at -2,
    // so its buttons come before the alert that swallows the rest, and the host comes last.
    EXPECT_EQ(alert->getTouchPriority(), host->getTouchPriority() - 1);
    EXPECT_EQ(menu(alert)->getTouchPriority(), host->getTouchPriority() - 2);
    EXPECT_TRUE(alert->isTouchEnabled());
    step(0.5);

    EXPECT_EQ(GameController::sharedInstance()->getRunningScene(), host)
        << "an alert on the screen does not change which layer is on top";

    tap(Vec2(300, 550));  // on the veil only
    EXPECT_EQ(host->touches, 0);
    // At -128 this menu is asked before the alert, so its button reacts although the veil lies
    // over it.
    tapNode(item);
    EXPECT_EQ(screenButton, 1) << "a menu served before the alert still gets the press";
    EXPECT_FALSE(alertGone());
}

TEST_F(TarnAlertViewTest, LongMessagesWrapInsideThePicture) {
    const std::string english =
        "This is a long message that cannot fit on one line of the alert picture at all";
    std::string japanese;
    // Each character is three bytes, so a wrap that counted bytes or waited for a blank would go
    // wrong here. At 4 units each, 60 of them would be 240 units wide on one line.
    for (int i = 0; i < 60; ++i) japanese += "\xE3\x81\x82";  // あ, no blanks anywhere
    for (const std::string& text : {english, japanese}) {
        TarnAlertView* alert = show(nullptr, nullptr, 1, text);
        eng::LabelBMFont* message = nullptr;
        for (const auto& child : picture(alert)->getChildren()) {
            if (auto* l = dynamic_cast<eng::LabelBMFont*>(child.get())) message = l;
        }
        ASSERT_NE(message, nullptr);
        const eng::Size size = message->getContentSize();
        // The limit is 0.8 * 200 = 160 units, with a little room for rounding. Both texts are
        // wider than that on a single line, so they can only pass when wrapped.
        EXPECT_LE(size.width, 0.8f * kBoxW + 0.01f) << text;
        // 4 units per glyph, line height 10 units: several lines.
        EXPECT_GE(size.height, 2 * testsupport::kBoxFontLineHeight / 2.0f) << text;
        host->removeChild(alert);
    }
}

}  // namespace
