// The three bitmap fonts and the licences of the font files they are rendered from.
#include "BitmapFont.h"
#include "Generator.h"
#include "Palette.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace assetgen {

namespace {

// Blocks are taken as far as the fonts cover them; characters of the game's texts are added
// one by one and reported when no font has them.
FontSet* gFonts = nullptr;
void addRange(std::set<uint32_t>& s, uint32_t a, uint32_t b) {
    for (uint32_t c = a; c <= b; ++c)
        if (!gFonts || gFonts->has(c)) s.insert(c);
}

std::set<uint32_t> ascii() {
    std::set<uint32_t> s;
    addRange(s, 0x20, 0x7e);
    s.insert(0xfffd);  // shown for characters a font lacks
    return s;
}

}  // namespace

void makeFonts(Context& ctx) {
    using namespace pal;
    gFonts = &ctx.fonts;
    TextStyle white;
    white.top = pal::white;
    white.bottom = grey4;
    white.outline = ink;
    white.outlinePx = 3;

    // LevelUp: every text of the game, Japanese included.
    BitmapFontSpec levelUp{"LevelUp", 32, Face::Latin, white, ascii(), 2048, ""};
    std::set<uint32_t>& c = levelUp.chars;
    addRange(c, 0xa0, 0xff);        // Latin-1 letters and signs
    addRange(c, 0x2010, 0x2027);    // dashes, quotes, ellipsis
    for (uint32_t cp : {0x2030u, 0x203bu, 0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x25a0u, 0x25a1u, 0x25b2u, 0x25b3u,
                        0x25bcu, 0x25bdu, 0x25c6u, 0x25c7u, 0x25cbu, 0x25ceu, 0x25cfu, 0x25efu, 0x2605u, 0x2606u,
                        0x2661u, 0x2665u, 0x266au, 0x266bu})
        c.insert(cp);
    addRange(c, 0x3000, 0x303f);    // CJK punctuation
    addRange(c, 0x3041, 0x3096);    // hiragana
    addRange(c, 0x3099, 0x309f);
    addRange(c, 0x30a0, 0x30ff);    // katakana
    addRange(c, 0xff01, 0xff5e);    // full-width forms
    addRange(c, 0xff61, 0xff9f);    // half-width katakana
    addRange(c, 0xffe0, 0xffe6);
    for (uint32_t cp : ctx.data.textChars) c.insert(cp);
    // Texts the code itself shows: the settings screen uses this Japanese text as its key.
    for (uint32_t cp : decodeUtf8("全力でおすすめするアプリ")) c.insert(cp);
    // Texts from the server and typed ones may hold any character: the game draws those this
    // font lacks from IPA Gothic (the face its Japanese comes from) when a text first needs them.
    levelUp.fallbackFace = "ipag.ttf";
    if (!writeBitmapFont(ctx.fonts, levelUp, ctx.hdDir)) ctx.ok = false;
    ctx.written.push_back("HD/LevelUp.fnt");
    ctx.written.push_back("HD/LevelUp.png");

    // LevelUp_En: digits and Latin letters for numbers and levels, plus every character of the
    // language files, since the battle HUD draws a localised caption ("GAME_FRIEND") in it.
    BitmapFontSpec en{"LevelUp_En", 32, Face::Latin, white, ascii(), 1024, ""};
    for (uint32_t cp : ctx.data.languageChars) en.chars.insert(cp);
    if (!writeBitmapFont(ctx.fonts, en, ctx.hdDir)) ctx.ok = false;
    ctx.written.push_back("HD/LevelUp_En.fnt");
    ctx.written.push_back("HD/LevelUp_En.png");

    // Yellow_Eisu: large yellow digits and letters for rewards, plus the skill marks.
    TextStyle yellowStyle;
    yellowStyle.top = ltyellow;
    yellowStyle.bottom = orange;
    yellowStyle.outline = dkbrown;
    yellowStyle.outlinePx = 4;
    BitmapFontSpec yellow{"Yellow_Eisu", 56, Face::Latin, yellowStyle, ascii(), 1024, ""};
    yellow.chars.insert(0x25cf);  // ●
    yellow.chars.insert(0x25ef);  // ◯
    if (!writeBitmapFont(ctx.fonts, yellow, ctx.hdDir)) ctx.ok = false;
    ctx.written.push_back("HD/Yellow_Eisu.fnt");
    ctx.written.push_back("HD/Yellow_Eisu.png");
}

void copyLicences(Context& ctx) {
    const std::pair<const char*, const char*> files[] = {
        {"/usr/share/doc/fonts-dejavu-core/copyright", "licenses/DejaVu-fonts-copyright.txt"},
        {"/usr/share/doc/fonts-ipafont-gothic/copyright", "licenses/IPAGothic-copyright.txt"},
    };
    for (auto [from, to] : files) {
        std::ifstream in(from, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "asset-gen: licence file %s is missing\n", from);
            ctx.ok = false;
            continue;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        ctx.file(to, ss.str());
    }
    ctx.file("licenses/README.txt",
             "The bitmap fonts HD/LevelUp.fnt, HD/LevelUp_En.fnt and HD/Yellow_Eisu.fnt (with their PNG\n"
             "pages) are rendered from DejaVu Sans Bold (Debian package fonts-dejavu-core) and IPAGothic\n"
             "(Debian package fonts-ipafont-gothic); the lettering of the splash, banner, tab and start\n"
             "pictures is set in the same fonts. The licences of both font families follow in the files\n"
             "beside this one, copied from the Debian packages. All other pictures, sounds and music are\n"
             "drawn and synthesised by tools/assetgen.\n");
}

}  // namespace assetgen
