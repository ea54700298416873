/*
 * Turns a folder of finished HD assets into PNG images for checking by eye, either as mock game
 * screens or as labelled pages of thumbnails. Both entry points read back the files on disk
 * through the same helpers: loadPng for pictures, addAtlas for frames cut from atlas pages, and
 * fontSample for text set from .fnt files. The asset folder therefore has to be filled before
 * either one runs. They share no state with each other, and each returns the number of images it
 * wrote, or -1 as soon as a save fails, leaving the images already saved in place.
 */
#include "ContactSheet.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

#include "Rng.h"
#include <regex>
#include <sstream>
#include <vector>

namespace assetgen {

namespace {

struct Entry {
    // Frame name, file name or "<font> sample". It is the caption on a contact sheet and also the
    // text that options.match is searched in.
    std::string label;
    Image img;  // HD pixels
};

// A file that cannot be read or converted gives an empty Image rather than an error, so callers
// test empty() where it matters.
Image loadPng(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return {};
    // RGBA32 means the bytes lie in memory as R, G, B, A on any endianness, which is what the
    // row[4 * x + n] reads below depend on.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return {};
    Image img(c->w, c->h);
    SDL_LockSurface(c);
    for (int y = 0; y < c->h; ++y) {
        // Rows start pitch bytes apart, and pitch can exceed 4 * width because of padding, so the
        // row address must not be computed from the width.
        const uint8_t* row = static_cast<const uint8_t*>(c->pixels) + y * c->pitch;
        for (int x = 0; x < c->w; ++x) img.at(x, y) = {row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
    }
    SDL_UnlockSurface(c);
    SDL_FreeSurface(c);
    return img;
}

// A file that cannot be opened gives an empty string, which the parsers then treat as a file with
// no matches.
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
    // Without a page name there is nothing to cut frames from, so such a plist adds no entries.
    if (!std::regex_search(text, m, page)) return;
    Image pageImg = loadPng(hdDir + "/" + m[1].str());
    // Captures the name, then x, y, width and height: {{10,20},{30,40}} crops 30 x 40 pixels at
    // (10, 20). The match is strict: "frame" must be the first key in the dict, the numbers must
    // be unsigned integers, and no spaces may stand inside the braces.
    std::regex frame("<key>([^<]+\\.png)</key>\\s*<dict>\\s*<key>frame</key>\\s*<string>\\{\\{(\\d+),(\\d+)\\},\\{(\\d+),(\\d+)\\}\\}");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), frame); it != std::sregex_iterator(); ++it) {
        const std::smatch& f = *it;
        out.push_back({f[1].str(), pageImg.cropped(std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4]), std::stoi(f[5]))});
    }
}

