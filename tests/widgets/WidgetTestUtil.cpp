#include "WidgetTestUtil.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Node.h"

namespace widgettest {
namespace {
class Fill : public eng::Node {
  public:
    eng::Color4B color;
    void draw(eng::Renderer& renderer, const eng::AffineTransform& toWorld) override {
        eng::Vec2 a = toWorld.apply(eng::Vec2(0, 0));
        eng::Vec2 b = toWorld.apply(eng::Vec2(getContentSize().width, getContentSize().height));
        renderer.fillRect(eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                                    std::abs(b.y - a.y)),
                          color);
    }
};
}  // namespace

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

eng::SurfacePtr drawOffscreen(eng::Node* root) {
    auto renderer = eng::Renderer::createOffscreen(320, 568);
    if (!renderer) {
        ADD_FAILURE() << "no offscreen renderer";
        return nullptr;
    }
    renderer->beginFrame(eng::Color4B(0, 0, 0, 255));
    root->visit(*renderer, eng::AffineTransform::identity());
    return renderer->readPixels();
}

eng::Color4B pixelAt(SDL_Surface* s, float x, float y) {
    int px = static_cast<int>(x), py = static_cast<int>(568 - y);
    const auto* row = static_cast<const uint8_t*>(s->pixels) + py * s->pitch;
    uint32_t v = reinterpret_cast<const uint32_t*>(row)[px];
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v),
            static_cast<uint8_t>(v >> 24)};
}

eng::Node* makeFill(eng::Color4B color, eng::Size size) {
    Fill* fill = eng::createWithInit<Fill>();
    fill->color = color;
    fill->setContentSize(size);
    return fill;
}

}  // namespace widgettest

namespace widgettest {
void writeTestFont(const std::string& dir, const std::string& name) {
    writePng(dir + "/" + name + ".png", 8, 12,
             [](int, int) { return eng::Color4B(255, 255, 255, 255); });
    std::string fnt =
        "info face=\"Test\" size=16\n"
        "common lineHeight=20 base=16 scaleW=8 scaleH=12 pages=1 packed=0\n"
        "page id=0 file=\"" +
        name + ".png\"\n";
    auto glyph = [&](unsigned id) {
        fnt += "char id=" + std::to_string(id) +
               " x=0 y=0 width=6 height=10 xoffset=0 yoffset=2 xadvance=8 page=0 chnl=15\n";
    };
    for (unsigned c = 32; c < 127; ++c) glyph(c);
    for (unsigned c = 0x3042; c <= 0x3053; ++c) glyph(c);
    writeText(dir + "/" + name + ".fnt", fnt);
}
}  // namespace widgettest
