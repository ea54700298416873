// Sprites, batch nodes, colour layers and clipping drawn on the offscreen renderer, checked
// pixel by pixel. Pictures are 2x: an 88 x 88 pixel file is a 44 x 44 unit sprite.
#include <cstring>

#include "RenderTestUtil.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"

namespace rendertest {
namespace {

using eng::Color4B;
using eng::Node;
using eng::Sprite;
using eng::Vec2;

// Adds sample pictures, a loaded atlas and a root node to the base fixture. Tests hang nodes under
// root_node_ and draw them without a running scene.
class SpriteTest : public RenderTest {
protected:
    void SetUp() override {
        // Has to come first: asset() needs root_, and loading the sheet needs the search path set
        // there.
        RenderTest::SetUp();
        writePng(asset("HD/q.png"), 88, 88, [](int x, int y) { return quarters(x, y, 88, 88); });
        writePng(asset("HD/white.png"), 20, 20, [](int, int) { return kWhite; });
        writePng(asset("HD/Sheet.png"), 32, 16, atlasPixel);
        writeText(asset("HD/Sheet.plist"), plist(formatCase("sheet", 2, v2), "Sheet.png"));
        // The plist names Sheet.png as its picture, so both files must be written before this
        // call. The 3 is the number of entries formatCase writes.
        ASSERT_EQ(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Sheet.plist"), 3);
        root_node_ = Node::create();
    }
    void TearDown() override {
        // The nodes go before the base class empties the caches and destroys the renderer, the
        // reverse of the order in SetUp.
        root_node_ = nullptr;
        eng::Director::getInstance()->reset();
        RenderTest::TearDown();
    }
    // Visits the tree directly with an identity transform, so a root left at its default place
    // makes child positions equal design points.
    eng::SurfacePtr draw(Node* root, Color4B clear = kBlack) {
        return frame([&](eng::Renderer& r) { root->visit(r, eng::AffineTransform()); }, clear);
    }
    eng::SurfacePtr drawRoot(Color4B clear = kBlack) { return draw(root_node_.get(), clear); }
    // Returns its argument so that calls can be chained. It uses EXPECT because ASSERT is only
    // allowed in functions returning void; a null sprite is reported and passed back without being
    // added.
    Sprite* add(Sprite* s, Vec2 at) {
        EXPECT_NE(s, nullptr);
        if (s) {
            s->setPosition(at);
            root_node_->addChild(s);
        }
        return s;
    }
    // The quarter colours seen around a 44-unit picture centred at `c` (from its top left,
    // clockwise): checks them in order against `expected`.
    void expectQuarters(SDL_Surface* px, Vec2 c, float half,
                        std::array<Color4B, 4> expected) {
        // half is half the side length, so half of that again lands in the middle of each quarter:
        // 22 gives points 11 units from the centre.
        const float d = half / 2;
        EXPECT_TRUE(near(designPixel(px, c.x - d, c.y + d), expected[0])) << "top left";
        EXPECT_TRUE(near(designPixel(px, c.x + d, c.y + d), expected[1])) << "top right";
        EXPECT_TRUE(near(designPixel(px, c.x + d, c.y - d), expected[2])) << "bottom right";
        EXPECT_TRUE(near(designPixel(px, c.x - d, c.y - d), expected[3])) << "bottom left";
    }
    eng::RefPtr<Node> root_node_;
};

TEST_F(SpriteTest, SpriteFromFileIsCentredOnItsPositionAtHalfItsPixelSize) {
    Sprite* s = add(Sprite::create("q.png"), {100, 200});
    // The 88-pixel picture counts as 44 units, since HD pictures hold two pixels per unit.
    EXPECT_EQ(s->getContentSize(), eng::Size(44, 44));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    auto px = drawRoot();
    expectQuarters(px.get(), {100, 200}, 22, {kRed, kGreen, kWhite, kBlue});
    // Edges: covered from x 78 to 122 units, y 178 to 222.
    EXPECT_TRUE(near(pixelAt(px.get(), 156, 1136 - 357), kBlue));
    // The left edge is 78 * 2 = 156, so column 155 is outside. The bottom edge, y = 178, makes
    // 1136 - 357 = 779 the last covered row.
    EXPECT_TRUE(near(pixelAt(px.get(), 155, 1136 - 357), kBlack));
    // The right edge is 122 * 2 = 244, one past the last covered column. The top edge, y = 222,
    // makes 1136 - 444 = 692 the first covered row.
    EXPECT_TRUE(near(pixelAt(px.get(), 243, 1136 - 444), kGreen));
    EXPECT_TRUE(near(pixelAt(px.get(), 244, 1136 - 444), kBlack));
}

// pose runs on a sprite already placed at (100, 200); centre and seen describe what should be on
// screen afterwards.
struct PoseCase {
    const char* name;
    std::function<void(Sprite*)> pose;
    Vec2 centre;                   // where the picture's centre ends up
    std::array<Color4B, 4> seen;  // top left, top right, bottom right, bottom left
};

class SpritePoseTest : public SpriteTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(SpritePoseTest, AnchorScaleFlipAndRotationPlaceAndMirrorThePicture) {
    Sprite* s = add(Sprite::create("q.png"), {100, 200});
    GetParam().pose(s);
    auto px = drawRoot();
    // The points lie 11 units from the centre, inside the right quarter at scale 1 and at scale 2
    // alike. The doubled extent is therefore checked separately in ScaledSpriteCoversTwiceTheArea.
    expectQuarters(px.get(), GetParam().centre, 22, GetParam().seen);
}

// The anchor is the point of the picture placed on the position: with (0, 0) the bottom-left
// corner is at (100, 200) and the centre 22 units further, at (122, 222); with (1, 1) it is at
// (78, 178). Flips and negative scales about the centre swap colours but leave the centre alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpritePoseTest,
    ::testing::Values(
        PoseCase{"anchor_bottom_left", [](Sprite* s) { s->setAnchorPoint({0, 0}); }, {122, 222},
                 {kRed, kGreen, kWhite, kBlue}},
        PoseCase{"anchor_top_right", [](Sprite* s) { s->setAnchorPoint({1, 1}); }, {78, 178},
                 {kRed, kGreen, kWhite, kBlue}},
        PoseCase{"negative_scale_x_mirrors", [](Sprite* s) { s->setScaleX(-1); }, {100, 200},
                 {kGreen, kRed, kBlue, kWhite}},
        PoseCase{"negative_scale_y_mirrors", [](Sprite* s) { s->setScaleY(-1); }, {100, 200},
                 {kBlue, kWhite, kGreen, kRed}},
        PoseCase{"negative_scale_about_the_anchor",
                 [](Sprite* s) {
                     // The mirror line runs through the anchor at x = 100, so the picture spans 56
                     // to 100 instead of 100 to 144 and its centre moves to 78.
                     s->setAnchorPoint({0, 0});
                     s->setScaleX(-1);
                 },
                 {78, 222}, {kGreen, kRed, kBlue, kWhite}},
        PoseCase{"flip_x", [](Sprite* s) { s->setFlipX(true); }, {100, 200},
                 {kGreen, kRed, kBlue, kWhite}},
        PoseCase{"flip_y", [](Sprite* s) { s->setFlipY(true); }, {100, 200},
                 {kBlue, kWhite, kGreen, kRed}},
        PoseCase{"rotate_90_clockwise", [](Sprite* s) { s->setRotation(90); }, {100, 200},
                 {kBlue, kRed, kGreen, kWhite}},
        // Mirrored and turned: the picture is transposed on screen.
        PoseCase{"mirrored_then_turned_90",
                 [](Sprite* s) {
                     // Scale applies before rotation. Mirroring gives green, red, blue, white
                     // clockwise from the top left; the quarter turn moves each one corner on,
                     // giving white, green, red, blue. The opposite order would put red at the top
                     // left.
                     s->setScaleX(-1);
                     s->setRotation(90);
                 },
                 {100, 200}, {kWhite, kGreen, kRed, kBlue}},
        PoseCase{"scale_2", [](Sprite* s) { s->setScale(2); }, {100, 200},
                 {kRed, kGreen, kWhite, kBlue}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpriteTest, ScaledSpriteCoversTwiceTheArea) {
    // 88 units about (100, 200) span x 56 to 144 and y 156 to 244. The samples sit one unit inside
    // two opposite corners and two units outside the left edge.
    add(Sprite::create("q.png"), {100, 200})->setScale(2);
    auto px = drawRoot();
    EXPECT_TRUE(near(designPixel(px.get(), 57, 243), kRed));
    EXPECT_TRUE(near(designPixel(px.get(), 143, 157), kWhite));
    EXPECT_TRUE(near(designPixel(px.get(), 54, 200), kBlack));
}

// setUp changes a white sprite; expected is the colour at its centre once blended over background.
struct ColourCase {
    const char* name;
    std::function<void(Sprite*)> setUp;
    Color4B background;
    Color4B expected;
};

class SpriteColourTest : public SpriteTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(SpriteColourTest, OpacityTintAndAdditiveBlending) {
    // 20 pixels make 10 units, so the sprite spans 95 to 105 and the point (150, 100) shows pure
    // background.
    Sprite* s = add(Sprite::create("white.png"), {100, 100});
    GetParam().setUp(s);
    auto px = drawRoot(GetParam().background);
    EXPECT_TRUE(near(designPixel(px.get(), 100, 100), GetParam().expected, 3));
    EXPECT_TRUE(near(designPixel(px.get(), 150, 100), GetParam().background, 0));
}

// Tint and opacity multiply: grey 155 at opacity 155 over black gives 155 * 155/255, about 94.
// Additive leaves the background in place and adds to it: green 50 + 100 = 150, and at opacity 128
// red becomes 100 + 128 = 228.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteColourTest,
    ::testing::Values(
        ColourCase{"opaque", [](Sprite*) {}, {0, 0, 200, 255}, kWhite},
        ColourCase{"opacity_half", [](Sprite* s) { s->setOpacity(128); }, {0, 0, 200, 255},
                   {128, 128, 227, 255}},
        ColourCase{"opacity_zero", [](Sprite* s) { s->setOpacity(0); }, {0, 0, 200, 255},
                   {0, 0, 200, 255}},
        ColourCase{"tint", [](Sprite* s) { s->setColor({255, 0, 0}); }, {0, 0, 0, 255}, kRed},
        ColourCase{"tint_grey_and_opacity",
                   [](Sprite* s) {
                       s->setColor({155, 155, 155});
                       s->setOpacity(155);
                   },
                   {0, 0, 0, 255}, {94, 94, 94, 255}},
        ColourCase{"additive",
                   [](Sprite* s) {
                       s->setBlendFunc(eng::kBlendAdditive);
                       s->setColor({0, 100, 50});
                   },
                   {100, 50, 0, 255}, {100, 150, 50, 255}},
        ColourCase{"additive_saturates",
                   [](Sprite* s) { s->setBlendFunc(eng::kBlendAdditive); },
                   {100, 50, 0, 255}, kWhite},
        ColourCase{"additive_half_opacity",
                   [](Sprite* s) {
                       s->setBlendFunc(eng::kBlendAdditive);
                       s->setOpacity(128);
                   },
                   {100, 50, 0, 255}, {228, 178, 128, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpriteTest, OpacityDoesNotCascadeToChildren) {
    Sprite* parent = add(Sprite::create("q.png"), {100, 100});  // covers 78..122
    // Makes the parent invisible; the child has to keep its own full opacity.
    parent->setOpacity(0);
    Sprite* child = Sprite::create("white.png");  // 10 x 10 units
    // Child positions count from the parent's bottom-left corner, not from its anchor: 78 + 60 =
    // 138 and 78 + 22 = 100. That puts the child wholly beside the parent, so each can be sampled
    // alone.
    child->setPosition({60, 22});                 // world centre (138, 100)
    parent->addChild(child);
    auto px = drawRoot();
    EXPECT_TRUE(near(designPixel(px.get(), 138, 100), kWhite));
    EXPECT_TRUE(near(designPixel(px.get(), 100, 110), kBlack));  // the parent's own area
}

TEST_F(SpriteTest, RotatedAndTrimmedAtlasFramesLandUpright) {
    Sprite* turned = add(Sprite::createWithSpriteFrameName("turned.png"), {100, 300});
    ASSERT_NE(turned, nullptr);
    // The upright size, 12 x 8 pixels, halved to units; the 8 x 12 block stored in the atlas must
    // not show through here.
    EXPECT_EQ(turned->getContentSize(), eng::Size(6, 4));
    turned->setScale(8);  // 48 x 32 units about (100, 300)
    Sprite* trim = add(Sprite::createWithSpriteFrameName("trim.png"), {100, 100});
    ASSERT_NE(trim, nullptr);
    // The content size is that of the untrimmed 16 x 16 picture, so layout does not depend on how
    // much was trimmed away.
    EXPECT_EQ(trim->getContentSize(), eng::Size(8, 8));
    trim->setAnchorPoint({0, 0});
    trim->setScale(4);  // 32 x 32 units from (100, 100)
    Sprite* plain = add(Sprite::createWithSpriteFrameName("plain.png"), {200, 300});
    // 4 units at scale 8 make a 32-unit square, so both pictures can be checked with the same half
    // size of 16.
    plain->setScale(8);
    auto px = drawRoot();
    expectQuarters(px.get(), {100, 300}, 16, {kRed, kGreen, kWhite, kBlue});
    // Points near two opposite corners of the 48 x 32 area. A frame left on its side would reach
    // only 16 units to the left and right and miss both.
    EXPECT_TRUE(near(designPixel(px.get(), 100 - 22, 300 + 14), kRed));
    EXPECT_TRUE(near(designPixel(px.get(), 100 + 22, 300 - 14), kWhite));
    EXPECT_TRUE(near(designPixel(px.get(), 100 + 26, 300), kBlack));
    expectQuarters(px.get(), {200, 300}, 16, {kRed, kGreen, kWhite, kBlue});
    // The kept 3 x 2 units sit at (5..8, 2..4) of the untrimmed 8 x 8: x4 -> (120..132, 108..116).
    EXPECT_TRUE(near(designPixel(px.get(), 126, 112), kGreen));
    EXPECT_TRUE(near(designPixel(px.get(), 121, 109), kGreen));
    // This point and the next two lie inside the sprite's 32 x 32 box but in the trimmed margin:
    // left of 120, above 116 and below 108. Nothing may be drawn there.
    EXPECT_TRUE(near(designPixel(px.get(), 118, 112), kBlack));
    EXPECT_TRUE(near(designPixel(px.get(), 126, 118), kBlack));
    EXPECT_TRUE(near(designPixel(px.get(), 126, 106), kBlack));
}

TEST_F(SpriteTest, DisplayFrameAndTheAnimateActionSwitchTheShownFrame) {
    auto* frames = eng::SpriteFrameCache::getInstance();
    Sprite* s = add(Sprite::createWithSpriteFrameName("plain.png"), {100, 100});
    s->setDisplayFrame(frames->spriteFrameByName("trim.png"));
    EXPECT_TRUE(s->isFrameDisplayed(frames->findSpriteFrame("trim.png")));
    // Changing the frame also changes the content size, from 4 x 4 units to the untrimmed 8 x 8.
    EXPECT_EQ(s->getContentSize(), eng::Size(8, 8));

    auto* director = eng::Director::getInstance();
    auto* scene = eng::Scene::create();
    director->runWithScene(scene);
    // The sprite moves from root_node_ to the scene, since mainLoop advances the actions of the
    // running scene's nodes.
    root_node_->removeChild(s, false);
    scene->addChild(s);
    auto* animation = eng::Animation::createWithSpriteFrames(
        {frames->findSpriteFrame("plain.png"), frames->findSpriteFrame("turned.png")}, 0.5f);
    s->runAction(eng::Animate::create(animation));
    // With 0.5 s per frame, 0.25 s falls in the first frame; the next step brings the total to
    // 0.75 s, inside the second.
    director->mainLoop(0.25f);
    EXPECT_TRUE(s->isFrameDisplayed(frames->findSpriteFrame("plain.png")));
    director->mainLoop(0.5f);
    EXPECT_TRUE(s->isFrameDisplayed(frames->findSpriteFrame("turned.png")));
    EXPECT_EQ(s->getContentSize(), eng::Size(6, 4));
}

TEST_F(SpriteTest, MissingPictureOrFrameGivesNullAndIsLoggedOnce) {
    // Repeating both lookups shows that later failures still return null but add no further log
    // line.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Sprite::create("absent.png"), nullptr);
        EXPECT_EQ(Sprite::createWithSpriteFrameName("Absent_1.png"), nullptr);
    }
    std::string log = logText();
    for (const char* name : {"absent.png", "Absent_1.png"}) {
        size_t first = log.find(name);
        ASSERT_NE(first, std::string::npos) << name;
        // Searching on from just after the first hit must find nothing. A single message that
        // mentioned the name twice would fail here as well.
        EXPECT_EQ(log.find(name, first + 1), std::string::npos) << name << "\n" << log;
    }
}

// Thirty sprites from the atlas in assorted poses, with a child sprite on one.
void populate(Node* parent) {
    // All three frames share one atlas texture, which a batch node needs in order to draw them in
    // a single call.
    const char* names[] = {"plain.png", "turned.png", "trim.png"};
    for (int i = 0; i < 30; ++i) {
        Sprite* s = Sprite::createWithSpriteFrameName(names[i % 3]);
        // A grid of six columns and five rows: x runs from 20 to 270 and y from 40 to 400, so each
        // sprite's position is inside the window.
        s->setPosition({20.0f + static_cast<float>(i % 6) * 50, 40.0f + static_cast<float>(i / 6) * 90});
        s->setScale(3.0f + static_cast<float>(i % 4));
        // The angles look scattered but are the same on each run, so two calls build the same
        // picture.
        s->setRotation(static_cast<float>(i * 37 % 360));
        // Must follow setScale, which would overwrite the negative x scale.
        if (i % 5 == 0) s->setScaleX(-s->getScaleX());
        if (i % 7 == 0) s->setOpacity(140);
        if (i % 4 == 1) s->setColor({255, 128, 0});
        // The z orders -1, 0 and 1 alternate, so the drawing order differs from the order of
        // adding, and overlapping sprites show whether both paths sort alike.
        parent->addChild(s, i % 3 - 1);
    }
    Sprite* child = Sprite::createWithSpriteFrameName("plain.png");
    child->setPosition({1, 1});
    // Needs at least five children, and the pixel comparison needs the same sprite at index 4 in
    // the batch and in the plain node.
    parent->getChildren()[4]->addChild(child);
}

TEST_F(SpriteTest, BatchNodeDrawsTheSamePixelsAsLooseSpritesInOneCall) {
    auto* texture = eng::SpriteFrameCache::getInstance()->findSpriteFrame("plain.png")->getTexture();
    // 31 is the thirty sprites plus the one nested child.
    auto* batch = eng::SpriteBatchNode::createWithTexture(texture, 31);
    ASSERT_NE(batch, nullptr);
    populate(batch);
    eng::RefPtr<Node> batchRoot = Node::create();
    batchRoot->addChild(batch);
    auto batched = draw(batchRoot.get(), {30, 30, 30, 255});
    // Checked before the second draw, so the counts belong to the batched frame.
    EXPECT_EQ(renderer_->getStats().geometryCalls, 1);
    // All 31 quads are counted as drawn, including the nested child, so none was culled.
    EXPECT_EQ(renderer_->getStats().quads, 31);

    eng::RefPtr<Node> looseRoot = Node::create();
    Node* loose = Node::create();
    looseRoot->addChild(loose);
    // The same calls on a plain node give the reference picture for the batched one.
    populate(loose);
    auto separate = draw(looseRoot.get(), {30, 30, 30, 255});
    ASSERT_EQ(batched->h, separate->h);
    int differing = 0;
    for (int y = 0; y < batched->h; ++y) {
        // Rows are compared one at a time because the pitch may be larger than the 4 bytes per
        // pixel in use, and the padding may differ. Each comparison adds 0 or 1, so the sum counts
        // rows.
        differing += std::memcmp(static_cast<uint8_t*>(batched->pixels) + y * batched->pitch,
                                 static_cast<uint8_t*>(separate->pixels) + y * separate->pitch,
                                 static_cast<size_t>(batched->w) * 4) != 0;
    }
    EXPECT_EQ(differing, 0) << "rows that differ";
    // And the drawing is not empty: sprite 0 (plain, scale -3) sits at (20, 40).
    EXPECT_FALSE(near(designPixel(batched.get(), 20, 40), {30, 30, 30, 255}, 0));
}

TEST_F(SpriteTest, SpritesOutsideTheWindowAreCulled) {
    add(Sprite::create("q.png"), {-30, 100});  // 44 wide: ends at x = -8
    add(Sprite::create("q.png"), {160, 600});  // starts at y = 578
    add(Sprite::create("q.png"), {160, 580});  // reaches down to 558: visible
    // The returned pixels are not needed; drawing the frame is what fills the statistics.
    drawRoot();
    EXPECT_EQ(renderer_->getStats().culled, 2);
    // The third sprite spans y 558 to 602 and crosses the top edge at 568, so partial overlap is
    // enough to be drawn.
    EXPECT_EQ(renderer_->getStats().quads, 1);
}

// A node that clips its children to its content rectangle, the way a scroll view does.
class ClipNode : public Node {
public:
    static ClipNode* create() { return eng::createWithInit<ClipNode>(); }
    void visit(eng::Renderer& r, const eng::AffineTransform& parentToWorld) override {
        // The node's own transform applies first, then the parent's, which takes content
        // coordinates to world ones.
        eng::AffineTransform toWorld = getNodeToParentTransform().then(parentToWorld);
        Vec2 a = toWorld.apply({0, 0});
        Vec2 b = toWorld.apply({getContentSize().width, getContentSize().height});
        // Built from two opposite corners, so it matches the content rectangle when the node is
        // only moved or scaled by positive factors. A rotated node has no such upright rectangle.
        r.pushClipRect({a.x, a.y, b.x - a.x, b.y - a.y});
        // Gets parentToWorld and not toWorld, because the base visit applies this node's transform
        // itself; passing toWorld would apply it twice.
        Node::visit(r, parentToWorld);
        // Must balance the push, or nodes drawn after this one would stay clipped.
        r.popClipRect();
    }
};

TEST_F(SpriteTest, ClipRectangleCutsChildrenLikeAScrollView) {
    ClipNode* view = ClipNode::create();
    view->setPosition({50, 100});
    view->setContentSize({100, 60});  // world 50..150 x 100..160
    root_node_->addChild(view);
    Sprite* inside = Sprite::create("white.png");  // 10 x 10 units
    // 200 units wide about world (100, 130), so it reaches past all four sides of the view.
    inside->setScale(20);                          // far bigger than the view
    inside->setPosition({50, 30});
    view->addChild(inside);
    Sprite* below = Sprite::create("q.png");
    // World centre (100, 0), so it spans y -22 to 22 and its upper half is inside the window. Only
    // the clip rectangle can cause the culling.
    below->setPosition({50, -100});  // wholly outside the view: culled, not drawn
    view->addChild(below);
    add(Sprite::create("white.png"), {300, 300});  // after the view: unclipped
    auto px = drawRoot();
    // The samples lie one unit inside two opposite corners and one unit outside each of the four
    // sides.
    EXPECT_TRUE(near(designPixel(px.get(), 51, 101), kWhite));
    EXPECT_TRUE(near(designPixel(px.get(), 149, 159), kWhite));
    EXPECT_TRUE(near(designPixel(px.get(), 49, 130), kBlack));
    EXPECT_TRUE(near(designPixel(px.get(), 151, 130), kBlack));
    EXPECT_TRUE(near(designPixel(px.get(), 100, 99), kBlack));
    EXPECT_TRUE(near(designPixel(px.get(), 100, 161), kBlack));
    // Shows that the clip was removed once the view had been visited.
    EXPECT_TRUE(near(designPixel(px.get(), 300, 300), kWhite));
    EXPECT_EQ(renderer_->getStats().culled, 1);
}

TEST_F(SpriteTest, ColourLayerFillsItsRectangleWithItsOpacity) {
    // The position is the layer's bottom-left corner, so it covers x 10 to 110 and y 20 to 70.
    auto* layer = eng::LayerColor::create({255, 0, 0, 128}, 100, 50);
    layer->setPosition({10, 20});
    root_node_->addChild(layer);
    // Without a size the layer covers the whole design area, which the point (300, 560) near the
    // top right corner checks.
    auto* full = eng::LayerColor::create({0, 0, 255, 255});
    // Added second but drawn first because of z -1, so the half-transparent red blends over it.
    root_node_->addChild(full, -1);
    auto px = drawRoot();
    // Red 255 at alpha 128 over blue 255 leaves 128 red and 255 * 127/255 = 127 blue.
    EXPECT_TRUE(near(designPixel(px.get(), 60, 45), {128, 0, 127, 255}, 2));
    EXPECT_TRUE(near(designPixel(px.get(), 115, 45), kBlue));
    EXPECT_TRUE(near(designPixel(px.get(), 300, 560), kBlue));
}

}  // namespace
}  // namespace rendertest
