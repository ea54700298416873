// The renderer on its own: quads land on the pixels the design-to-pixel mapping says, blend as
// asked, are clipped and culled, batch per texture, and can be drawn into a render target.
#include <SDL_image.h>

#include "RenderTestUtil.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace rendertest {
namespace {

using eng::BlendMode;
using eng::Color4B;
using eng::Quad;
using eng::Rect;

// Maps the whole picture onto the rectangle. Picture rows run down while design y runs up, so the
// bottom corners get v = 1 and the top ones v = 0; swapping them would draw the picture upside
// down.
Quad quadFor(const Rect& r, Color4B color = kWhite) {
    Quad q;
    q.bl = {r.getMinX(), r.getMinY()};
    q.br = {r.getMaxX(), r.getMinY()};
    q.tl = {r.getMinX(), r.getMaxY()};
    q.tr = {r.getMaxX(), r.getMaxY()};
    q.uvBl = {0, 1};
    q.uvBr = {1, 1};
    q.uvTl = {0, 0};
    q.uvTr = {1, 0};
    q.color = color;
    return q;
}

class RendererTest : public RenderTest {
protected:
    // The tests use the returned pointer without retaining it and rely on the cache to keep the
    // texture until TearDown empties it.
    eng::Texture2D* quartersTexture() {
        writePng(asset("HD/q.png"), 8, 8, [](int x, int y) { return quarters(x, y, 8, 8); });
        return eng::TextureCache::getInstance()->addImage("q.png");
    }
};

TEST_F(RendererTest, TexturedQuadLandsOnDesignPixelsWithYUp) {
    eng::Texture2D* tex = quartersTexture();
    ASSERT_NE(tex, nullptr);
    // At scale 2 this rectangle covers columns 200 to 287 and rows 648 to 735.
    auto px = frame([&](eng::Renderer& r) { r.drawQuad(tex, quadFor({100, 200, 44, 44})); });
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px->w, 640);
    EXPECT_EQ(px->h, 1136);
    // The quarters meet at x = 122 and y = 222. The four sample points stay 12 units from both
    // lines, out of reach of the blending that linear sampling causes there.
    EXPECT_TRUE(near(designPixel(px.get(), 110, 234), kRed));    // picture's top left
    EXPECT_TRUE(near(designPixel(px.get(), 134, 234), kGreen));  // top right
    EXPECT_TRUE(near(designPixel(px.get(), 110, 210), kBlue));   // bottom left
    EXPECT_TRUE(near(designPixel(px.get(), 134, 210), kWhite));  // bottom right
    // Exactly 88 x 88 pixels: first and last covered pixel, and their neighbours outside.
    EXPECT_TRUE(near(pixelAt(px.get(), 200, 1136 - 488), kRed));
    // The left edge is 100 * 2 = 200, so column 199 is the last one outside. The top edge, y =
    // 244, makes 1136 - 488 = 648 the first covered row.
    EXPECT_TRUE(near(pixelAt(px.get(), 199, 1136 - 488), kBlack));
    // The bottom edge, y = 200, ends the quad before row 736, so 1136 - 401 = 735 is the last
    // covered row and 1136 - 400 is already background.
    EXPECT_TRUE(near(pixelAt(px.get(), 287, 1136 - 401), kWhite));
    EXPECT_TRUE(near(pixelAt(px.get(), 288, 1136 - 401), kBlack));
    EXPECT_TRUE(near(pixelAt(px.get(), 287, 1136 - 400), kBlack));
}

TEST_F(RendererTest, ExactFitStretchesTheDesignAreaOntoAnyOutput) {
    // This test uses its own renderer, because the fixture's has a fixed size of 640 x 1136.
    auto small = eng::Renderer::createOffscreen(160, 284);  // half scale: 0.5 px per unit
    ASSERT_NE(small, nullptr);
    small->beginFrame(kBlack);
    // 160 x 284 units become 80 x 142 pixels: columns 0 to 79 and rows 142 to 283. The samples
    // below sit close to the right and top edges on both sides.
    small->fillRect({0, 0, 160, 284}, kGreen);  // the bottom-left quarter of the design area
    auto px = small->readPixels();
    small->endFrame();
    EXPECT_TRUE(near(pixelAt(px.get(), 10, 280), kGreen));
    EXPECT_TRUE(near(pixelAt(px.get(), 79, 143), kGreen));
    EXPECT_TRUE(near(pixelAt(px.get(), 81, 143), kBlack));
    EXPECT_TRUE(near(pixelAt(px.get(), 79, 141), kBlack));
}

