// Picture menu items from real picture files: pictures per state, the looks a screen gives
// them, missing pictures, and a press through a menu.
#include <gtest/gtest.h>

#include <vector>

#include "WidgetTestUtil.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace eng;

class MenuItemImageTest : public testsupport::HeadlessFixture {
  protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        std::string assets = dataDir() + "assets";
        FileUtils::getInstance()->setAssetRoot(assets);
        // HD pictures: 88 x 60 pixels are 44 x 30 units.
        widgettest::writePng(assets + "/HD/Btn.png", 88, 60,
                             [](int, int) { return Color4B(200, 50, 50, 255); });
        widgettest::writePng(assets + "/HD/Btn_On.png", 88, 60,
                             [](int, int) { return Color4B(50, 200, 50, 255); });
    }
    void TearDown() override {
        HeadlessFixture::TearDown();
        TextureCache::getInstance()->removeAllTextures();
    }
};

TEST_F(MenuItemImageTest, PicturesComeFromFilesAndTheItemTakesTheNormalSize) {
    MenuItemImage* item = MenuItemImage::create("Btn.png", "Btn_On.png", "Btn.png");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(44, 30));
    EXPECT_EQ(item->getAnchorPoint(), Vec2(0.5f, 0.5f));
    ASSERT_NE(dynamic_cast<Sprite*>(item->getSelectedImage()), nullptr);
    // The looks a screen gives: selected at opacity 155, disabled tinted grey.
    item->getSelectedImage()->setOpacity(155);
    item->getDisabledImage()->setColor(Color3B(155, 155, 155));
    item->setEnabled(false);
    EXPECT_TRUE(item->getDisabledImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    item->setEnabled(true);
    item->selected();
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_EQ(item->getSelectedImage()->getOpacity(), 155);
    // Setting the item's opacity sets every picture's (a fading button fades whole).
    item->setOpacity(0);
    for (Node* p : {item->getNormalImage(), item->getSelectedImage(), item->getDisabledImage()}) {
        EXPECT_EQ(p->getOpacity(), 0);
    }
}

TEST_F(MenuItemImageTest, MissingPicturesGiveNull) {
    EXPECT_EQ(MenuItemImage::create("NoSuch.png", "Btn_On.png"), nullptr);
    EXPECT_EQ(MenuItemImage::create("Btn.png", "NoSuch.png"), nullptr);
    EXPECT_EQ(MenuItemImage::create("Btn.png", "Btn_On.png", "NoSuch.png"), nullptr);
    MenuItemImage* plain = MenuItemImage::create("Btn.png", "");
    ASSERT_NE(plain, nullptr);  // an empty name means no such picture, not a missing one
    EXPECT_EQ(plain->getSelectedImage(), nullptr);
    EXPECT_EQ(plain->getDisabledImage(), nullptr);
}

struct Screen : Ref {
    void pressBtn(Ref* sender) { pressed.push_back(sender); }
    std::vector<Ref*> pressed;
};

// A screen's own button type, initialised the way screens write theirs.
class PauseButton : public MenuItemImage {
  public:
    static PauseButton* create(Screen* target) {
        PauseButton* b = new PauseButton();
        if (!b->initWithNormalImage("Btn.png", "Btn.png", "Btn.png", target, &Screen::pressBtn)) {
            b->release();
            return nullptr;
        }
        b->autorelease();
        return b;
    }
};

TEST_F(MenuItemImageTest, SubclassWithTargetAndHandlerIsPressedThroughAMenu) {
    RefPtr<Screen> screen(new Screen());
    screen->release();
    PauseButton* button = PauseButton::create(screen.get());
    ASSERT_NE(button, nullptr);
    Scene* scene = Scene::create();
    Menu* menu = Menu::create({button});
    menu->setPosition(Vec2(0, 0));
    button->setPosition(Vec2(300, 548));
    scene->addChild(menu);
    Director::getInstance()->runWithScene(scene);
    tap(Vec2(300 - 21, 548 + 14));
    ASSERT_EQ(screen->pressed.size(), 1u);
    EXPECT_EQ(screen->pressed[0], button);
}

}  // namespace
