// The image helper: decoding bytes of any format SDL2_image knows, saving PNG without alpha.
#include <SDL_image.h>

#include <fstream>
#include <sstream>

#include "RenderTestUtil.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

namespace rendertest {
namespace {

// Reads in binary mode so that picture bytes, zeros included, arrive unchanged. A file that can't
// be opened gives an empty string, not an error.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using testsupport::writePngClaimingSize;

// Adds nothing to RenderTest; it groups the image tests, which write their files through asset()
// and read failures back through logText().
class ImageTest : public RenderTest {};

TEST_F(ImageTest, DecodesPngAndJpegBytesAndSavesPngWithoutAlpha) {
    // The left half is translucent red and the right half opaque blue. The translucent pixels make
    // hasAlpha true, while the colour check reads the right edge, where dropping the alpha can't
    // change the colour.
    writePng(asset("half.png"), 6, 4, [](int x, int) {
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
        // Only bytes and a length are passed, no file name, so the format has to be recognised
        // from the content.
        ASSERT_TRUE(image->initWithImageData(bytes.data(), bytes.size())) << name;
        std::string out = asset(std::string("out_") + name + ".png");
        ASSERT_TRUE(image->saveToFile(out)) << name;
        SDL_Surface* back = IMG_Load(out.c_str());
        ASSERT_NE(back, nullptr) << name;
        // Holds for half.png too, although its decoded image has alpha: the channel is dropped on
        // saving, not on decoding.
        EXPECT_EQ(back->format->Amask, 0u) << name << ": the saved PNG carries no alpha";
        EXPECT_EQ(back->w, image->getWidth());
        // Converted to one known layout before a pixel is read, since the loaded surface may have
        // another pixel format.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_ARGB8888, 0);
        eng::Color4B right = pixelAt(argb, back->w - 1, 0);
        if (std::string(name) == "half.png") {
            EXPECT_TRUE(near(right, kBlue)) << name;
            EXPECT_TRUE(image->hasAlpha());
        } else {
            // JPEG is lossy, so the green may come back slightly off; the wider tolerance of 6
            // allows for that.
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
    // After two failed inits the image holds no picture, so saving must fail and, as the next
    // check shows, must not leave an empty file behind.
    EXPECT_FALSE(image->saveToFile(asset("nothing.png")));
    EXPECT_FALSE(std::ifstream(asset("nothing.png")).good());
    EXPECT_NE(logText().find("Image: cannot decode"), std::string::npos);

    writePng(asset("ok.png"), 2, 2, [](int, int) { return kRed; });
    // The same object is used again on purpose: earlier failures must not stop a later init from
    // succeeding.
    ASSERT_TRUE(image->initWithImageFile(asset("ok.png")));
    writeText(asset("keep/icon.png"), "old");
    std::string target = asset("keep/icon.png");
    ASSERT_TRUE(image->saveToFile(target));
    EXPECT_NE(readAll(target), "old");
    // The image is good here and only the path is wrong: saveToFile reports failure when the
    // directory doesn't exist and doesn't create it.
    EXPECT_FALSE(image->saveToFile(asset("missing-dir/icon.png")));
}

// Every decode reads the picture's size from its header first: a header claiming a size no
// screen of the game could use is refused before the decoder allocates by it.
TEST_F(ImageTest, AHeaderClaimingAHugeSizeIsRefusedBeforeAnyDecode) {
    writePngClaimingSize(asset("huge.png"), 60000, 60000);
    const std::string huge = readAll(asset("huge.png"));
    // The file is tiny, so the 60000 x 60000 exists only as a claim in its header, and refusing it
    // can't depend on the amount of data.
    ASSERT_LT(huge.size(), 200u);
    // These sit on both sides of the limit: 4096 is accepted, 4097 is refused even with a single
    // row, and zero rows are refused as well.
    writePngClaimingSize(asset("largest.png"), 4096, 4096);
    writePngClaimingSize(asset("wide.png"), 4097, 1);
    writePngClaimingSize(asset("flat.png"), 16, 0);
    const std::string png = readAll(asset("largest.png"));
    // 26 bytes reach just to the end of the height field. It is little-endian at offsets 22 to 25,
    // so setting only its last byte to 0x80 gives 0x80000000. That value has no positive
    // counterpart in 32 bits, and the expected message shows 2147483647 instead.
    std::string bmp = "BM" + std::string(24, '\0');
    bmp[18] = 8;                        // width 8
    bmp[25] = static_cast<char>(0x80);  // height INT32_MIN: rows top down, no size
    // Screen 5000 x 1 then a 1 x 1 image; screen 16 x 16 then a 60000 x 1 image.
    const std::string gif(
        "GIF89a\x88\x13\x01\x00\x00\x00\x00"
        "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00",
        23);
    // An extension block stands between the screen and the image, so the reader has to step over
    // it to reach the width 60 EA, 0xEA60 or 60000. The reported size takes the larger value per
    // axis: 60000 from the image, 16 from the screen.
    const std::string gifFrame(
        "GIF89a\x10\x00\x10\x00\x00\x00\x00"
        "\x21\xF9\x04\x00\x00\x00\x00\x00"
        "\x2C\x00\x00\x00\x00\x60\xEA\x01\x00\x00",
        31);
    // A start marker followed directly by a frame header, cut right after its sizes. JPEG stores
    // them big-endian, height first; 13 88 is 5000 for both.
    const std::string jpeg = std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\x13\x88\x13\x88", 11);
    // Each row pairs bytes with the start of the expected refusal. The PNG cut at 20 bytes has its
    // signature (8), the chunk's length and type (8) and the width (4), but no height.
    const struct {
        const char* name;
        std::string bytes;
        const char* refusal;  // nullptr: the header is accepted
    } cases[] = {
        {"60000 x 60000 PNG", huge, "a PNG of 60000 x 60000 pixels"},
        {"4096 x 4096 PNG header", png, nullptr},
        {"4097 pixels wide", readAll(asset("wide.png")), "a PNG of 4097 x 1 pixels"},
        {"no rows", readAll(asset("flat.png")), "a PNG of 16 x 0 pixels"},
        {"PNG cut inside its header", png.substr(0, 20), "a PNG without its IHDR header"},
        {"empty", "", "no bytes"},
        {"web page", "<html>404</html>", "not a PNG, JPEG, GIF or BMP picture"},
        {"5000 x 1 GIF", gif, "a GIF of 5000 x 1 pixels"},
        {"GIF whose first image is 60000 wide", gifFrame, "a GIF of 60000 x 16 pixels"},
        {"GIF cut inside its header", gif.substr(0, 11), "a GIF cut inside its header"},
        {"BMP of the most negative height", bmp, "a BMP of 8 x 2147483647 pixels"},
        {"5000 x 5000 JPEG", jpeg, "a JPEG of 5000 x 5000 pixels"},
        {"JPEG without a frame", std::string("\xFF\xD8\xFF\xD9", 4),
         "a JPEG without a readable frame header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        auto header = eng::Image::readHeader(c.bytes.data(), c.bytes.size(), &why);
        if (!c.refusal) {
            // The only accepted row is the 4096 x 4096 one, hence the fixed sizes. It stops at the
            // header, without trying a decode.
            ASSERT_TRUE(header) << why;
            EXPECT_EQ(header->width, 4096);
            EXPECT_EQ(header->height, 4096);
            continue;
        }
        EXPECT_FALSE(header);
        // rfind with position 0 can match only at the start, so this is a prefix test; the message
        // may go on after the expected text.
        EXPECT_EQ(why.rfind(c.refusal, 0), 0u) << why;
        eng::RefPtr<eng::Image> image = eng::Image::create();
        // The full decode path must refuse the same bytes, not just readHeader.
        EXPECT_FALSE(image->initWithImageData(c.bytes.data(), c.bytes.size()));
    }
    // Loaded by name, as screens load their pictures: refused the same way, each named.
    eng::RefPtr<eng::Image> image = eng::Image::create();
    EXPECT_FALSE(image->initWithImageFile(asset("huge.png")));
    EXPECT_EQ(eng::TextureCache::getInstance()->addImage(asset("huge.png")), nullptr);
    const std::string log = logText();
    EXPECT_NE(log.find("Image: cannot decode " + asset("huge.png") + ": a PNG of 60000 x 60000"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("TextureCache: cannot decode picture " + asset("huge.png") +
                       ": a PNG of 60000 x 60000"),
              std::string::npos)
        << log;
    // A picture of an ordinary size still decodes.
    writePng(asset("ok.png"), 300, 2, [](int, int) { return kGreen; });
    // The image that refused huge.png is used again here, so a refusal must leave it able to load.
    EXPECT_TRUE(image->initWithImageFile(asset("ok.png")));
    EXPECT_NE(eng::TextureCache::getInstance()->addImage(asset("ok.png")), nullptr);
}

}  // namespace
}  // namespace rendertest
