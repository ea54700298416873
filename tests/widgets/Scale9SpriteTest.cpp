// The nine-slice picture on real pixels: corners keep their size, edges and centre stretch.
#include <gtest/gtest.h>

#include "WidgetTestUtil.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Scale9Sprite.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace eng;

// One plain colour for each kind of slice, so a single pixel tells which slice was drawn there.
constexpr Color4B kCorner(255, 0, 0, 255), kEdge(0, 255, 0, 255), kCentre(0, 0, 255, 255);

class Scale9SpriteTest : public testsupport::HeadlessFixture {
  protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        FileUtils::getInstance()->setAssetRoot(dataDir() + "assets");
        // 30 x 30 pixels = 15 x 15 units: thirds of 5 units; corners red, edges green, centre blue.
        widgettest::writePng(dataDir() + "assets/HD/Box.png", 30, 30, [](int x, int y) {
            // This counts on how many axes the pixel lies in an outer third. Pixel (5, 5) gives 2,
            // a corner; (15, 5) gives 1, an edge; (15, 15) gives 0, the centre.
            int edges = (x < 10 || x >= 20) + (y < 10 || y >= 20);
            return edges == 2 ? kCorner : edges == 1 ? kEdge : kCentre;
        });
    }
    void TearDown() override {
        // The cache is shared by the whole program, so it is emptied to keep this picture from
        // carrying over into later tests.
        TextureCache::getInstance()->removeAllTextures();
        HeadlessFixture::TearDown();
    }
};

TEST_F(Scale9SpriteTest, CornersKeepTheirSizeWhileEdgesAndCentreStretch) {
    Scale9Sprite* box = Scale9Sprite::create("Box.png");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getOriginalSize(), Size(15, 15));
    EXPECT_EQ(box->getContentSize(), Size(15, 15));
    // With the anchor at the bottom-left corner, the position is where the box begins, which keeps
    // the probe arithmetic simple.
    box->setAnchorPoint(Vec2(0, 0));
    box->setPosition(Vec2(10, 10));
    box->setContentSize(Size(100, 60));  // x 10..110, y 10..70; borders 5 units
    Scene* scene = Scene::create();
    scene->addChild(box);
    auto frame = widgettest::drawOffscreen(scene);
    ASSERT_TRUE(frame);
    struct Probe {
        float x, y;
        Color4B colour;
    };
    // The borders cover x 10..15 and 105..110, and y 10..15 and 65..70. Had the picture been
    // stretched as a whole, its left third would reach x 43 and the probe at (20, 40) would be
    // green instead of blue. The last two probes lie 2 units outside the box.
    const Probe probes[] = {
        {12, 12, kCorner},
        {107, 12, kCorner},
        {12, 67, kCorner},
        {107, 67, kCorner},
        {60, 12, kEdge},
        {60, 67, kEdge},
        {12, 40, kEdge},
        {107, 40, kEdge},
        {20, 40, kCentre},
        {100, 20, kCentre},
        {60, 40, kCentre},
        {8, 40, Color4B(0, 0, 0, 255)},
        {112, 40, Color4B(0, 0, 0, 255)},
    };
    for (const auto& p : probes) {
        EXPECT_EQ(widgettest::pixelAt(frame.get(), p.x, p.y), p.colour) << p.x << "," << p.y;
    }
}

TEST_F(Scale9SpriteTest, MissingPictureGivesNull) {
    EXPECT_EQ(Scale9Sprite::create("NoSuchBox.png"), nullptr);
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrame(nullptr), nullptr);
}

}  // namespace
