#include "RenderTestUtil.h"

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/BMFontConfiguration.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace rendertest {

void writePng(const std::string& path, int w, int h, const PixelFn& fn) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            eng::Color4B c = fn(x, y);
            row[4 * x + 0] = c.r;
            row[4 * x + 1] = c.g;
            row[4 * x + 2] = c.b;
            row[4 * x + 3] = c.a;
        }
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

void writeText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

eng::Color4B quarters(int x, int y, int w, int h) {
    bool right = x >= w / 2, bottom = y >= h / 2;
    if (!bottom) return right ? kGreen : kRed;
    return right ? kWhite : kBlue;
}

eng::Color4B pixelAt(SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    uint32_t v = reinterpret_cast<const uint32_t*>(row)[x];
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v),
            static_cast<uint8_t>(v >> 24)};
}

eng::Color4B designPixel(SDL_Surface* s, float x, float y) {
    return pixelAt(s, static_cast<int>(x * 2), static_cast<int>((568 - y) * 2));
}

::testing::AssertionResult near(eng::Color4B a, eng::Color4B e, int tol) {
    auto d = [](int p, int q) { return std::abs(p - q); };
    if (d(a.r, e.r) <= tol && d(a.g, e.g) <= tol && d(a.b, e.b) <= tol && d(a.a, e.a) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "colour (" << int(a.r) << "," << int(a.g) << "," << int(a.b) << "," << int(a.a)
           << ") expected (" << int(e.r) << "," << int(e.g) << "," << int(e.b) << ","
           << int(e.a) << ")";
}

void RenderTest::SetUp() {
    char pattern[] = "/tmp/embervale-render-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    auto* files = eng::FileUtils::getInstance();
    savedRoot_ = files->getAssetRoot();
    savedWritable_ = files->getWritablePath();
    savedSearch_ = files->getSearchPaths();
    files->setAssetRoot(root_);
    files->setSearchPaths({"HD"});
    files->setWritablePath(root_ + "/writable");
    eng::setLogFile(root_ + "/test.log");
    renderer_ = eng::Renderer::createOffscreen(640, 1136);
    ASSERT_NE(renderer_, nullptr);
}

void RenderTest::TearDown() {
    eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
    eng::BMFontConfiguration::purgeCache();
    eng::TextureCache::getInstance()->removeAllTextures();
    eng::AutoreleasePool::current().drain();
    renderer_.reset();
    eng::setLogFile("");
    auto* files = eng::FileUtils::getInstance();
    files->setAssetRoot(savedRoot_);
    files->setSearchPaths(savedSearch_);
    files->setWritablePath(savedWritable_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

eng::SurfacePtr RenderTest::frame(const std::function<void(eng::Renderer&)>& draw,
                                  eng::Color4B clear) {
    renderer_->beginFrame(clear);
    draw(*renderer_);
    renderer_->flush();
    eng::SurfacePtr pixels = renderer_->readPixels();
    renderer_->endFrame();
    return pixels;
}

std::string RenderTest::logText() const {
    std::ifstream in(root_ + "/test.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace rendertest
