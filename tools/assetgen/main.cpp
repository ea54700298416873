// asset-gen: writes the game's whole asset tree (pictures, atlases, bitmap fonts, sounds,
// music) deterministically, or review pages of it.
//
//   asset-gen [--assets DIR] [--only PART[,PART...]]
//   asset-gen [--assets DIR] --contact-sheet OUTDIR [--match TEXT] [--full-size]
//
// PART is one of characters, monsters, world, effects, interface, fonts, sounds, music,
// licences. Without --only everything is written. --contact-sheet renders the review pages of
// what is in DIR/HD instead of generating: every picture and frame with its name, at design
// size (or at HD pixels with --full-size), only names containing TEXT with --match; beside them
// preview_*.png, screens composed from the pictures at the places the game puts them.
#include "ContactSheet.h"
#include "Generator.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace assetgen;

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: asset-gen [--assets DIR] [--only PART[,PART...]]\n"
                 "       asset-gen [--assets DIR] --contact-sheet OUTDIR [--match TEXT] [--full-size]\n"
                 "parts: characters monsters world effects interface fonts sounds music licences\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assetDir = EMBERVALE_ASSET_DIR, sheetDir;
    SheetOptions sheet;
    std::set<std::string> only;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc) {
            assetDir = argv[++i];
        } else if (a == "--contact-sheet" && i + 1 < argc) {
            sheetDir = argv[++i];
        } else if (a == "--match" && i + 1 < argc) {
            sheet.match = argv[++i];
        } else if (a == "--full-size") {
            sheet.fullSize = true;
        } else if (a == "--only" && i + 1 < argc) {
            std::string list = argv[++i];
            size_t p = 0;
            while (p <= list.size()) {
                size_t q = list.find(',', p);
                if (q == std::string::npos) q = list.size();
                only.insert(list.substr(p, q - p));
                p = q + 1;
            }
        } else {
            return usage();
        }
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(0) != 0 || IMG_Init(IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "asset-gen: SDL start failed: %s\n", SDL_GetError());
        return 1;
    }
    Context ctx;
    ctx.assetDir = assetDir;
    ctx.hdDir = assetDir + "/HD";
    if (!ctx.fonts.open()) return 1;

    if (!sheetDir.empty()) {
        int n = writeContactSheets(ctx.fonts, ctx.hdDir, sheetDir, sheet);
        if (n < 0) return 1;
        std::printf("asset-gen: %d contact sheet page(s) in %s\n", n, sheetDir.c_str());
        int p = writePreviews(ctx.fonts, ctx.hdDir, sheetDir);
        if (p < 0) return 1;
        std::printf("asset-gen: %d layout preview(s) in %s\n", p, sheetDir.c_str());
        return 0;
    }

    std::filesystem::create_directories(ctx.hdDir);
    ctx.data = GameData::defaults();
    ctx.data.readFrom(assetDir);
    for (const std::string& s : ctx.data.sourcesRead) std::printf("asset-gen: read %s\n", s.c_str());

    const std::vector<std::pair<std::string, std::function<void(Context&)>>> parts = {
        {"characters", makeCharacters}, {"monsters", makeMonsters}, {"world", makeWorld},
        {"effects", makeEffects},       {"interface", makeInterface}, {"fonts", makeFonts},
        {"sounds", makeSounds},         {"music", makeMusic},         {"licences", copyLicences},
    };
    for (const std::string& o : only) {
        bool known = false;
        for (auto& [name, fn] : parts) known = known || name == o;
        if (!known) return usage();
    }
    for (auto& [name, fn] : parts) {
        if (!only.empty() && !only.count(name)) continue;
        size_t before = ctx.written.size();
        fn(ctx);
        std::printf("asset-gen: %-10s %zu file(s)\n", name.c_str(), ctx.written.size() - before);
    }
    IMG_Quit();
    SDL_Quit();
    if (!ctx.ok) {
        std::fprintf(stderr, "asset-gen: some files could not be written\n");
        return 1;
    }
    return 0;
}
