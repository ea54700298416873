// Labels, render textures and the two transitions, drawn on the offscreen renderer.
#include <SDL_image.h>

#include "RenderTestUtil.h"
#include "engine/io/FileUtils.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/TransitionFade.h"
#include "engine/scene/TransitionRotoZoom.h"

namespace rendertest {
namespace {

using eng::LabelBMFont;
using eng::Vec2;

// Draws labels, scenes and transitions on the offscreen renderer and compares single pixels with
// positions worked out from the tiny font. Label tests hang their labels under root_node_ and draw
// it with drawRoot; others read the computed layout directly. SceneDrawingTest builds on this
// fixture and lets the Director drive the drawing, keeping the latest frame. The font has 5-unit
// letters, 6-unit kana and a 3-unit space on 8-unit lines, which the expected widths follow from.
class LabelTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        writePng(asset("HD/tiny.png"), 64, 16, [](int, int) { return kWhite; });
        writeText(asset("HD/tiny.fnt"), kTinyFont);
        root_node_ = eng::Node::create();
    }
    // Undoes SetUp in reverse: the node tree is let go first, then the Director is reset, and the
    // base fixture goes last.
    void TearDown() override {
        root_node_ = nullptr;
        eng::Director::getInstance()->reset();
        RenderTest::TearDown();
    }
    eng::SurfacePtr drawRoot() {
        // The root is visited without any transform of its own, so a label's position is directly
        // a design coordinate.
        return frame([&](eng::Renderer& r) { root_node_->visit(r, eng::AffineTransform()); });
    }
    eng::RefPtr<eng::Node> root_node_;
};

