#include "ContactSheet.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

namespace assetgen {

namespace {

struct Entry {
    std::string label;
    Image img;  // HD pixels
};

Image loadPng(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return {};
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return {};
    Image img(c->w, c->h);
    SDL_LockSurface(c);
    for (int y = 0; y < c->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(c->pixels) + y * c->pitch;
        for (int x = 0; x < c->w; ++x) img.at(x, y) = {row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
    }
    SDL_UnlockSurface(c);
    SDL_FreeSurface(c);
    return img;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Reads frame rectangles of a texture-packer plist with a regular expression: enough for the
// files this generator writes.
void addAtlas(const std::string& hdDir, const std::string& plist, std::vector<Entry>& out) {
    std::string text = slurp(hdDir + "/" + plist);
    std::smatch m;
    std::regex page("<key>textureFileName</key>\\s*<string>([^<]+)</string>");
    if (!std::regex_search(text, m, page)) return;
    Image pageImg = loadPng(hdDir + "/" + m[1].str());
    std::regex frame("<key>([^<]+\\.png)</key>\\s*<dict>\\s*<key>frame</key>\\s*<string>\\{\\{(\\d+),(\\d+)\\},\\{(\\d+),(\\d+)\\}\\}");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), frame); it != std::sregex_iterator(); ++it) {
        const std::smatch& f = *it;
        out.push_back({f[1].str(), pageImg.cropped(std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4]), std::stoi(f[5]))});
    }
}

}  // namespace

int writeContactSheets(FontSet& fonts, const std::string& hdDir, const std::string& outDir) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(hdDir)) files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    std::vector<std::string> pages;  // atlas pages are shown frame by frame, not whole
    for (const std::string& f : files) {
        if (f.size() > 6 && f.substr(f.size() - 6) == ".plist") {
            std::string text = slurp(hdDir + "/" + f);
            std::smatch m;
            if (std::regex_search(text, m, std::regex("<key>textureFileName</key>\\s*<string>([^<]+)</string>")))
                pages.push_back(m[1].str());
        }
        if (f.size() > 4 && f.substr(f.size() - 4) == ".fnt") pages.push_back(f.substr(0, f.size() - 4) + ".png");
    }
    std::vector<Entry> entries;
    for (const std::string& f : files) {
        if (f.size() > 6 && f.substr(f.size() - 6) == ".plist") addAtlas(hdDir, f, entries);
    }
    for (const std::string& f : files) {
        if (f.size() < 4 || f.substr(f.size() - 4) != ".png") continue;
        if (std::find(pages.begin(), pages.end(), f) != pages.end()) continue;
        entries.push_back({f, loadPng(hdDir + "/" + f)});
    }

    // Layout: thumbnails at design-unit size (HD halved), rows of cells on 1600-wide pages.
    const int pageW = 1600, pageH = 1200, labelPx = 13;
    TextStyle st;
    st.outlinePx = 0;
    st.top = st.bottom = {30, 30, 40, 255};
    std::vector<Image> sheets;
    Image page;
    int x = 0, y = 0, rowH = 0;
    auto newPage = [&]() {
        if (!page.empty()) sheets.push_back(page);
        page = Image(pageW, pageH, {236, 234, 242, 255});
        x = 8;
        y = 8;
        rowH = 0;
    };
    newPage();
    for (const Entry& e : entries) {
        Image thumb = e.img.reduced(2);
        if (thumb.width() > 320) thumb = thumb.resized(320, thumb.height() * 320 / thumb.width());
        if (thumb.height() > 568) thumb = thumb.resized(thumb.width() * 568 / thumb.height(), 568);
        Image label = fonts.renderLine(e.label, labelPx, st);
        int cellW = std::max(thumb.width(), std::min(label.width(), 300)) + 10;
        int cellH = thumb.height() + label.height() + 8;
        if (x + cellW > pageW) {
            x = 8;
            y += rowH;
            rowH = 0;
        }
        if (y + cellH > pageH) newPage();
        // checkerboard behind the picture shows its transparency
        for (int j = 0; j < thumb.height(); ++j)
            for (int i = 0; i < thumb.width(); ++i)
                page.at(x + i, y + j) = ((i / 8 + j / 8) & 1) ? Rgba{200, 200, 210, 255} : Rgba{170, 170, 184, 255};
        page.blit(thumb, x, y);
        page.blit(label.cropped(0, 0, std::min(label.width(), 300), label.height()), x, y + thumb.height() + 1);
        x += cellW;
        rowH = std::max(rowH, cellH);
    }
    sheets.push_back(page);
    fs::create_directories(outDir);
    char name[64];
    for (size_t i = 0; i < sheets.size(); ++i) {
        std::snprintf(name, sizeof name, "/contact_%02zu.png", i + 1);
        if (!sheets[i].savePng(outDir + name)) return -1;
    }
    return int(sheets.size());
}

}  // namespace assetgen