// One background and one quad colour with the blended result; name labels both the test instance
// and its failure message.
struct BlendCase {
    const char* name;
    Color4B background;
    Color4B quadColor;
    BlendMode blend;
    Color4B expected;
};

class RendererBlendTest : public RendererTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(RendererBlendTest, OpacityTintAndBlendGiveTheExpectedColour) {
    const BlendCase& c = GetParam();
    // A white picture leaves the quad colour unchanged when the two are multiplied, so the
    // expected values depend on tint, alpha and blend mode alone.
    writePng(asset("white.png"), 4, 4, [](int, int) { return kWhite; });
    eng::Texture2D* white = eng::TextureCache::getInstance()->addImage("white.png");
    ASSERT_NE(white, nullptr);
    auto px = frame(
        [&](eng::Renderer& r) {
            r.fillRect({0, 0, 320, 568}, c.background);
            r.drawQuad(white, quadFor({50, 50, 40, 40}, c.quadColor), c.blend);
        },
        kBlack);
    // The tolerance of 3 allows for rounding in the blend. The point (30, 30) lies outside the
    // quad, which spans 50 to 90, and must match the background exactly.
    EXPECT_TRUE(near(designPixel(px.get(), 70, 70), c.expected, 3)) << c.name;
    EXPECT_TRUE(near(designPixel(px.get(), 30, 30), c.background, 0)) << c.name;
}