TEST_F(LabelTest, GlyphsAreDrawnWhereTheLayoutPutsThem) {
    LabelBMFont* label = LabelBMFont::create("AB", "tiny.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), eng::Size(10, 8));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    label->setPosition({100, 100});
    label->setScale(4);
    root_node_->addChild(label);
    auto px = drawRoot();
    // Label space (0..10, 0..8) scaled 4 about its centre: 'A' covers x 82..98, y 92..112.
    EXPECT_TRUE(near(designPixel(px.get(), 90, 100), kWhite));
    // The label spans 80..120, and 'B' takes 5.5..9.5 of its 10 units: 80 + 5.5 * 4 = 102.
    EXPECT_TRUE(near(designPixel(px.get(), 110, 100), kWhite));  // 'B': 102..118
    EXPECT_TRUE(near(designPixel(px.get(), 100, 100), kBlack));  // between them
    // Y 114 is 7.5 in label units, between the glyph top at 7 and the line top at 8. The probe at
    // 90 is 1.5, just under the glyph bottom at 2.
    EXPECT_TRUE(near(designPixel(px.get(), 90, 114), kBlack));   // above the glyphs
    EXPECT_TRUE(near(designPixel(px.get(), 90, 90), kBlack));    // below
    // Both glyphs come from one texture and go out in a single call.
    EXPECT_EQ(renderer_->getStats().geometryCalls, 1);
}

TEST_F(LabelTest, ColourOpacityAndFallbackGlyphAreDrawn) {
    LabelBMFont* label = LabelBMFont::create("AZ", "tiny.fnt");  // no 'Z' in the font
    // With the anchor at the corner the label scales away from (100, 100), so label x maps to 100
    // + 4x: 'A' covers 102..118 and the fallback glyph 122..138.
    label->setAnchorPoint({0, 0});
    label->setPosition({100, 100});
    label->setScale(4);
    label->setColor({255, 0, 0});
    // Half opacity over black leaves 255 * 128 / 255 = 128 of the red.
    label->setOpacity(128);
    root_node_->addChild(label);
    auto px = drawRoot();
    // 'A' at label x 0.5..4.5, the fallback '?' at 5.5..9.5; both y 2..7.
    EXPECT_TRUE(near(designPixel(px.get(), 110, 118), {128, 0, 0, 255}));
    EXPECT_TRUE(near(designPixel(px.get(), 130, 118), {128, 0, 0, 255}));
    EXPECT_TRUE(near(designPixel(px.get(), 120, 118), kBlack));
}

// A label that keeps within a width limit by squeezing itself, as width-limited labels do.
class LimitedLabel : public LabelBMFont {
public:
    static LimitedLabel* create(const std::string& text, float limit) {
        auto* l = new LimitedLabel();
        // Must be set before initWithString, which already runs updateLabel. With the limit still
        // 0, any text would count as too wide and be squeezed to a scale of 0.
        l->limit_ = limit;
        if (!l->initWithString(text, "tiny.fnt")) {
            // The object was created with new and is not in the autorelease pool yet, so a failed
            // start has to release it here.
            l->release();
            return nullptr;
        }
        l->autorelease();
        return l;
    }
    void updateLabel() override {
        // The base layout runs first because the width read below has to belong to the new text.
        LabelBMFont::updateLabel();
        ++layouts;
        lastWidthSeen = getContentSize().width;
        float width = getContentSize().width;
        // setScaleX runs this method again, and the last condition ends that loop. For 23 units
        // and a limit of 15, the first pass sets 15/23 and the nested pass finds that value in
        // place. The vertical scale stands for the intended size, since the horizontal one may
        // already be squeezed.
        if (width > 0 && limit_ < width * getScaleY() && getScaleX() != limit_ / width) {
            setScaleX(limit_ / width);
        }
    }
    int layouts = 0;
    float lastWidthSeen = 0;

private:
    float limit_ = 0;
};

TEST_F(LabelTest, LayoutHookRunsAfterEveryTextOrScaleChangeWithTheNewSize) {
    LimitedLabel* label = LimitedLabel::create("AB", 15);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->layouts, 1);
    // "AB" is 10 units wide and fits into 15, so creation needs one layout and no squeeze.
    EXPECT_FLOAT_EQ(label->getScaleX(), 1);
    label->setString("AB AB");  // 23 units wide: squeezed to 15 (one more layout for that)
    EXPECT_FLOAT_EQ(label->lastWidthSeen, 23);
    EXPECT_FLOAT_EQ(label->getScaleX(), 15.0f / 23.0f);
    // One layout for the text and a nested one for the squeeze, on top of the one from creation.
    EXPECT_EQ(label->layouts, 3);
    label->setScaleY(2);  // 46 would show: squeezed again
    EXPECT_FLOAT_EQ(label->getScaleX(), 15.0f / 23.0f);
    // The target is still 15/23, which is already set, so no nested layout follows.
    EXPECT_EQ(label->layouts, 4);
    label->setScale(0.5f);  // 11.5 fits the limit
    EXPECT_FLOAT_EQ(label->getScaleX(), 0.5f);
    // Setting both scales together costs one layout, not two.
    EXPECT_EQ(label->layouts, 5);
    label->setString("A");
    EXPECT_EQ(label->getString(), "A");
    EXPECT_FLOAT_EQ(label->lastWidthSeen, 5);
    EXPECT_EQ(label->layouts, 6);
}

TEST_F(LabelTest, WidthAlignmentAndBreakingWithoutSpaces) {
    LabelBMFont* label = LabelBMFont::create("AB ABAB", "tiny.fnt", 20);
    ASSERT_NE(label, nullptr);
    // The whole text needs 10 + 3 + 20 = 33 units. "ABAB" is exactly 20 wide, so a line that just
    // reaches the limit still fits.
    EXPECT_EQ(label->getLayout().lines, (std::vector<std::u32string>{U"AB", U"ABAB"}));
    label->setLineBreakWithoutSpace(true);
    // Spaced words stay whole; the kana text breaks where the width ends, not at its space.
    EXPECT_EQ(label->getLayout().lines, (std::vector<std::u32string>{U"AB", U"ABAB"}));
    label->setString("あ あいあい");
    // The first line holds 6 + 3 + 6 = 15 units, and another kana would make 21.
    EXPECT_EQ(label->getLayout().lines, (std::vector<std::u32string>{U"あ あ", U"いあい"}));
    label->setLineBreakWithoutSpace(false);
    // Now the space is the preferred break. The remaining four kana need 24 units, so that word is
    // still split after three of them, at 18.
    EXPECT_EQ(label->getLayout().lines, (std::vector<std::u32string>{U"あ", U"あいあ", U"い"}));
    label->setLineBreakWithoutSpace(true);

    label->setString("あいあいあ");
    label->setAlignment(eng::TextAlignment::Center);
    ASSERT_EQ(label->getLayout().lines.size(), 2u);
    // Five kana split into 18 and 12 units. The content width is that of the longest line, not the
    // limit of 20, and two lines are 16 high.
    EXPECT_EQ(label->getContentSize(), eng::Size(18, 16));
    // The second line (12 units) centred under the first (18).
    EXPECT_FLOAT_EQ(label->getLayout().glyphs[3].quad.origin.x, 3);
    // A width of 0 means no limit, so the text returns to one line.
    label->setWidth(0);
    EXPECT_EQ(label->getLayout().lines.size(), 1u);
}