// Sets a line of text with a generated .fnt file exactly as its numbers say (offsets, advances,
// kerning), so the review shows whether the font file is right, not just its page.
Image fontSample(const std::string& hdDir, const std::string& fnt, const std::string& text) {
    struct G {
        int x, y, w, h, xo, yo, adv;
    };
    std::map<uint32_t, G> glyphs;
    // Keyed by (left, right) code point; the amount is added to the pen between the two.
    std::map<std::pair<uint32_t, uint32_t>, int> kern;
    std::istringstream in(slurp(hdDir + "/" + fnt));
    std::string line, page;
    int lineHeight = 0;
    while (std::getline(in, line)) {
        unsigned id, a, b;
        G g;
        int k;
        // Each line is tried as a glyph, a kerning pair and the common line in turn, and counts
        // only if every field converts. A space in a sscanf format matches any run of blanks, so
        // padded columns parse too. The common branch is empty because sscanf has already stored
        // lineHeight.
        if (std::sscanf(line.c_str(), "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d", &id,
                        &g.x, &g.y, &g.w, &g.h, &g.xo, &g.yo, &g.adv) == 8)
            glyphs[id] = g;
        else if (std::sscanf(line.c_str(), "kerning first=%u second=%u amount=%d", &a, &b, &k) == 3)
            kern[{a, b}] = k;
        else if (std::sscanf(line.c_str(), "common lineHeight=%d", &lineHeight) == 1) {
        } else {
            // Other lines are searched only for file="...", which names the page picture.
            std::smatch m;
            if (std::regex_search(line, m, std::regex("file=\"([^\"]+)\""))) page = m[1];
        }
    }
    Image pageImg = loadPng(hdDir + "/" + page);
    std::vector<uint32_t> cps = decodeUtf8(text);
    int width = 8;
    for (uint32_t cp : cps) width += glyphs.count(cp) ? glyphs[cp].adv : 0;
    // label() in writePreviews removes this backdrop by comparing with exactly this colour, so
    // change both together.
    Image out(width + 16, lineHeight + 8, {60, 90, 60, 255});
    int pen = 4;
    uint32_t prev = 0;
    for (uint32_t cp : cps) {
        auto it = glyphs.find(cp);
        // A character missing from the font is drawn as U+FFFD, the replacement character. If the
        // font lacks that as well, the character is skipped and prev stays, so kerning then pairs
        // the next glyph with the last one drawn.
        if (it == glyphs.end()) it = glyphs.find(0xfffd);
        if (it == glyphs.end()) continue;
        // Kerning moves the pen before the glyph is placed, while the x offset shifts only the
        // glyph. With the pen at 14, a kerning of -2 and an offset of 1, the glyph lands at 13 and
        // the next advance counts from 12. A prev of 0 means nothing has been drawn yet.
        if (prev && kern.count({prev, cp})) pen += kern[{prev, cp}];
        const G& g = it->second;
        out.blit(pageImg.cropped(g.x, g.y, g.w, g.h), pen + g.xo, 4 + g.yo);
        pen += g.adv;
        prev = cp;
    }
    return out;
}

// Every picture and frame of the tree by name.
class Library {
public:
    // Cuts all atlases up front. If two of them hold a frame of the same name, the one listed
    // later by the directory iterator wins, and that order is unspecified.
    explicit Library(const std::string& hdDir) : dir_(hdDir) {
        std::vector<Entry> frames;
        for (const auto& e : std::filesystem::directory_iterator(hdDir)) {
            std::string f = e.path().filename().string();
            if (f.size() > 6 && f.substr(f.size() - 6) == ".plist") addAtlas(hdDir, f, frames);
        }
        for (Entry& e : frames) frames_[e.label] = std::move(e.img);
    }
    // An atlas frame takes precedence over a loose file of the same name. Loose files are read
    // from disk again on each call. A missing picture is reported on stderr and comes back empty,
    // which Screen::put ignores, so the preview is still produced with a gap.
    Image get(const std::string& name) {
        auto it = frames_.find(name);
        if (it != frames_.end()) return it->second;
        Image img = loadPng(dir_ + "/" + name);
        if (img.empty()) std::fprintf(stderr, "asset-gen: preview: %s is missing\n", name.c_str());
        return img;
    }

private:
    std::string dir_;
    std::map<std::string, Image> frames_;
};

// A 640 x 1136 screen addressed in design units, origin bottom left as in the game.
struct Screen {
    // Two pixels per design unit, so the screen measures 320 x 568 units.
    Image img{640, 1136, {0, 0, 0, 255}};
    // (ax, ay) is the point of the picture, as a fraction from its bottom left, that lands on (x,
    // y). A negative sy, the default, means the same scale as sx; pass sy explicitly to stretch in
    // one direction only.
    void put(const Image& pic, double x, double y, double ax = 0.5, double ay = 0.5, double sx = 1, double sy = -1) {
        if (pic.empty()) return;
        if (sy < 0) sy = sx;
        Image p = (sx == 1 && sy == 1) ? pic : pic.resized(std::max(1, int(pic.width() * sx)), std::max(1, int(pic.height() * sy)));
        int px = int(std::lround(x * 2 - p.width() * ax));
        // Flips y, since image rows count downwards. A picture 40 pixels high, centred at y = 138,
        // gets its top row at (568 - 138) * 2 - 20 = 840.
        int py = int(std::lround((568 - y) * 2 - p.height() * (1 - ay)));
        img.blit(p, px, py);
    }
};

}  // namespace

