#pragma once
// Reads assets/manifest.txt (every file and sprite frame the game loads by name) and checks
// each entry against an asset tree by loading it the way the game does: pictures through the
// texture cache, atlases through the sprite-frame cache (every frame on its page), fonts as
// bitmap-font labels (every glyph on its page), sounds and music through the audio engine
// (and for a sensible length).
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/BMFontConfiguration.h"

namespace assetcheck {

struct Entry {
    std::string kind;   // picture, atlas, frame, font, sound, music
    std::string name;   // with every %d filled in
    std::string atlas;  // frames only
    int line = 0;
};

/// Expands the ranges of every line; malformed lines are reported in `problems`.
std::vector<Entry> parseManifest(const std::string& text, std::vector<std::string>& problems);

struct Atlas {
    bool ok = false;
    std::string page;
    int pageW = 0, pageH = 0;
    std::map<std::string, std::pair<int, int>> frameSizes;  // frame name -> (w, h) in pixels
};

struct Font {
    bool ok = false;
    std::string page;
    int lineHeight = 0;
    std::set<uint32_t> chars;                    // as listed in the file
    eng::RefPtr<eng::BMFontConfiguration> font;  // as the engine loaded it
    /// True when the engine's font has its own glyph for `cp` (not the fallback).
    bool has(uint32_t cp) const { return font && font->glyph(char32_t(cp)) != nullptr; }
};

class Checker {
public:
    /// Points the engine's file search at `assetRoot` with the game's search path ["HD"].
    explicit Checker(std::string assetRoot);
    ~Checker();

    /// Problems with one entry, each naming it; empty when the entry is fine.
    std::vector<std::string> check(const Entry& e);

    const Atlas& atlas(const std::string& plist);
    const Font& font(const std::string& fnt);

private:
    std::vector<std::string> checkPicture(const Entry& e);
    std::vector<std::string> checkSound(const Entry& e);
    std::vector<std::string> checkMusic(const Entry& e);
    std::string loadAtlas(const std::string& plist, Atlas& out);
    std::string loadFont(const std::string& fnt, Font& out);

    std::string root_;
    std::map<std::string, Atlas> atlases_;
    std::map<std::string, std::string> atlasErrors_;
    std::map<std::string, Font> fonts_;
    std::map<std::string, std::string> fontErrors_;
    bool audioOpen_ = false;
    bool openAudio(std::string& error);
};

/// Width and height of a PNG decoded from `path`; (0, 0) when it cannot be decoded.
std::pair<int, int> pictureSize(const std::string& path);

/// Code points of a UTF-8 text.
std::vector<uint32_t> codePoints(const std::string& utf8);
/// The whole file as bytes; empty when it cannot be read.
std::string readFile(const std::string& path);

}  // namespace assetcheck
