// Pictures decoded ahead on worker threads: the textures addImage then hands out are the
// ones it decodes itself, a bad file is named as before, and nothing is decoded twice.
#include <cstring>

#include "RenderTestUtil.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace rendertest {
namespace {

class TextureCacheTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        writePng(asset("HD/q.png"), 88, 60, [](int x, int y) { return quarters(x, y, 88, 60); });
        writePng(asset("HD/wide.png"), 640, 32, [](int x, int y) {
            return eng::Color4B{static_cast<uint8_t>(x), static_cast<uint8_t>(y * 8), 7, 255};
        });
        writeText(asset("HD/torn.png"), "\x89PNG\r\n\x1a\n not a picture after all");
    }
    void TearDown() override {
        eng::TextureCache::getInstance()->removeAllTextures();
        RenderTest::TearDown();
    }
    // The pixels of a texture, row by row.
    static std::string pixels(eng::Texture2D* texture) {
        SDL_Surface* s = texture->getSurface();
        std::string out;
        for (int y = 0; y < s->h; ++y)
            out.append(static_cast<const char*>(s->pixels) + y * s->pitch,
                       static_cast<size_t>(s->w) * 4);
        return out;
    }
};

TEST_F(TextureCacheTest, PicturesDecodedAheadEqualThePicturesDecodedOnDemand) {
    auto* cache = eng::TextureCache::getInstance();
    std::string direct[2];
    const char* names[2] = {"q.png", "wide.png"};
    for (int i = 0; i < 2; ++i) {
        eng::Texture2D* texture = cache->addImage(names[i]);
        ASSERT_NE(texture, nullptr) << names[i];
        direct[i] = pixels(texture);
    }
    cache->removeAllTextures();

    cache->decodeInBackground({"q.png", "wide.png", "torn.png", "missing.png"}, 0.5);
    EXPECT_EQ(cache->size(), 0u) << "decoded ahead, but no texture until one is asked for";
    // Asked for at once: addImage waits for that picture only if it is still on its way.
    eng::Texture2D* q = cache->addImage("q.png");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->getPixelsWide(), 88);
    EXPECT_EQ(q->getPixelsHigh(), 60);
    EXPECT_EQ(pixels(q), direct[0]);
    EXPECT_GE(cache->waitForBackgroundDecode(), 0.0);
    EXPECT_TRUE(cache->backgroundDecodeDone());
    EXPECT_EQ(cache->backgroundDecodeNeededBy(), std::numeric_limits<double>::infinity());
    eng::Texture2D* wide = cache->addImage("wide.png");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(pixels(wide), direct[1]);
    EXPECT_EQ(cache->addImage("wide.png"), wide) << "one texture per file";

    // A damaged file fails as it does when decoded on demand: null, and its name in the log.
    EXPECT_EQ(cache->addImage("torn.png"), nullptr);
    EXPECT_NE(logText().find("cannot decode picture"), std::string::npos) << logText();
    EXPECT_NE(logText().find("torn.png"), std::string::npos);
    EXPECT_EQ(cache->addImage("missing.png"), nullptr);
    EXPECT_NE(logText().find("missing.png not found"), std::string::npos) << logText();
}

TEST_F(TextureCacheTest, AHeadlessRunSeesWhenThePicturesAreNeededAndNothingIsDecodedTwice) {
    auto* cache = eng::TextureCache::getInstance();
    EXPECT_TRUE(cache->backgroundDecodeDone());
    eng::Texture2D* loaded = cache->addImage("q.png");
    ASSERT_NE(loaded, nullptr);
    // Already loaded, or missing: nothing to decode, so nothing pending.
    cache->decodeInBackground({"q.png", "missing.png"}, 2.0);
    EXPECT_TRUE(cache->backgroundDecodeDone());
    cache->decodeInBackground({"wide.png"}, 2.0);
    cache->decodeInBackground({"wide.png"}, 1.25);  // on its way already: not queued twice
    const double neededBy = cache->backgroundDecodeNeededBy();
    EXPECT_TRUE(neededBy == 2.0 || cache->backgroundDecodeDone()) << neededBy;
    cache->waitForBackgroundDecode();
    EXPECT_TRUE(cache->backgroundDecodeDone());
    EXPECT_EQ(cache->addImage("q.png"), loaded);
    ASSERT_NE(cache->addImage("wide.png"), nullptr);
    EXPECT_EQ(cache->size(), 2u);
}

