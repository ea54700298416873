#include "support/TestPictures.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "support/TestFiles.h"

namespace testsupport {

void writePng(const std::string& path, int w, int h, const PixelFn& fn) {
    // RGBA32 means the bytes lie in the order r, g, b, a on every platform, which the writes below
    // rely on.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    for (int y = 0; y < h; ++y) {
        // Rows are pitch bytes apart, which may be more than 4 * w.
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            eng::Color4B c = fn(x, y);
            row[4 * x + 0] = c.r;
            row[4 * x + 1] = c.g;
            row[4 * x + 2] = c.b;
            row[4 * x + 3] = c.a;
        }
    }
    makeParentDirectories(path);
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

void writeSolidPng(const std::string& path, int w, int h, eng::Color4B color) {
    writePng(path, w, h, [color](int, int) { return color; });
}

namespace {
uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}
void putBigEndian(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}
}  // namespace

void writePngClaimingSize(const std::string& path, uint32_t width, uint32_t height) {
    writeSolidPng(path, 1, 1, eng::Color4B(255, 0, 0, 255));
    std::string bytes = readText(path);
    // Signature (8), IHDR length (4), "IHDR" (4), width, height, 5 format bytes, CRC.
    ASSERT_GE(bytes.size(), 33u);
    ASSERT_EQ(bytes.compare(12, 4, "IHDR"), 0);
    putBigEndian(bytes, 16, width);
    putBigEndian(bytes, 20, height);
    putBigEndian(bytes, 29, crc32(bytes.substr(12, 17)));
    writeText(path, bytes);
}

void writeBoxFont(const std::string& dir, const std::string& name) {
    writeSolidPng(dir + "/" + name + ".png", 8, 12, eng::Color4B(255, 255, 255, 255));
    std::string fnt =
        "info face=\"Box\" size=16\n"
        "common lineHeight=" +
        std::to_string(kBoxFontLineHeight) +
        " base=16 scaleW=8 scaleH=12 pages=1 packed=0\n"
        "page id=0 file=\"" +
        name + ".png\"\n";
    auto glyph = [&](unsigned id) {
        fnt += "char id=" + std::to_string(id) +
               " x=0 y=0 width=6 height=10 xoffset=0 yoffset=2 "
               "xadvance=" +
               std::to_string(kBoxFontAdvance) + " page=0 chnl=15\n";
    };
    // Every glyph shares the same 6 x 10 box of the page. This gives 95 ASCII characters, 32 to
    // 126, and 82 hiragana.
    for (unsigned c = 32; c < 127; ++c) glyph(c);
    for (unsigned c = 0x3042; c <= 0x3093; ++c) glyph(c);
    writeText(dir + "/" + name + ".fnt", fnt);
}

eng::Color4B pixelAt(SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    // Read as one 32-bit value with alpha on top: 0xFF102030 gives r 0x10, g 0x20, b 0x30, a 0xFF.
    uint32_t v = reinterpret_cast<const uint32_t*>(row)[x];
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v),
            static_cast<uint8_t>(v >> 24)};
}

}  // namespace testsupport
