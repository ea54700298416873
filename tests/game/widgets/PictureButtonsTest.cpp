// The three picture buttons on the real pictures and fonts: the common pressed and disabled
// looks, captions, icons, and presses through a real menu in a running scene.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "battle/ScaleLabelBMFont.h"
#include "engine/base/RefPtr.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "menu/LabelOnBtn.h"
#include "menu/MenuItemImageEx.h"
#include "menu/SettingBtn.h"
#include "support/HeadlessFixture.h"
#include "widgets/WidgetTestUtil.h"

namespace {

// Parameterised cases are named by their place in the table.
const auto caseName = [](const auto& info) { return "case" + std::to_string(info.index); };

// A screen owning buttons, with the classic target and handler.
class Owner : public eng::Node {
public:
    // Has the signature of a classic menu handler, so it can be passed as &Owner::pressed. The
    // sender is kept only to compare addresses and is not retained.
    void pressed(eng::Ref* sender) {
        ++presses;
        lastSender = sender;
    }
    int presses = 0;
    eng::Ref* lastSender = nullptr;
};

// Keeps a running scene with one owner node, which is both the target of the buttons and the
// parent of the menus that place() makes.
class PictureButtonTest : public testsupport::HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        scene_ = eng::Scene::create();
        // The order matters: init() makes the node usable, autorelease() gives up the reference
        // from new, and addChild() makes the scene hold the node. From then on owner_ is only a
        // plain pointer into the scene.
        owner_ = new Owner();
        owner_->init();
        owner_->autorelease();
        scene_->addChild(owner_);
        eng::Director::getInstance()->runWithScene(scene_.get());
        frames(1);
    }
    void TearDown() override {
        // Drops the fixture's reference to the scene before the base class takes its part down, so
        // the scene is not held beyond the engine state that it uses.
        scene_ = nullptr;
        HeadlessFixture::TearDown();
    }
    /// Puts `item` in a menu of the running scene at `position`.
    void place(eng::MenuItem* item, eng::Vec2 position) {
        // A failed assertion here leaves only this helper, and the calling test goes on. Tests
        // that use the item afterwards have to assert it themselves.
        ASSERT_NE(item, nullptr);
        // With the anchor in the middle, position is the centre of the button, so a touch at the
        // same point lands on it whatever the size of the picture.
        item->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        item->setPosition(position);
        eng::Menu* menu = eng::Menu::create({item});
        // With the menu at the origin, the item's position is also its position in the scene, and
        // the tests can use the same numbers for touches.
        menu->setPosition(eng::Vec2(0, 0));
        owner_->addChild(menu);
    }

    eng::RefPtr<eng::Scene> scene_;
    Owner* owner_ = nullptr;
};

float shownWidth(const eng::Node* label) { return label->getContentSize().width * label->getScaleX(); }

// The common look: one picture per state, the pressed one at opacity 155, the disabled one
// tinted grey, and a disabled button ignores the finger.
using MakeButton = std::function<eng::MenuItemImage*(Owner*)>;

// One button class and the way to build it. make returns the common base type, so a single test
// body can serve every kind.
struct KindCase {
    // Becomes the end of the test's name, so it has to be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    MakeButton make;
};

class ButtonKindTest : public PictureButtonTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ButtonKindTest, CommonLookAndTheDisabledButtonIgnoresTouches) {
    eng::MenuItemImage* item = GetParam().make(owner_);
    ASSERT_NE(item, nullptr);
    auto* normal = dynamic_cast<eng::Sprite*>(item->getNormalImage());
    auto* selected = dynamic_cast<eng::Sprite*>(item->getSelectedImage());
    auto* disabled = dynamic_cast<eng::Sprite*>(item->getDisabledImage());
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(selected, nullptr);
    ASSERT_NE(disabled, nullptr);
    // The states share one texture, so they can differ only in opacity and tint, which the next
    // checks read from the sprites.
    EXPECT_EQ(selected->getTexture(), normal->getTexture()) << "one picture for every state";
    EXPECT_EQ(disabled->getTexture(), normal->getTexture());
    EXPECT_EQ(normal->getOpacity(), 255);
    EXPECT_EQ(selected->getOpacity(), 155);
    EXPECT_EQ(disabled->getColor(), eng::Color3B(155, 155, 155));
    EXPECT_EQ(normal->getColor(), eng::Color3B(255, 255, 255));
    EXPECT_EQ(item->getContentSize(), normal->getContentSize());

    place(item, eng::Vec2(160, 284));
    // Finger down shows the pressed picture; lifting it presses the button.
    auto* touches = eng::Director::getInstance()->getTouchDispatcher();
    // The touch is sent in two halves, unlike tap(), so that the pressed look can be checked while
    // the finger is still down.
    touches->touchBegan(eng::Vec2(160, 284));
    frames(1);
    EXPECT_TRUE(selected->isVisible());
    EXPECT_FALSE(normal->isVisible());
    touches->touchEnded(eng::Vec2(160, 284));
    frames(1);
    // The handler has run once, and only after the finger was lifted. The sender it received is
    // the button itself, so one handler can tell several buttons apart.
    EXPECT_EQ(owner_->presses, 1);
    EXPECT_EQ(owner_->lastSender, item);
    EXPECT_TRUE(normal->isVisible());