// Urgent pictures (decoded ahead of the rest, at the caller's priority) are pictures like the
// others: a missing, loaded or already queued one is left out, and every one decodes once.
TEST_F(TextureCacheTest, UrgentPicturesAreDecodedOnceLikeTheRest) {
    auto* cache = eng::TextureCache::getInstance();
    const std::string direct = pixels(cache->addImage("q.png"));
    cache->removeAllTextures();
    eng::Texture2D* loaded = cache->addImage("wide.png");
    ASSERT_NE(loaded, nullptr);
    cache->decodeInBackground({"torn.png"}, 1.0);
    // Two urgent names, one missing and one loaded already, then one queued already and q.
    cache->decodeInBackground({"missing.png", "wide.png", "torn.png", "q.png"}, 0.5, 2);
    cache->decodeInBackground({"q.png"}, 0.75, 1);  // on its way: not queued twice
    eng::Texture2D* q = cache->addImage("q.png");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(pixels(q), direct);
    cache->waitForBackgroundDecode();
    EXPECT_TRUE(cache->backgroundDecodeDone());
    EXPECT_EQ(cache->addImage("wide.png"), loaded);
    EXPECT_EQ(cache->addImage("torn.png"), nullptr);
    EXPECT_EQ(cache->size(), 2u);
}

// A run that draws now and then uploads one texture a frame ahead of its drawing: each cached
// texture once per renderer, a texture added later too, and nothing when all are up.
TEST_F(TextureCacheTest, UploadingAheadTakesEachCachedTextureOncePerRenderer) {
    auto* cache = eng::TextureCache::getInstance();
    eng::Texture2D* q = cache->addImage("q.png");
    eng::Texture2D* wide = cache->addImage("wide.png");
    ASSERT_TRUE(q && wide);
    EXPECT_FALSE(q->isUploadedFor(*renderer_));
    EXPECT_TRUE(cache->uploadOneFor(*renderer_));
    EXPECT_NE(q->isUploadedFor(*renderer_), wide->isUploadedFor(*renderer_)) << "one at a time";
    EXPECT_TRUE(cache->uploadOneFor(*renderer_));
    EXPECT_TRUE(q->isUploadedFor(*renderer_) && wide->isUploadedFor(*renderer_));
    EXPECT_FALSE(cache->uploadOneFor(*renderer_));

    // The texture uploaded ahead is the one a drawing uses.
    SDL_Texture* uploaded = q->getTextureFor(*renderer_);
    EXPECT_EQ(q->getTextureFor(*renderer_), uploaded);

    writePng(asset("HD/late.png"), 16, 16, [](int, int) { return eng::Color4B{1, 2, 3, 255}; });
    eng::Texture2D* late = cache->addImage("late.png");
    ASSERT_TRUE(late);
    EXPECT_TRUE(cache->uploadOneFor(*renderer_));
    EXPECT_TRUE(late->isUploadedFor(*renderer_));
    EXPECT_FALSE(cache->uploadOneFor(*renderer_));

    auto other = eng::Renderer::createOffscreen(160, 284);
    ASSERT_TRUE(other);
    int uploads = 0;
    while (cache->uploadOneFor(*other)) ++uploads;
    EXPECT_EQ(uploads, 3);
    EXPECT_TRUE(q->isUploadedFor(*other));
}

// Clearing the cache while pictures are still being decoded stops the workers and leaves no
// decoded picture behind for a later addImage to take.
TEST_F(TextureCacheTest, ClearingTheCacheWhileDecodingDropsThePicturesOnTheirWay) {
    auto* cache = eng::TextureCache::getInstance();
    cache->decodeInBackground({"wide.png", "q.png"}, 0.5);
    cache->removeAllTextures();
    EXPECT_TRUE(cache->backgroundDecodeDone());
    EXPECT_EQ(cache->size(), 0u);
    // The file changes: a fresh decode shows the new pixels, not the ones decoded before.
    writePng(asset("HD/q.png"), 10, 10, [](int, int) { return kWhite; });
    eng::Texture2D* q = cache->addImage("q.png");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->getPixelsWide(), 10);
}

}  // namespace
}  // namespace rendertest
