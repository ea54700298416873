// The controller's screen services on real scene graphs: the running screen's top layer, the
// screen rectangle used by every collision test, and the one-at-a-time overlay.
#include <gtest/gtest.h>

#include <vector>

#include "app/GameController.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessFixture.h"
#include "support/TestPictures.h"

namespace {

using eng::Node;
using eng::Rect;
using eng::Vec2;

class GameControllerScreenTest : public testsupport::HeadlessFixture {
  protected:
    void TearDown() override {
        gc->removeBlack();
        gc->removeArrow();
        HeadlessFixture::TearDown();
    }
    GameController* gc = GameController::sharedInstance();
};

Node* sizedNode(float w, float h) {
    Node* n = Node::create();
    n->setContentSize(eng::Size(w, h));
    return n;
}

void expectRect(const Rect& r, float x, float y, float w, float h, const char* what) {
    EXPECT_FLOAT_EQ(r.origin.x, x) << what;
    EXPECT_FLOAT_EQ(r.origin.y, y) << what;
    EXPECT_FLOAT_EQ(r.size.width, w) << what;
    EXPECT_FLOAT_EQ(r.size.height, h) << what;
}

TEST_F(GameControllerScreenTest, ViewRectFollowsScalesOfNodeAndAncestors) {
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);

    // Mirrored horizontally: the rectangle starts at the left edge on screen, width positive.
    Node* mirrored = sizedNode(40, 20);
    mirrored->setAnchorPoint(Vec2(0.5f, 0.5f));
    mirrored->setPosition(100, 200);
    mirrored->setScaleX(-1);
    scene->addChild(mirrored);
    expectRect(gc->getViewRect(mirrored), 80, 190, 40, 20, "scale x -1");

    // Inside a parent at scale 0.5 (which itself sits at 10,10): half the content size.
    Node* parent = Node::create();
    parent->setPosition(10, 10);
    parent->setScale(0.5f);
    scene->addChild(parent);
    Node* child = sizedNode(40, 20);
    child->setPosition(100, 60);
    parent->addChild(child);
    expectRect(gc->getViewRect(child), 60, 40, 20, 10, "parent at 0.5");

    // Flipped vertically inside a parent scaled 2: origin moves down by the scaled height.
    Node* big = Node::create();
    big->setScale(2);
    scene->addChild(big);
    Node* flipped = sizedNode(10, 30);
    flipped->setPosition(50, 100);
    flipped->setScaleY(-0.5f);
    big->addChild(flipped);
    expectRect(gc->getViewRect(flipped), 100, 170, 20, 30, "scale y -0.5 in parent 2");

    // Rotation is ignored: the rectangle stays axis-aligned at the local origin.
    Node* turned = sizedNode(10, 10);
    turned->setPosition(30, 30);
    turned->setRotation(90);
    scene->addChild(turned);
    const Rect r = gc->getViewRect(turned);
    EXPECT_FLOAT_EQ(r.size.width, 10);
    EXPECT_FLOAT_EQ(r.size.height, 10);
}

TEST_F(GameControllerScreenTest, ShowBlackTwiceLeavesExactlyOneOverlay) {
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* screen = eng::Layer::create();
    scene->addChild(screen);
    eng::Director::getInstance()->runWithScene(scene);

    gc->showBlack(screen);
    eng::LayerColor* first = gc->getBlackLayer();
    ASSERT_NE(first, nullptr);
    gc->showBlack(screen);
    eng::LayerColor* second = gc->getBlackLayer();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);

    int overlays = 0;
    for (const auto& child : screen->getChildren()) {
        if (dynamic_cast<eng::LayerColor*>(child.get())) ++overlays;
    }
    EXPECT_EQ(overlays, 1);
    EXPECT_EQ(second->getParent(), screen);
    EXPECT_EQ(second->getZOrder(), 999);
    EXPECT_EQ(second->getColor(), eng::Color3B(155, 155, 155));
    EXPECT_EQ(second->getOpacity(), 100);
    EXPECT_EQ(second->getContentSize(), eng::Size(320, 568));
    EXPECT_EQ(second->getPosition(), Vec2(0, 0));

    gc->removeBlack();
    EXPECT_EQ(gc->getBlackLayer(), nullptr);
    EXPECT_EQ(screen->getChildrenCount(), 0u);
    gc->removeBlack();  // nothing shown: harmless
}

TEST_F(GameControllerScreenTest, OverlayOutlivingItsScreenIsSafeToRemove) {
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* screen = eng::Layer::create();
    scene->addChild(screen);
    eng::Director::getInstance()->runWithScene(scene);
    gc->showBlack(screen);
    // The screen goes away without removeBlack (e.g. a scene change).
    scene->removeChild(screen);
    frames(2);
    gc->removeBlack();
    EXPECT_EQ(gc->getBlackLayer(), nullptr);
}

TEST_F(GameControllerScreenTest, RunningSceneIsTheTopLayerWhateverSitsOnIt) {
    EXPECT_EQ(gc->getRunningScene(), nullptr);  // nothing runs
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    EXPECT_EQ(gc->getRunningScene(), nullptr);  // a scene without layers

    eng::Layer* battle = eng::Layer::create();
    scene->addChild(battle);
    // A pause screen and an overlay are children of the battle layer, not of the scene.
    battle->addChild(eng::Layer::create(), 100);
    gc->showBlack(battle);
    EXPECT_EQ(gc->getRunningScene(), battle);

    // A second layer added to the scene becomes the top layer.
    eng::Layer* hud = eng::Layer::create();
    scene->addChild(hud);
    EXPECT_EQ(gc->getRunningScene(), hud);
}

TEST_F(GameControllerScreenTest, ArrowIsReplacedNotStacked) {
    const std::string root = dataDir() + "assets/";
    testsupport::writeSolidPng(root + "HD/Icon_Arrow.png", 40, 60, {255, 200, 0, 255});
    eng::FileUtils::getInstance()->setAssetRoot(root);
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* screen = eng::Layer::create();
    scene->addChild(screen);
    eng::Director::getInstance()->runWithScene(scene);

    gc->showArrow(screen, 90, Vec2(100, 200));
    gc->showArrow(screen, -45, Vec2(50, 60));
    ASSERT_EQ(screen->getChildrenCount(), 1u);
    eng::Sprite* arrow = gc->getArrow();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(screen->getChildren()[0].get(), arrow);
    EXPECT_EQ(arrow->getZOrder(), 999);
    EXPECT_FLOAT_EQ(arrow->getScale(), 1.3f);
    EXPECT_FLOAT_EQ(arrow->getRotation(), -45);
    EXPECT_EQ(arrow->getPosition(), Vec2(50, 60));
    EXPECT_EQ(arrow->getContentSize(), eng::Size(20, 30));

    gc->removeArrow();
    EXPECT_EQ(gc->getArrow(), nullptr);
    EXPECT_EQ(screen->getChildrenCount(), 0u);
}

}  // namespace
