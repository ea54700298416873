// A demo scene through the real headless run: sprites, a label in English and one in Japanese
// and a menu, written by --screenshot; the PNG shows each of them where they were put.
#include <SDL_image.h>

#include "RenderTestUtil.h"
#include "desktop/app/AppStart.h"
#include "desktop/app/HeadlessDriver.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"

namespace rendertest {
namespace {

// Runs a complete headless session and judges it by the screenshot it leaves behind. The test
// registers a function that builds the scene, writes a script with one tap, and calls runHeadless,
// which runs both and saves the PNG. Positions are in design units with y pointing up, and
// designPixel maps them onto the picture. Because the start scene function refers to the test's
// local variables, TearDown unregisters it before resetting the Director.
class DemoSceneTest : public RenderTest {
protected:
    void TearDown() override {
        embervale::desktop::setStartScene(nullptr);
        eng::Director::getInstance()->reset();
        RenderTest::TearDown();
    }
};

TEST_F(DemoSceneTest, HeadlessScreenshotShowsSpritesLabelsAndMenu) {
    writePng(asset("HD/q.png"), 88, 88, [](int x, int y) { return quarters(x, y, 88, 88); });
    writePng(asset("HD/button.png"), 120, 60, [](int, int) { return eng::Color4B(250, 200, 0, 255); });
    writePng(asset("HD/tiny.png"), 64, 16, [](int, int) { return kWhite; });
    writeText(asset("HD/tiny.fnt"), kTinyFont);
    renderer_.reset();  // the run makes its own
    bool tapped = false;
    // Only stored here; it runs inside runHeadless, while the captured locals are still alive.
    embervale::desktop::setStartScene([&] {
        auto* scene = eng::Scene::create();
        scene->addChild(eng::LayerColor::create({20, 20, 60, 255}));
        auto* left = eng::Sprite::create("q.png");
        left->setPosition({60, 450});
        scene->addChild(left);
        auto* mirrored = eng::Sprite::create("q.png");
        mirrored->setPosition({260, 450});
        // Flips the picture about its centre, so the top right quarter of the source appears at
        // the top left.
        mirrored->setScaleX(-1);
        scene->addChild(mirrored);
        auto* english = eng::LabelBMFont::create("AB", "tiny.fnt");
        english->setPosition({160, 300});
        english->setScale(4);
        scene->addChild(english);
        auto* japanese = eng::LabelBMFont::create("あい", "tiny.fnt");
        japanese->setPosition({160, 220});
        japanese->setScale(4);
        scene->addChild(japanese);
        auto* item = eng::MenuItemSprite::create(eng::Sprite::create("button.png"),
                                                 eng::Sprite::create("button.png"), nullptr,
                                                 [&](eng::Ref*) { tapped = true; });
        // An ASSERT inside a lambda leaves only the lambda. No scene would be started then, and
        // the checks after the run would report the failure.
        ASSERT_NE(item, nullptr);
        item->setPosition({160, 100});
        auto* menu = eng::Menu::create({item});
        // With the menu at the origin, the item's position is also its place in the scene, which
        // the tap and the pixel check rely on.
        menu->setPosition({0, 0});
        scene->addChild(menu);
        eng::Director::getInstance()->runWithScene(scene);
    });
    std::string script = asset("tap.txt");
    // Aims at the middle of the button, whose 120 x 60 pixels are 60 x 30 units: x 130..190, y
    // 85..115.
    writeText(script, "0.2 tap 160 100\n");
    embervale::desktop::Options o;
    o.headless = true;
    o.seconds = 0.5;
    o.script = script;
    o.screenshot = asset("demo.png");
    ASSERT_EQ(embervale::desktop::runHeadless(o), 0);
    EXPECT_TRUE(tapped) << "the scripted tap reached the menu";

    SDL_Surface* loaded = IMG_Load(o.screenshot.c_str());
    ASSERT_NE(loaded, nullptr);
    // Converts to one known pixel layout, since the decoder may return the PNG in another.
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    const eng::Color4B background{20, 20, 60, 255};
    // The sprite is 44 units wide about (60, 450), so it covers x 38..82 and y 428..472; this
    // point lies up and left of its centre.
    EXPECT_TRUE(near(designPixel(shot, 50, 460), kRed));       // sprite, top left quarter
    EXPECT_TRUE(near(designPixel(shot, 70, 440), kWhite));     // bottom right
    EXPECT_TRUE(near(designPixel(shot, 250, 460), kGreen));    // mirrored sprite
    EXPECT_TRUE(near(designPixel(shot, 150, 300), kWhite));    // 'A' (label 10 x 8, scaled 4)
    // The label spans x 140..180. 'A' ends at 158 and 'B' begins at 162, so 160 falls into the
    // gap.
    EXPECT_TRUE(near(designPixel(shot, 160, 300), background));  // between the letters
    EXPECT_TRUE(near(designPixel(shot, 150, 220), kWhite));    // 'あ' (12 x 6 units, scaled 4)
    // Two kana of 6 units scaled by 4 cover x 136..184, and the second one starts at 160.
    EXPECT_TRUE(near(designPixel(shot, 172, 220), kWhite));    // 'い'
    EXPECT_TRUE(near(designPixel(shot, 160, 100), {250, 200, 0, 255}));  // the menu item
    // Above the button's top edge at 115 and below both labels, so nothing but the layer shows.
    EXPECT_TRUE(near(designPixel(shot, 160, 160), background));
    SDL_FreeSurface(shot);
    SDL_FreeSurface(loaded);
}

}  // namespace
}  // namespace rendertest
