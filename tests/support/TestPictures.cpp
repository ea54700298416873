#include "support/TestPictures.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace testsupport {

void writeSolidPng(const std::string& path, int w, int h, eng::Color4B color) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, color.r, color.g, color.b, color.a));
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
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
    for (unsigned c = 32; c < 127; ++c) glyph(c);
    for (unsigned c = 0x3042; c <= 0x3093; ++c) glyph(c);
    std::ofstream(dir + "/" + name + ".fnt", std::ios::binary) << fnt;
}

}  // namespace testsupport