TEST_F(LabelTest, MissingFontGivesNull) {
    EXPECT_EQ(LabelBMFont::create("x", "nofont.fnt"), nullptr);
    LabelBMFont* label = LabelBMFont::create("AB", "tiny.fnt");
    // A font that cannot be loaded is refused without giving up the current one.
    EXPECT_FALSE(label->setFntFile("nofont.fnt"));
    EXPECT_EQ(label->getFntFile(), "tiny.fnt");
}

class SceneDrawingTest : public LabelTest {
protected:
    eng::Scene* colourScene(eng::Color4B colour) {
        auto* scene = eng::Scene::create();
        scene->addChild(eng::LayerColor::create(colour));
        return scene;
    }
    // Installs the renderer as the director's drawer; every drawn frame's pixels are kept.
    void installDrawer() {
        // The function stays with the Director and captures this fixture, so it must not be called
        // after the test. Pixels are read before endFrame, while the frame is still open.
        eng::Director::getInstance()->setDrawFunction([this](eng::Scene* s) {
            renderer_->beginFrame();
            s->visit(*renderer_, eng::AffineTransform());
            last_ = renderer_->readPixels();
            renderer_->endFrame();
        });
    }
    // Holds just the newest frame; each draw replaces the one before.
    eng::SurfacePtr last_;
};

TEST_F(SceneDrawingTest, FadeGoesThroughBlackFromTheOldSceneToTheNew) {
    auto* director = eng::Director::getInstance();
    installDrawer();
    director->runWithScene(colourScene({200, 0, 0, 255}));
    // Draws the first scene once, so that it is the running scene when the transition replaces it.
    director->mainLoop(0.1f);
    EXPECT_TRUE(near(designPixel(last_.get(), 160, 284), {200, 0, 0, 255}));
    auto* fade = eng::TransitionFade::create(1.0f, colourScene({0, 0, 200, 255}));
    director->replaceScene(fade);
    // Keeps the transition alive after the Director has moved on, so its state can still be
    // queried.
    eng::RefPtr<eng::TransitionFade> keep(fade);
    struct Probe {
        float dt;
        bool showsNew;
    };
    // Three quarter steps of a one-second fade: the scenes change places at the half, so the
    // second step already shows the new one.
    for (Probe p : {Probe{0.25f, false}, Probe{0.25f, true}, Probe{0.25f, true}}) {
        director->mainLoop(p.dt);
        ASSERT_NE(last_, nullptr);
        float cover = fade->getFadeOpacity() / 255.0f;
        EXPECT_EQ(fade->isShowingInScene(), p.showsNew);
        // The expected colour is worked out from the transition's own opacity and not from the
        // time: a cover of 0.5 leaves 200 * 0.5 = 100.
        eng::Color4B expected = p.showsNew ? eng::Color4B(0, 0, uint8_t(200 * (1 - cover)), 255)
                                           : eng::Color4B(uint8_t(200 * (1 - cover)), 0, 0, 255);
        EXPECT_TRUE(near(designPixel(last_.get(), 160, 284), expected, 3))
            << "progress " << fade->getProgress();
        // Makes sure that something is really covered; with a cover of 0 the colour check would
        // pass without any fade.
        EXPECT_GT(cover, 0.2f);
    }
    director->mainLoop(0.5f);
    // The step before runs past the end of the fade; this one draws the new scene on its own.
    director->mainLoop(0.1f);
    EXPECT_FALSE(director->isInTransition());
    EXPECT_TRUE(near(designPixel(last_.get(), 10, 10), {0, 0, 200, 255}));
}

