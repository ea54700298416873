// The image helper: decoding bytes of any format SDL2_image knows, saving PNG without alpha.
#include <SDL_image.h>

#include <fstream>
#include <sstream>

#include "RenderTestUtil.h"
#include "engine/render/Image.h"

namespace rendertest {
namespace {

// Decodes pictures from memory, saves them as PNG and reads the results back with SDL2_image
// instead of the class under test. readAll supplies raw file bytes, both as decoder input and to
// see whether a file was replaced; it gives an empty string when the file cannot be opened. The
// second test reuses one image object through failures and a later success, so its order of calls
// matters.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ImageTest : public RenderTest {};

TEST_F(ImageTest, DecodesPngAndJpegBytesAndSavesPngWithoutAlpha) {
    writePng(asset("half.png"), 6, 4, [](int x, int) {
        // Left half translucent, right half opaque. The opaque side keeps its colour when alpha is
        // dropped, so that is the side compared later.
        return x < 3 ? eng::Color4B(255, 0, 0, 128) : eng::Color4B(0, 0, 255, 255);
    });
    // A JPEG made from the same kind of picture.
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(rgb, nullptr, SDL_MapRGB(rgb->format, 0, 200, 0));
    ASSERT_EQ(IMG_SaveJPG(rgb, asset("green.jpg").c_str(), 95), 0);
    SDL_FreeSurface(rgb);

    for (const char* name : {"half.png", "green.jpg"}) {
        std::string bytes = readAll(asset(name));
        eng::RefPtr<eng::Image> image = eng::Image::create();
        // Only bytes and a length are passed, so the format has to be recognised from the content
        // and not from a file name.
        ASSERT_TRUE(image->initWithImageData(bytes.data(), bytes.size())) << name;
        std::string out = asset(std::string("out_") + name + ".png");
        ASSERT_TRUE(image->saveToFile(out)) << name;
        SDL_Surface* back = IMG_Load(out.c_str());
        ASSERT_NE(back, nullptr) << name;
        EXPECT_EQ(back->format->Amask, 0u) << name << ": the saved PNG carries no alpha";
        EXPECT_EQ(back->w, image->getWidth());
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_ARGB8888, 0);
        eng::Color4B right = pixelAt(argb, back->w - 1, 0);
        if (std::string(name) == "half.png") {
            EXPECT_TRUE(near(right, kBlue)) << name;
            // Saving without alpha does not change the image in memory, which still reports the
            // alpha it was decoded with.
            EXPECT_TRUE(image->hasAlpha());
        } else {
            // JPEG is lossy, so the green may be off by a few steps.
            EXPECT_TRUE(near(right, {0, 200, 0, 255}, 6)) << name;
            EXPECT_FALSE(image->hasAlpha());
        }
        SDL_FreeSurface(argb);
        SDL_FreeSurface(back);
    }
}

TEST_F(ImageTest, GarbageBytesFailAndWriteNothingWhileGoodOnesReplaceTheFile) {
    eng::RefPtr<eng::Image> image = eng::Image::create();
    const std::string garbage = "<html>404 not found</html>";
    EXPECT_FALSE(image->initWithImageData(garbage.data(), garbage.size()));
    EXPECT_FALSE(image->initWithImageData(nullptr, 0));
    // Neither attempt above left a picture, so saving has to fail, and the next line checks that
    // it did not leave an empty file either.
    EXPECT_FALSE(image->saveToFile(asset("nothing.png")));
    EXPECT_FALSE(std::ifstream(asset("nothing.png")).good());
    EXPECT_NE(logText().find("Image: cannot decode"), std::string::npos);

    writePng(asset("ok.png"), 2, 2, [](int, int) { return kRed; });
    // The same object loads a good picture after its failures, so an earlier error does not stick.
    ASSERT_TRUE(image->initWithImageFile(asset("ok.png")));
    writeText(asset("keep/icon.png"), "old");
    std::string target = asset("keep/icon.png");
    ASSERT_TRUE(image->saveToFile(target));
    EXPECT_NE(readAll(target), "old");
    // Saving does not create folders: keep exists because a file was written there before,
    // missing-dir does not.
    EXPECT_FALSE(image->saveToFile(asset("missing-dir/icon.png")));
}

}  // namespace
}  // namespace rendertest
