// The one-pass PNG reader against the general decoder and the conversion it replaces: every
// picture the game ships decodes to the same surface, pixel for pixel and in its blend mode,
// and what the reader does not take is left to the general decoder.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "engine/render/PngDecode.h"
#include "support/TestFiles.h"
#include "support/TestPictures.h"

namespace {

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the texture cache did with every picture: the general decoder, then the conversion.
SDL_Surface* generalDecode(const std::string& bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!surface || surface->format->format == SDL_PIXELFORMAT_ARGB8888) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    return converted;
}

// Everything about a surface a texture is made from.
std::string describe(SDL_Surface* s) {
    SDL_BlendMode blend;
    SDL_GetSurfaceBlendMode(s, &blend);
    Uint8 r, g, b, a;
    SDL_GetSurfaceColorMod(s, &r, &g, &b);
    SDL_GetSurfaceAlphaMod(s, &a);
    Uint32 key = 0;
    const bool keyed = SDL_GetColorKey(s, &key) == 0;
    return std::to_string(s->w) + "x" + std::to_string(s->h) + " pitch " +
           std::to_string(s->pitch) + " format " + SDL_GetPixelFormatName(s->format->format) +
           " blend " + std::to_string(blend) + " mod " + std::to_string(r) + "," +
           std::to_string(g) + "," + std::to_string(b) + "," + std::to_string(a) + " key " +
           (keyed ? std::to_string(key) : "none") + " rle " +
           std::to_string(SDL_HasSurfaceRLE(s));
}

std::string pixels(SDL_Surface* s) {
    std::string out;
    for (int y = 0; y < s->h; ++y)
        out.append(static_cast<const char*>(s->pixels) + y * s->pitch,
                   static_cast<size_t>(s->w) * 4);
    return out;
}

class PngDecodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(0), 0);
        IMG_Init(IMG_INIT_PNG);
    }
};

TEST_F(PngDecodeTest, EveryShippedPictureDecodesAsTheGeneralDecoderAndConversionGiveIt) {
    int pictures = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(EMBERVALE_ASSET_DIR) / "HD")) {
        if (entry.path().extension() != ".png") continue;
        const std::string bytes = readAll(entry.path());
        SDL_Surface* expected = generalDecode(bytes);
        ASSERT_NE(expected, nullptr) << entry.path();
        SDL_Surface* got = eng::decodePngToArgb(bytes.data(), bytes.size());
        ASSERT_NE(got, nullptr) << entry.path() << " is a layout the game ships";
        EXPECT_EQ(describe(got), describe(expected)) << entry.path();
        EXPECT_TRUE(pixels(got) == pixels(expected)) << entry.path() << ": pixels differ";
        SDL_FreeSurface(got);
        SDL_FreeSurface(expected);
        ++pictures;
    }
    EXPECT_GT(pictures, 100);
}

TEST_F(PngDecodeTest, WhatTheReaderDoesNotTakeIsLeftToTheGeneralDecoder) {
    // An RGBA picture written here is taken; the same bytes cut short, or not a PNG, are not.
    const std::string path =
        ::testing::TempDir() + "png-decode-" + std::to_string(::getpid()) + "-rgba.png";
    testsupport::writePng(path, 5, 3, [](int x, int y) {
        return eng::Color4B{static_cast<uint8_t>(40 * x), static_cast<uint8_t>(80 * y), 9,
                            static_cast<uint8_t>(50 * x + 10)};
    });
    const std::string whole = testsupport::readText(path);
    std::filesystem::remove(path);
    SDL_Surface* rgba = eng::decodePngToArgb(whole.data(), whole.size());
    ASSERT_NE(rgba, nullptr);
    SDL_Surface* expected = generalDecode(whole);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(describe(rgba), describe(expected));
    EXPECT_TRUE(pixels(rgba) == pixels(expected));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(expected);

    const struct {
        const char* what;
        std::string bytes;
    } refused[] = {
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"the signature only", whole.substr(0, 8)},
        {"not a PNG", "GIF89a not this reader's"},
        {"nothing", ""},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(eng::decodePngToArgb(c.bytes.data(), c.bytes.size()), nullptr) << c.what;
    }
    EXPECT_EQ(eng::decodePngToArgb(nullptr, 100), nullptr);
}

}  // namespace