    item->setEnabled(false);
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(normal->isVisible());
    // The tap lands on the same point that worked before, so only the disabled state can explain
    // why the count stays at 1.
    tap(eng::Vec2(160, 284));
    EXPECT_EQ(owner_->presses, 1) << "a disabled button does not react";
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(selected->isVisible());

    // The count goes from 1 to 2, so the button works again and the tap made while it was disabled
    // was not kept for later.
    item->setEnabled(true);
    tap(eng::Vec2(160, 284));
    EXPECT_EQ(owner_->presses, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ButtonKindTest,
    ::testing::Values(
        KindCase{"MenuItemImageEx",
                 [](Owner* o) -> eng::MenuItemImage* {
                     return MenuItemImageEx::create("Box_CloseBtn.png", o, &Owner::pressed);
                 }},
        KindCase{"LabelOnBtn",
                 [](Owner* o) -> eng::MenuItemImage* {
                     return LabelOnBtn::create("Box_SendBtn.png", "SEND", o, &Owner::pressed);
                 }},
        KindCase{"SettingBtn",
                 [](Owner* o) -> eng::MenuItemImage* {
                     return SettingBtn::create(o, &Owner::pressed, "Sound", "Icon_Sound_On.png");
                 }},
        KindCase{"SettingBtnWithoutIcon",
                 [](Owner* o) -> eng::MenuItemImage* {
                     // A null icon is a valid argument and gives a button with a caption only.
                     return SettingBtn::create(o, &Owner::pressed, "Review", nullptr);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureButtonTest, MissingPictureFailsEveryKind) {
    // A picture that cannot be loaded makes create() return null, not a button without a look.
    // SettingBtn is not in this list because its create() takes no button picture.
    EXPECT_EQ(MenuItemImageEx::create("NoSuchButton.png", owner_, &Owner::pressed), nullptr);
    EXPECT_EQ(LabelOnBtn::create("NoSuchButton.png", "X", owner_, &Owner::pressed), nullptr);
}

TEST_F(PictureButtonTest, CallbackFormIsPressedToo) {
    int presses = 0;
    // The lambda captures the local counter by reference, so the button must not be pressed after
    // this test has returned.
    MenuItemImageEx* item = MenuItemImageEx::create("Box_CloseBtn.png", [&](eng::Ref*) { ++presses; });
    place(item, eng::Vec2(100, 100));
    tapNode(item);
    EXPECT_EQ(presses, 1);
}

// ---- LabelOnBtn ----------------------------------------------------------------------------------

TEST_F(PictureButtonTest, LabelOnBtnCentresItsCaption) {
    LabelOnBtn* button = LabelOnBtn::create("Box_SendBtn.png", "SEND", owner_, &Owner::pressed);
    ASSERT_NE(button, nullptr);
    const eng::Size size = button->getContentSize();
    ScaleLabelBMFont* caption = button->getlbl();
    ASSERT_NE(caption, nullptr);
    // getlbl() and tag 3 have to lead to the same node. In SettingBtn tag 3 is the icon and the
    // caption has tag 5, so the tags cannot be carried over from one class to the other.
    EXPECT_EQ(button->getChildByTag(3), caption);
    EXPECT_EQ(caption->getZOrder(), 1);
    EXPECT_EQ(caption->getString(), "SEND");
    EXPECT_EQ(caption->getFntFile(), "LevelUp.fnt");
    EXPECT_EQ(caption->getPosition(), eng::Vec2(0.5f * size.width, 0.5f * size.height));
    EXPECT_EQ(caption->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    // The limit follows the picture: a button 100 units wide leaves 90 for the caption, 5 on each
    // side.
    EXPECT_FLOAT_EQ(caption->getLimitWidth(), 0.9f * size.width);
    EXPECT_FLOAT_EQ(caption->getScaleX(), 1.0f) << "a short caption keeps its size";
}

TEST_F(PictureButtonTest, LabelOnBtnSqueezesALongCaptionToNineTenthsOfTheButton) {
    LabelOnBtn* button =
        LabelOnBtn::create("Box_SendBtn.png", "A CAPTION FAR TOO LONG FOR THIS BUTTON", owner_, &Owner::pressed);
    ASSERT_NE(button, nullptr);
    ScaleLabelBMFont* caption = button->getlbl();
    ASSERT_NE(caption, nullptr);
    // Makes sure that the caption is really too wide at scale 1. Otherwise a wider button picture
    // would leave nothing to squeeze.
    ASSERT_GT(caption->getContentSize().width, 0.9f * button->getContentSize().width);
    EXPECT_NEAR(shownWidth(caption), 0.9f * button->getContentSize().width, 0.01f);
    EXPECT_FLOAT_EQ(caption->getScaleY(), 1.0f);
}

// ---- SettingBtn ----------------------------------------------------------------------------------

struct IconCase {
    float iconWidth;  // design units
    float scale;
};

class SettingBtnIconTest : public PictureButtonTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(SettingBtnIconTest, WideIconsAreScaledDownToFiftyUnits) {
    const IconCase& c = GetParam();
    // Pictures are in pixels at the content scale of 2.
    const std::string icon = dataDir() + "icon.png";
    // Writes a picture of the wanted width for each case, so the test does not depend on the sizes
    // of the game's icons. 100 design units need 200 pixels.
    widgettest::writePng(icon, static_cast<int>(2 * c.iconWidth), 40,
                         [](int, int) { return eng::Color4B(0, 200, 255, 255); });
    SettingBtn* button = SettingBtn::create(owner_, &Owner::pressed, "Ranking", icon.c_str());
    ASSERT_NE(button, nullptr);
    const eng::Size size = button->getContentSize();
    auto* iconSprite = dynamic_cast<eng::Sprite*>(button->getChildByTag(3));
    ASSERT_NE(iconSprite, nullptr);
    // Checks the conversion from pixels first. If the content scale were not 2, the expected scale
    // below would be wrong for that reason alone.
    EXPECT_FLOAT_EQ(iconSprite->getContentSize().width, c.iconWidth);
    EXPECT_FLOAT_EQ(iconSprite->getScaleX(), c.scale);
    // Both directions shrink together, so an icon keeps its proportions, unlike a caption, which
    // gives way only in width.
    EXPECT_FLOAT_EQ(iconSprite->getScaleY(), c.scale);
    EXPECT_EQ(iconSprite->getPosition(), eng::Vec2(30, 0.5f * size.height));
    EXPECT_EQ(iconSprite->getZOrder(), 1);

    auto* caption = dynamic_cast<ScaleLabelBMFont*>(button->getChildByTag(5));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), "Ranking");
    EXPECT_EQ(caption->getAnchorPoint(), eng::Vec2(0, 0.5f));
    EXPECT_EQ(caption->getAlignment(), eng::TextAlignment::Left);
    // With an icon the caption starts at a quarter of the button's width. The icon stays at the
    // fixed x of 30, so on a wider button the gap between them grows.
    EXPECT_EQ(caption->getPosition(), eng::Vec2(0.25f * size.width, 0.5f * size.height));
    EXPECT_EQ(caption->getZOrder(), 1);
}

INSTANTIATE_TEST_SUITE_P(Widths, SettingBtnIconTest,
                         ::testing::Values(IconCase{100, 0.5f}, IconCase{40, 1.0f}, IconCase{50, 1.0f},
                                           IconCase{200, 0.25f}), caseName);

TEST_F(PictureButtonTest, SettingBtnWithoutIconCentresItsCaption) {
    SettingBtn* button = SettingBtn::create(owner_, &Owner::pressed, "Support", nullptr);
    ASSERT_NE(button, nullptr);
    // The button picture is fixed inside the class, so it is recognised here by its size.
    EXPECT_EQ(button->getNormalImage()->getContentSize(), eng::Sprite::create("Box_MessageBtn.png")->getContentSize());
    const eng::Size size = button->getContentSize();
    EXPECT_EQ(button->getChildByTag(3), nullptr) << "no icon";
    auto* caption = dynamic_cast<ScaleLabelBMFont*>(button->getChildByTag(5));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getFntFile(), "LevelUp.fnt");
    EXPECT_EQ(caption->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(caption->getAlignment(), eng::TextAlignment::Center);
    EXPECT_EQ(caption->getPosition(), eng::Vec2(0.5f * size.width, 0.5f * size.height));
    // Centred on the button: its box's middle is the button's middle.
    const eng::Rect box = caption->getBoundingBox();
    EXPECT_NEAR(box.origin.x + 0.5f * box.size.width, 0.5f * size.width, 1e-3f);
    EXPECT_NEAR(box.origin.y + 0.5f * box.size.height, 0.5f * size.height, 1e-3f);
}

// The limit here is a fixed 250 units, not a share of the button as in LabelOnBtn.
TEST_F(PictureButtonTest, SettingBtnCaptionShrinksToTwoHundredFiftyUnits) {
    SettingBtn* button =
        SettingBtn::create(owner_, &Owner::pressed, "THIS CAPTION IS MUCH WIDER THAN THE BUTTON ITSELF", nullptr);
    ASSERT_NE(button, nullptr);
    auto* caption = dynamic_cast<ScaleLabelBMFont*>(button->getChildByTag(5));
    ASSERT_NE(caption, nullptr);
    ASSERT_GT(caption->getContentSize().width, 250.0f);
    EXPECT_NEAR(shownWidth(caption), 250.0f, 0.01f);
}

// A missing icon picture is treated like no icon at all: the button is still created, tag 3 stays
// unused and the caption moves to the middle, so no empty place is left for the icon.
TEST_F(PictureButtonTest, SettingBtnWithAMissingIconPictureCentresItsCaption) {
    SettingBtn* button = SettingBtn::create(owner_, &Owner::pressed, "Support", "NoSuchIcon.png");
    ASSERT_NE(button, nullptr) << "the button itself is still made";
    EXPECT_EQ(button->getChildByTag(3), nullptr);
    auto* caption = button->getChildByTag(5);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
}

}  // namespace