// Composes three fixed scenes from sample values. Within a scene the order of put calls is the
// stacking order, as later pictures cover earlier ones. Text comes from the .fnt files in hdDir,
// not from the FontSet.
int writePreviews(FontSet& /*fonts*/, const std::string& hdDir, const std::string& outDir) {
    namespace fsys = std::filesystem;
    fsys::create_directories(outDir);
    Library lib(hdDir);
    auto text = [&](const char* fnt, const std::string& s) { return fontSample(hdDir, fnt, s).cropped(4, 4, 1 << 20, 1 << 20); };
    // An ax of 0 starts the text at x; the default of 0.5 centres it there.
    auto label = [&](Screen& sc, const char* fnt, const std::string& s, double x, double y, double scale, double ax = 0.5) {
        Image t = fontSample(hdDir, fnt, s);
        // the sample has a coloured backdrop; keep only the glyphs
        for (int yy = 0; yy < t.height(); ++yy)
            for (int xx = 0; xx < t.width(); ++xx)
                if (t.at(xx, yy) == Rgba{60, 90, 60, 255}) t.at(xx, yy) = {};
        sc.put(t, x, y, ax, 0.5, scale);
    };
    (void)text;
    int written = 0;

    {  // battle field, stage 4
        Screen sc;
        // The seed is a constant, so nothing here makes the scattered parts differ between runs.
        Rng rng(std::string_view("preview-field"));
        for (int r = 0; r < 13; ++r)
            for (int c = 0; c < 7; ++c) {
                // Seven columns of 44 units from x = 6 end at 314, leaving 6 on both sides of the
                // 320. Thirteen rows reach 572 and so cover the height of 568. Tile centres lie at
                // 28 + 44 * c, which the enemies below use too.
                sc.put(lib.get("Map_Tile_0.png"), 6 + 44 * c, 44 * r, 0, 0);
                if (rng.chance(5)) sc.put(lib.get(std::string("Map_Parts_") + (rng.chance(50) ? "0" : "1") + ".png"), 28 + 44 * c, 44 * r + 22);
            }
        for (int i = 0; i < 3; ++i) sc.put(lib.get("Enemy_4_" + std::to_string(i + 1) + ".png"), 44 * (1 + i) + 28, 420);
        for (int i = 0; i < 7; ++i) sc.put(lib.get("Enemy_4_1.png"), 44 * i + 28, 330);
        sc.put(lib.get("Enemy_4_5.png"), 44 * 5 + 28, 250);
        // The centres of columns 1 to 3, where the first loop put its enemies.
        for (double x : {72.0, 116.0, 160.0}) {
            sc.put(lib.get("MeterFrame_0.png"), x, 420 + 20 + 10);
            // The explicit sy of 1 keeps the bar at full height while it is shortened to 70
            // percent; the default would shrink both.
            sc.put(lib.get("MeterMax_0.png"), x - 5, 420 + 20 + 10, 0.5, 0.5, 0.7, 1);
        }
        sc.put(lib.get("Icon_Treasure.png"), 72, 250);
        sc.put(lib.get("Item_4.png"), 116, 250);
        sc.put(lib.get("EnemyEffect_4.png"), 248, 200);
        sc.put(lib.get("EnemyEffect_1.png"), 110, 300);
        sc.put(lib.get("Flight_Arm_14.png"), 200, 230);
        sc.put(lib.get("Player_0_1_3.png"), 160, 138);
        sc.put(lib.get("Effect_Arm_1_4.png"), 160, 138 + 22 + 24);
        sc.put(lib.get("Character_1_1_3.png"), 160, 138 - 44);
        label(sc, "LevelUp.fnt", "Stage 4", 160, 0.42 * 568, 1.5);
        // HUD box, top edge at the top of the window; parts at fractions of its size
        Image box = lib.get("Box_GamePlayerState.png");
        // Halving pixel sizes gives design units. (bx, by) is the box's bottom left corner: a 600
        // x 200 pixel box gives W = 300, H = 100, bx = 10 and by = 468.
        double W = box.width() / 2.0, H = box.height() / 2.0, bx = 160 - W / 2, by = 568 - H;
        sc.put(box, 160, 568 - H / 2);
        label(sc, "LevelUp_En.fnt", "HP", bx + 0.1 * W, by + 0.76 * H, 0.8);
        sc.put(lib.get("MeterFrame_1.png"), bx + 0.35 * W, by + 0.78 * H);
        sc.put(lib.get("MeterMax_1.png"), bx + 0.35 * W - 15, by + 0.78 * H, 0.5, 0.5, 0.75, 1);
        label(sc, "LevelUp_En.fnt", "180 / 240", bx + 0.35 * W, by + 0.58 * H, 0.5);
        Image gold = lib.get("Icon_Gold.png");
        sc.put(gold, bx + 0.7 * W, by + 0.76 * H);
        // width() / 2.0 is the icon's whole width in units, measured from its centre. A 40 pixel
        // icon reaches 10 units to the right and the number starts at 20, so the gap is half an
        // icon.
        label(sc, "LevelUp_En.fnt", "12345", bx + 0.7 * W + gold.width() / 2.0, by + 0.76 * H, 0.7, 0);
        label(sc, "LevelUp.fnt", "仲間", bx + 0.1 * W, by + 0.3 * H, 0.8);
        label(sc, "Yellow_Eisu.fnt", "● ● ◯ ", bx + 0.2 * W, by + 0.3 * H, 0.4, 0);
        Image monster = lib.get("Icon_Monster.png");
        sc.put(monster, bx + 0.7 * W, by + 0.3 * H);
        label(sc, "LevelUp_En.fnt", "12 / 20", bx + 0.7 * W + monster.width() / 2.0, by + 0.3 * H, 0.7, 0);
        Image menu = lib.get("Icon_Menu.png");
        // Leaves a tenth of the icon's width free at the right edge and 40 units above its top.
        sc.put(menu, 320 - 0.6 * menu.width() / 2, 568 - 0.5 * menu.height() / 2 - 40);
        sc.put(lib.get("Banner_En.png"), 0, 0, 0, 0);
        if (!sc.img.savePng(outDir + "/preview_battle.png")) return -1;
        ++written;
    }
    {  // boss scene, stage 20, with the gate
        Screen sc;
        sc.put(lib.get("Background_1.png"), 160, 568 - 284);
        // Anchored by the bottom edge, 60 units above the enemy's own, and drawn first so that the
        // enemy stands in front of the gate.
        sc.put(lib.get("BackgroundGate.png"), 160, 0.62 * 568 + 60, 0.5, 0);
        sc.put(lib.get("Enemy_20_6.png"), 160, 0.62 * 568, 0.5, 0);
        sc.put(lib.get("EnemyEffect_5.png"), 130, 300);
        sc.put(lib.get("EnemyEffect_5.png"), 190, 280);
        sc.put(lib.get("Player_0_1_3.png"), 160, 138);
        sc.put(lib.get("Box_GamePlayerState.png"), 160, 548);
        sc.put(lib.get("Banner_En.png"), 0, 0, 0, 0);
        if (!sc.img.savePng(outDir + "/preview_boss.png")) return -1;
        ++written;
    }
    {  // menu hub with the stage start tab (Japanese)
        Screen sc;
        Image state = lib.get("Box_PlayerState.png");
        double W = state.width() / 2.0, H = state.height() / 2.0, bx = 160 - W / 2, by = 568 - H;
        sc.put(state, 160, 568 - H / 2);
        sc.put(lib.get("Player_0_1_0.png"), bx + 0.13 * W, by + 0.65 * H, 0.5, 0.5, 0.85);
        label(sc, "LevelUp_En.fnt", "Level 5", bx + 0.13 * W, by + 0.15 * H, 0.9);
        label(sc, "LevelUp.fnt", "EXP", bx + 0.29 * W, by + 0.66 * H, 0.7);
        label(sc, "LevelUp.fnt", "次のレベルまで 185Exp", bx + 0.5 * W, by + 0.35 * H, 0.8);
        sc.put(lib.get("MeterFrame_2.png"), bx + 0.5 * W, by + 0.67 * H);
        sc.put(lib.get("MeterMax_2.png"), bx + 0.5 * W - 20, by + 0.67 * H, 0.5, 0.5, 0.6, 1);
        sc.put(lib.get("Icon_Jewel.png"), bx + 0.75 * W, by + 0.68 * H, 0.5, 0.5, 0.55);
        label(sc, "LevelUp_En.fnt", "12", bx + 0.8 * W, by + 0.66 * H, 0.9, 0);
        sc.put(lib.get("Icon_Gold.png"), bx + 0.75 * W, by + 0.36 * H);
        label(sc, "LevelUp_En.fnt", "15000", bx + 0.8 * W, by + 0.35 * H, 0.9, 0);
        Image iconBox = lib.get("Box_IconBox.png");
        // Height of the icon box in units as drawn, with the 1.7 scale included.
        double ih = iconBox.height() / 2.0 * 1.7;
        for (auto [x, pic, cap, nm] : {std::tuple{0.3 * 320, "Arm_Icon_1.png", "武器", "ショートソード"},
                                       std::tuple{0.7 * 320, "Character_1_1_0.png", "仲間", "女剣士"}}) {
            sc.put(iconBox, x, 418, 0.5, 0.5, 1.7);
            sc.put(lib.get(pic), x, 418, 0.5, 0.5, 1.7);
            // The box edge is 0.5 * ih from its centre, so 0.6 puts the caption just outside. For
            // a 100 pixel box ih is 85: the top edge is at 460.5 and the caption is centred at
            // 469.
            label(sc, "LevelUp.fnt", cap, x, 418 + 0.6 * ih / 1.7 * 1.7, 1);
            label(sc, "LevelUp.fnt", nm, x, 418 - 0.64 * ih, 0.9);
        }
        label(sc, "LevelUp.fnt", "武器はレベルアップで強くなる！", 160, 0.54 * 568, 1);
        Image start = lib.get("Box_Start.png");
        double sw = start.width() / 2.0, sh = start.height() / 2.0, sx0 = 160 - sw / 2, sy0 = 145 - sh / 2;
        sc.put(start, 160, 145);
        sc.put(lib.get("Icon_Start.png"), sx0 + sw / 2, sy0 + 0.73 * sh);
        for (int i = 0; i < 5; ++i)
            sc.put(lib.get(i < 3 ? "Icon_Heart_1.png" : "Icon_Heart_0.png"), sx0 + 58 + 20 * i, sy0 + 0.45 * sh);
        label(sc, "LevelUp.fnt", "(回復まで 9分59秒)", sx0 + sw / 2, sy0 + 0.15 * sh, 0.85);
        Image tab = lib.get("Icon_Tab_0_ja.png");
        int k = 0;
        // k counts positions separately from the tab number t, so the jump from 3 to 5 leaves no
        // hole in the row. The spacing uses the width of tab 0 for all of them.
        for (int t : {0, 1, 2, 3, 5}) sc.put(lib.get("Icon_Tab_" + std::to_string(t) + "_ja.png"), 1 + k++ * tab.width() / 2.0, 50, 0, 0);
        sc.put(lib.get("Banner.png"), 0, 0, 0, 0);
        if (!sc.img.savePng(outDir + "/preview_menu.png")) return -1;
        ++written;
    }
    return written;
}