TEST_F(SceneDrawingTest, RotoZoomShrinksTheOldSceneAboutTheCentre) {
    auto* director = eng::Director::getInstance();
    installDrawer();
    director->runWithScene(colourScene({200, 0, 0, 255}));
    director->mainLoop(0.1f);
    auto* roto = eng::TransitionRotoZoom::create(1.0f, colourScene({0, 0, 200, 255}));
    eng::RefPtr<eng::TransitionRotoZoom> keep(roto);
    director->replaceScene(roto);
    director->mainLoop(0.25f);
    float scale = roto->getSceneScale();
    ASSERT_GT(scale, 0.2f);
    ASSERT_LT(scale, 0.8f);
    // The centre is the fixed point of both rotation and scaling, so the old scene covers it at
    // any angle.
    EXPECT_TRUE(near(designPixel(last_.get(), 160, 284), {200, 0, 0, 255}));
    // From the centre (160, 284) to a corner of the scene is about 326 units, at most 261 once
    // scaled by 0.8. This point is about 319 away, so it stays uncovered however far the scene has
    // turned.
    EXPECT_TRUE(near(designPixel(last_.get(), 5, 5), kBlack));
    EXPECT_TRUE(near(designPixel(last_.get(), 315, 563), kBlack));
    director->mainLoop(0.5f);  // second half: the new scene grows back
    EXPECT_TRUE(roto->isShowingInScene());
    EXPECT_TRUE(near(designPixel(last_.get(), 160, 284), {0, 0, 200, 255}));
}

TEST_F(SceneDrawingTest, RenderTextureSavesTheSceneAsPngAndJpegInTheWritableDirectory) {
    auto* scene = colourScene({0, 150, 0, 255});
    auto* sprite = eng::Sprite::create("tiny.png");  // 32 x 8 units of white
    sprite->setPosition({160, 100});
    scene->addChild(sprite);
    // This scene is never handed to the Director, so the test holds it through both rounds itself.
    eng::RefPtr<eng::Scene> keep(scene);
    auto check = [&](const std::string& file, int tolerance) {
        SDL_Surface* loaded = IMG_Load((eng::FileUtils::getInstance()->getWritablePath() + file).c_str());
        ASSERT_NE(loaded, nullptr) << file;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        // 320 x 568 units at two pixels each.
        EXPECT_EQ(argb->w, 640);
        EXPECT_EQ(argb->h, 1136);
        EXPECT_TRUE(near(designPixel(argb, 160, 100), kWhite, tolerance)) << file;
        EXPECT_TRUE(near(designPixel(argb, 160, 300), {0, 150, 0, 255}, tolerance)) << file;
        SDL_FreeSurface(argb);
        SDL_FreeSurface(loaded);
    };
    // Both rounds draw the same scene and write the same file names, so the results must not
    // depend on whether a renderer exists.
    for (bool withRenderer : {true, false}) {
        if (!withRenderer) renderer_.reset();  // no renderer anywhere: a private one is used
        auto* rt = eng::RenderTexture::create(320, 568);
        ASSERT_NE(rt, nullptr);
        EXPECT_EQ(rt->getPixelsWide(), 640);
        ASSERT_TRUE(rt->renderNode(scene));
        ASSERT_TRUE(rt->saveToFile("shot.png", eng::ImageFormat::PNG));
        // PNG is lossless and has to match exactly; the JPEG below is allowed 8 steps.
        check("shot.png", 0);
        ASSERT_TRUE(rt->saveToFile("screenshot.jpg", eng::ImageFormat::JPEG));
        check("screenshot.jpg", 8);
    }
}

}  // namespace
}  // namespace rendertest
