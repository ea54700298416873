// Makes the desktop icon from the game's own pictures: the hero's first running frame
// (frame Player_0_0_0 of the Player atlas) standing on the big magic circle (Icon_Magic_Big.png),
// drawn once at 256 x 256 and scaled down for each hicolor size.
//
//   embervale-icongen ASSET_DIR OUT_DIR
//
// writes OUT_DIR/hicolor/NxN/apps/embervale.png for N in 16, 32, 48, 64, 128, 256.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

constexpr int kMaster = 256;
constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};
constexpr const char* kHeroFrameName = "Player_0_0_0.png";  // the hero's first running frame

// Where a frame lies in a property-list atlas: its "frame" entry, {{x,y},{w,h}}. Only unrotated
// frames are used here; false when the frame is missing, rotated or unreadable.
bool frameIn(const std::string& plistPath, const std::string& name, SDL_Rect& out) {
    std::ifstream in(plistPath);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    const size_t key = text.find("<key>" + name + "</key>");
    if (key == std::string::npos) return false;
    const size_t end = text.find("</dict>", key);
    const size_t frame = text.find("<key>frame</key>", key);
    const size_t rotated = text.find("<key>rotated</key>", key);
    if (frame == std::string::npos || frame > end) return false;
    if (rotated != std::string::npos && rotated < end &&
        text.compare(text.find('<', rotated + 18), 6, "<true/") == 0) {
        return false;
    }
    const size_t open = text.find("<string>", frame);
    return open < end &&
           sscanf(text.c_str() + open, "<string>{{%d,%d},{%d,%d}}", &out.x, &out.y, &out.w,
                  &out.h) == 4 &&
           out.w > 0 && out.h > 0;
}

Surface load(const std::string& path) {
    Surface raw(IMG_Load(path.c_str()));
    if (!raw) {
        fprintf(stderr, "icongen: cannot read %s: %s\n", path.c_str(), IMG_GetError());
        return nullptr;
    }
    return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

Surface blank(int side) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888));
    if (s) SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    return s;
}

// `from` scaled smoothly into `rect` of `to`, blended over what is there.
bool drawSmooth(SDL_Surface* from, SDL_Surface* to, SDL_Rect rect) {
    Surface scaled(SDL_CreateRGBSurfaceWithFormat(0, rect.w, rect.h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!scaled || SDL_SoftStretchLinear(from, nullptr, scaled.get(), nullptr) != 0) return false;
    SDL_SetSurfaceBlendMode(scaled.get(), SDL_BLENDMODE_BLEND);
    return SDL_BlitSurface(scaled.get(), nullptr, to, &rect) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: embervale-icongen ASSET_DIR OUT_DIR\n");
        return 2;
    }
    const std::string assets = argv[1], out = argv[2];
    Surface circle = load(assets + "/HD/Icon_Magic_Big.png");
    Surface atlas = load(assets + "/HD/Player.png");
    if (!circle || !atlas) return 1;
    SDL_Rect heroFrame{};
    if (!frameIn(assets + "/HD/Player.plist", kHeroFrameName, heroFrame)) {
        fprintf(stderr, "icongen: %s/HD/Player.plist has no unrotated frame %s\n", assets.c_str(),
                kHeroFrameName);
        return 1;
    }
    Surface master = blank(kMaster);
    if (!master || !drawSmooth(circle.get(), master.get(), {0, 0, kMaster, kMaster})) {
        fprintf(stderr, "icongen: cannot draw the circle: %s\n", SDL_GetError());
        return 1;
    }
    // The pixel-art hero at a whole scale (x2) so its pixels stay square, a little low of the
    // middle as if standing on the circle.
    Surface hero(
        SDL_CreateRGBSurfaceWithFormat(0, heroFrame.w, heroFrame.h, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_SetSurfaceBlendMode(atlas.get(), SDL_BLENDMODE_NONE);
    SDL_Rect frame = heroFrame;
    if (!hero || SDL_BlitSurface(atlas.get(), &frame, hero.get(), nullptr) != 0) return 1;
    SDL_SetSurfaceBlendMode(hero.get(), SDL_BLENDMODE_BLEND);
    SDL_Rect place{(kMaster - 2 * heroFrame.w) / 2, (kMaster - 2 * heroFrame.h) / 2 + 12,
                   2 * heroFrame.w, 2 * heroFrame.h};
    if (SDL_BlitScaled(hero.get(), nullptr, master.get(), &place) != 0) {
        fprintf(stderr, "icongen: cannot draw the hero: %s\n", SDL_GetError());
        return 1;
    }
    for (int side : kSizes) {
        const std::string dir =
            out + "/hicolor/" + std::to_string(side) + "x" + std::to_string(side) + "/apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        Surface icon = blank(side);
        SDL_SetSurfaceBlendMode(master.get(), SDL_BLENDMODE_NONE);
        if (!icon || SDL_SoftStretchLinear(master.get(), nullptr, icon.get(), nullptr) != 0 ||
            IMG_SavePNG(icon.get(), (dir + "/embervale.png").c_str()) != 0) {
            fprintf(stderr, "icongen: cannot write %s/embervale.png: %s\n", dir.c_str(),
                    SDL_GetError());
            return 1;
        }
    }
    return 0;
}