// Entries appear as atlas frames first, then font samples, then loose pictures. At least one page
// is written, even if no entry passes the filter.
int writeContactSheets(FontSet& fonts, const std::string& hdDir, const std::string& outDir,
                       const SheetOptions& options) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(hdDir)) files.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting keeps the pages comparable from run to run.
    std::sort(files.begin(), files.end());
    std::vector<std::string> pages;  // atlas pages are shown frame by frame, not whole
    for (const std::string& f : files) {
        if (f.size() > 6 && f.substr(f.size() - 6) == ".plist") {
            std::string text = slurp(hdDir + "/" + f);
            std::smatch m;
            if (std::regex_search(text, m, std::regex("<key>textureFileName</key>\\s*<string>([^<]+)</string>")))
                pages.push_back(m[1].str());
        }
        // A font's page is recognised by its name here, LevelUp.fnt giving LevelUp.png, whereas
        // fontSample takes the name from the file= field.
        if (f.size() > 4 && f.substr(f.size() - 4) == ".fnt") pages.push_back(f.substr(0, f.size() - 4) + ".png");
    }
    std::vector<Entry> entries;
    for (const std::string& f : files) {
        if (f.size() > 6 && f.substr(f.size() - 6) == ".plist") addAtlas(hdDir, f, entries);
    }
    const std::pair<const char*, const char*> samples[] = {
        {"LevelUp.fnt", "Stage 12 ステージ「仲間」と「武器」！"},
        {"LevelUp.fnt", "AV Wa To. 伝説の剣 ドラゴンスレイヤー ￥１２３"},
        {"LevelUp_En.fnt", "Level 5  1234 / 5678  HP AVATAR"},
        {"Yellow_Eisu.fnt", "1500G x2 [New!!] ● ● ◯ "},
    };
    // A font that is not in the folder just has no sample.
    for (auto [fnt, text] : samples)
        if (fs::exists(hdDir + "/" + fnt)) entries.push_back({std::string(fnt) + " sample", fontSample(hdDir, fnt, text)});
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
    // Stores the current page, if there is one, and resets the cursor. The first call finds page
    // empty and stores nothing.
    auto newPage = [&]() {
        if (!page.empty()) sheets.push_back(page);
        page = Image(pageW, pageH, {236, 234, 242, 255});
        x = 8;
        y = 8;
        rowH = 0;
    };
    newPage();
    for (const Entry& e : entries) {
        // The filter is a comma-separated list, and an entry stays if its label contains at least
        // one term. "Icon_,Map" gives "Icon_" from positions 0 to 5 and "Map" from 6 to 9; p then
        // becomes 10 and the loop ends. Empty terms are ignored, so a trailing comma does not
        // match everything.
        if (!options.match.empty()) {
            bool any = false;
            size_t p = 0;
            while (p <= options.match.size()) {
                size_t q = options.match.find(',', p);
                if (q == std::string::npos) q = options.match.size();
                std::string term = options.match.substr(p, q - p);
                any = any || (!term.empty() && e.label.find(term) != std::string::npos);
                p = q + 1;
            }
            if (!any) continue;
        }
        Image thumb = options.fullSize ? e.img : e.img.reduced(2);
        int maxW = options.fullSize ? 640 : 320, maxH = options.fullSize ? 1136 : 568;
        // Shrinks in proportion, width first: 500 x 200 with a limit of 320 becomes 320 x 128. The
        // height is checked afterwards on the result, since a tall picture can still exceed its
        // limit.
        if (thumb.width() > maxW) thumb = thumb.resized(maxW, thumb.height() * maxW / thumb.width());
        if (thumb.height() > maxH) thumb = thumb.resized(thumb.width() * maxH / thumb.height(), maxH);
        if (thumb.height() > pageH - 40) thumb = thumb.reduced(2);
        Image label = fonts.renderLine(e.label, labelPx, st);
        // A long name counts for at most 300 pixels, and the label is cropped to the same limit
        // when drawn, so it cannot run into the next cell.
        int cellW = std::max(thumb.width(), std::min(label.width(), 300)) + 10;
        int cellH = thumb.height() + label.height() + 8;
        // Wrap to a new row before testing the height, because the wrap changes y. The row drops
        // by rowH, the tallest cell of the row just finished.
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
    // newPage stores a page only when the next one starts, so the last one is added here.
    sheets.push_back(page);
    fs::create_directories(outDir);
    char name[64];
    for (size_t i = 0; i < sheets.size(); ++i) {
        // Numbers start at 01 and grow to three digits from 100 on. Pages left by an earlier,
        // longer run are not deleted.
        std::snprintf(name, sizeof name, "/contact_%02zu.png", i + 1);
        if (!sheets[i].savePng(outDir + name)) return -1;
    }
    return int(sheets.size());
}

}  // namespace assetgen