// Alpha mixes by a/255: blue 200 under white at 128 gives 200 * 127/255 + 128, about 227. Additive
// adds the colour scaled by alpha: 200 * 128/255 is about 100, so green 50 becomes 150. Sums above
// 255 stop there, as 200 + 100 does.
INSTANTIATE_TEST_SUITE_P(
    Cases, RendererBlendTest,
    ::testing::Values(
        BlendCase{"opaque", {0, 0, 80, 255}, {255, 255, 255, 255}, BlendMode::Alpha, kWhite},
        BlendCase{"half opacity over blue", {0, 0, 200, 255}, {255, 255, 255, 128},
                  BlendMode::Alpha, {128, 128, 227, 255}},
        BlendCase{"tint red", {0, 0, 0, 255}, {255, 0, 0, 255}, BlendMode::Alpha, kRed},
        BlendCase{"tint and opacity 0 shows the background", {10, 20, 30, 255},
                  {255, 0, 0, 0}, BlendMode::Alpha, {10, 20, 30, 255}},
        BlendCase{"additive adds onto red and saturates", {200, 0, 0, 255}, {100, 100, 255, 255},
                  BlendMode::Additive, {255, 100, 255, 255}},
        BlendCase{"additive scales by alpha", {0, 50, 0, 255}, {200, 200, 200, 128},
                  BlendMode::Additive, {100, 150, 100, 255}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in instance names, so the spaces
        // are replaced. Names must still differ afterwards. The unsigned char cast is needed
        // because isalnum is undefined for negative values.
        std::string n = info.param.name;
        for (char& ch : n) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(RendererTest, ClipRectanglesNestAndClip) {
    auto px = frame([&](eng::Renderer& r) {
        r.pushClipRect({100, 100, 100, 100});
        r.pushClipRect({150, 0, 200, 500});  // narrowed to x 150..200, y 100..200
        r.fillRect({0, 0, 320, 568}, kGreen);
        r.popClipRect();
        r.fillRect({0, 90, 320, 5}, kRed);  // outside the outer clip: culled
        r.fillRect({0, 120, 320, 5}, kBlue);
        r.popClipRect();
        r.fillRect({0, 300, 10, 10}, kWhite);  // no clip any more
    });
    // These three points check the intersection: (140, 150) is only in the outer rectangle and
    // (175, 205) only in the inner one, so both stay black.
    EXPECT_TRUE(near(designPixel(px.get(), 175, 150), kGreen));
    EXPECT_TRUE(near(designPixel(px.get(), 140, 150), kBlack));
    EXPECT_TRUE(near(designPixel(px.get(), 175, 205), kBlack));
    EXPECT_TRUE(near(designPixel(px.get(), 50, 92), kBlack));
    // x = 110 is outside the inner rectangle, so blue here shows that one pop brought the outer
    // clip back; x = 90 staying black shows that the outer clip was still active.
    EXPECT_TRUE(near(designPixel(px.get(), 110, 122), kBlue));
    EXPECT_TRUE(near(designPixel(px.get(), 90, 122), kBlack));
    EXPECT_TRUE(near(designPixel(px.get(), 5, 305), kWhite));
}

TEST_F(RendererTest, QuadsOutsideTheVisibleAreaAreCulledAndSameTextureQuadsShareOneCall) {
    eng::Texture2D* tex = quartersTexture();
    writePng(asset("white.png"), 4, 4, [](int, int) { return kWhite; });
    eng::Texture2D* other = eng::TextureCache::getInstance()->addImage("white.png");
    renderer_->beginFrame();
    // The last of the ten starts at x = 270 and ends at 290, so all of them lie inside the
    // 320-unit width.
    for (int i = 0; i < 10; ++i) renderer_->drawQuad(tex, quadFor({float(i) * 30, 0, 20, 20}));
    renderer_->drawQuad(tex, quadFor({-50, 0, 20, 20}));   // left of the window
    // The quad starts exactly where the visible area ends; sharing an edge without any overlap
    // counts as outside.
    renderer_->drawQuad(tex, quadFor({0, 568, 20, 20}));   // touching the top edge only
    renderer_->drawQuad(tex, quadFor({0, 1000, 20, 20}));  // far above
    // Quads are batched until something forces a draw, so the call count is only settled after
    // this flush.
    renderer_->flush();
    EXPECT_EQ(renderer_->getStats().geometryCalls, 1);
    EXPECT_EQ(renderer_->getStats().quads, 10);
    EXPECT_EQ(renderer_->getStats().culled, 3);
    // Each of these three quads breaks the batch: another texture, back to the first texture, then
    // another blend mode. With the flushed call that makes 4, the last one submitted by endFrame.
    renderer_->drawQuad(other, quadFor({0, 100, 20, 20}));
    renderer_->drawQuad(tex, quadFor({0, 200, 20, 20}));
    renderer_->drawQuad(tex, quadFor({0, 300, 20, 20}), BlendMode::Additive);
    renderer_->endFrame();
    EXPECT_EQ(renderer_->getStats().geometryCalls, 4);
}

TEST_F(RendererTest, RenderTargetReceivesTheDrawingAndTheScreenDoesNot) {
    SDL_Texture* target = SDL_CreateTexture(renderer_->getSDLRenderer(), SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_TARGET, 64, 64);
    ASSERT_NE(target, nullptr);
    renderer_->beginFrame(kBlack);
    // The target's 64 x 64 pixels stand for 32 x 32 units, so the scale stays 2.
    ASSERT_TRUE(renderer_->pushTarget(target, 64, 64, {32, 32}));
    renderer_->clear(kBlue);
    // Covers columns 0 to 31 and rows 32 to 63 of the target, so (5, 60) is red and (40, 20) keeps
    // the blue clear colour.
    renderer_->fillRect({0, 0, 16, 16}, kRed);  // bottom-left quarter of the target
    // readPixels reads whichever target is current, so this call has to come before popTarget and
    // the screen read after it.
    auto inTarget = renderer_->readPixels();
    renderer_->popTarget();
    auto onScreen = renderer_->readPixels();
    renderer_->endFrame();
    ASSERT_NE(inTarget, nullptr);
    EXPECT_EQ(inTarget->w, 64);
    EXPECT_TRUE(near(pixelAt(inTarget.get(), 5, 60), kRed));
    EXPECT_TRUE(near(pixelAt(inTarget.get(), 40, 20), kBlue));
    // This point would be red or blue if the clear or the fill had gone to the screen.
    EXPECT_TRUE(near(pixelAt(onScreen.get(), 5, 1130), kBlack));
    // The test created this texture itself, so it frees it here, while the renderer is alive: SDL
    // destroys a renderer's textures along with the renderer.
    SDL_DestroyTexture(target);
}

TEST_F(RendererTest, FrameSavedAsPngReadsBackTheSamePixels) {
    auto px = frame([](eng::Renderer& r) { r.fillRect({0, 0, 160, 568}, kGreen); });
    std::string path = asset("frame.png");
    renderer_->beginFrame(kBlack);
    renderer_->fillRect({0, 0, 160, 568}, kGreen);
    // Saved between beginFrame and endFrame, while the frame's drawing is current. The fill is 160
    // units wide, so the left 320 pixel columns are green.
    ASSERT_TRUE(renderer_->saveFrameAsPNG(path));
    renderer_->endFrame();
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    // The format IMG_Load returns depends on the file, so the picture is converted to one known
    // format before pixels are read.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    EXPECT_EQ(argb->w, 640);
    EXPECT_EQ(argb->h, 1136);
    EXPECT_TRUE(near(pixelAt(argb, 100, 500), kGreen));
    EXPECT_TRUE(near(pixelAt(argb, 400, 500), kBlack));
    SDL_FreeSurface(argb);
    SDL_FreeSurface(loaded);
    // A path in a folder that does not exist has to give false.
    EXPECT_FALSE(renderer_->saveFrameAsPNG(root_ + "/no/such/dir/frame.png"));
}

TEST_F(RendererTest, TexturesOutliveTheirRendererAndUploadToTheNextOne) {
    eng::Texture2D* tex = quartersTexture();
    ASSERT_NE(tex, nullptr);
    // Drawing once makes the first renderer use the texture, so the second frame really tests a
    // change of renderer.
    frame([&](eng::Renderer& r) { r.drawQuad(tex, quadFor({0, 0, 44, 44})); });
    // The new renderer is built before the assignment destroys the old one, so both exist for a
    // moment.
    renderer_ = eng::Renderer::createOffscreen(640, 1136);
    auto px = frame([&](eng::Renderer& r) { r.drawQuad(tex, quadFor({0, 0, 44, 44})); });
    EXPECT_TRUE(near(designPixel(px.get(), 10, 34), kRed));
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

TEST_F(RendererTest, NearestSamplingIsChosenPerTexture) {
    // Two pictures of one red and one blue pixel side by side, drawn 40 units wide.
    writePng(asset("smooth.png"), 2, 1, [](int x, int) { return x == 0 ? kRed : kBlue; });
    writePng(asset("crisp.png"), 2, 1, [](int x, int) { return x == 0 ? kRed : kBlue; });
    auto* cache = eng::TextureCache::getInstance();
    eng::Texture2D* smooth = cache->addImage("smooth.png");
    eng::Texture2D* crisp = cache->addImage("crisp.png");
    // Set on one texture only; both quads are drawn in the same frame, so the setting must not
    // spill over to the other.
    crisp->setAliasTexParameters();
    auto px = frame([&](eng::Renderer& r) {
        r.drawQuad(smooth, quadFor({100, 100, 40, 20}));
        r.drawQuad(crisp, quadFor({100, 200, 40, 20}));
    });
    // Just left of the middle: the crisp picture is still pure red, the smooth one blends.
    eng::Color4B crispLeft = designPixel(px.get(), 118, 210);
    // Each source pixel is 20 units wide, with centres at x = 110 and 130. At 118 linear sampling
    // is about 40 percent of the way to blue, roughly 100, well above the limit of 20.
    eng::Color4B smoothLeft = designPixel(px.get(), 118, 110);
    EXPECT_TRUE(near(crispLeft, kRed, 0));
    EXPECT_GT(smoothLeft.b, 20) << "linear sampling mixes in the blue neighbour";
    // Left of the first pixel's centre there is no blue neighbour to mix in, so the smooth picture
    // stays close to red.
    EXPECT_TRUE(near(designPixel(px.get(), 101, 110), kRed, 40));
}

}  // namespace
}  // namespace rendertest
