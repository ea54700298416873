/*
 * Turns manifest text into a flat list of entries, then tests an entry by having the engine load
 * the named asset and by measuring the file itself. Ranges in a manifest line are expanded first,
 * so a check deals with one concrete name at a time. Constructing a Checker sets the engine's
 * asset root, which the later lookups by name depend on. Atlases and fonts are loaded once and
 * kept with their error text, so many frame entries share one load. The audio engine is opened by
 * the first sound or music entry that needs it and closed by the destructor. Problems come back as
 * text that starts with the entry's name.
 */
#include "AssetManifest.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <fstream>
#include <pugixml.hpp>
#include <regex>
#include <sstream>

#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/io/FileUtils.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextureCache.h"

namespace assetcheck {

namespace {

// Splits on runs of whitespace, so indentation and doubled spaces yield no empty words and a blank
// line yields an empty vector.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// "3-7" -> 3..7, "0,1,2,3,5" -> those; empty on a malformed range.
std::vector<int> parseRange(const std::string& r) {
    std::vector<int> out;
    static const std::regex span("^(-?\\d+)-(-?\\d+)$"), list("^-?\\d+(,-?\\d+)*$");
    std::smatch m;
    // The span form is tried first and allows signs: "-2-1" gives -2, -1, 0, 1. A descending span
    // such as "5-3" matches too, but the loop adds nothing, so the caller treats it like a
    // malformed range. A lone number takes the list branch.
    if (std::regex_match(r, m, span)) {
        int a = std::stoi(m[1]), b = std::stoi(m[2]);
        for (int i = a; i <= b; ++i) out.push_back(i);
    } else if (std::regex_match(r, list)) {
        std::stringstream ss(r);
        std::string part;
        while (std::getline(ss, part, ',')) out.push_back(std::stoi(part));
    }
    return out;
}

size_t placeholders(const std::string& s) {
    size_t n = 0;
    for (size_t p = s.find("%d"); p != std::string::npos; p = s.find("%d", p + 2)) ++n;
    return n;
}

// Fills the first %d left in the pattern with each value of range i and recurses on the text after
// it; `done` carries the finished part. The first range varies slowest: "a%d_%d" with {1,2} and
// {0,1} gives a1_0, a1_1, a2_0, a2_1. There must be one range per %d, which parseManifest checks
// before calling, because the result of find is used here without a test.
void expand(const std::string& pattern, const std::vector<std::vector<int>>& ranges, size_t i, std::string done,
            std::vector<std::string>& out) {
    if (i == ranges.size()) {
        out.push_back(done + pattern);
        return;
    }
    size_t p = pattern.find("%d");
    for (int v : ranges[i])
        expand(pattern.substr(p + 2), ranges, i + 1, done + pattern.substr(0, p) + std::to_string(v), out);
}

// Reads the property list's text form, so "{{2,4},{40,60}}" gives x 2, y 4, w 40, h 60. On false,
// some of the outputs may already be written, so they must not be used.
bool parseRect(const std::string& s, int& x, int& y, int& w, int& h) {
    return std::sscanf(s.c_str(), "{{%d,%d},{%d,%d}}", &x, &y, &w, &h) == 4;
}

// A property list dictionary is a flat run of key and value siblings, so the value is the node
// right after its key. A missing key gives a null node; pugixml lets that be queried further and
// answers with empty strings, which is why callers can chain lookups and test the result once.
pugi::xml_node valueFor(pugi::xml_node dict, const char* key) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
        if (std::string(k.child_value()) == key) return k.next_sibling();
    return {};
}

}  // namespace

std::vector<Entry> parseManifest(const std::string& text, std::vector<std::string>& problems) {
    static const std::set<std::string> kinds = {"picture", "atlas", "frame", "font", "sound", "music"};
    std::vector<Entry> out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the number matches the line in
        // the manifest text.
        ++number;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        std::string where = "manifest line " + std::to_string(number) + " (" + line + ")";
        if (!kinds.count(w[0]) || w.size() < 2) {
            problems.push_back(where + ": expected a kind and a name");
            continue;
        }
        std::string atlas;
        if (w[0] == "frame") {
            // The atlas name is taken off the end here, so that what remains from index 2 on is
            // ranges for frames just as for the other kinds.
            if (w.size() < 3 || w.back().find(".plist") == std::string::npos) {
                problems.push_back(where + ": a frame needs its atlas as the last word");
                continue;
            }
            atlas = w.back();
            w.pop_back();
        }
        // One range per %d, in order. "frame hero_%d.png 0-2 heroes.plist" has one range and one
        // placeholder and becomes three entries, hero_0.png to hero_2.png, which share the atlas
        // and line number. A name without %d takes no ranges and gives one entry.
        std::vector<std::vector<int>> ranges;
        bool bad = false;
        for (size_t i = 2; i < w.size(); ++i) {
            ranges.push_back(parseRange(w[i]));
            if (ranges.back().empty()) bad = true;
        }
        if (bad || ranges.size() != placeholders(w[1])) {
            problems.push_back(where + ": the ranges do not match the %d placeholders");
            continue;
        }
        std::vector<std::string> names;
        expand(w[1], ranges, 0, "", names);
        for (const std::string& n : names) out.push_back({w[0], n, atlas, number});
    }
    return out;
}

std::pair<int, int> pictureSize(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    // Callers use the zero size as the sign that decoding failed.
    if (!s) return {0, 0};
    std::pair<int, int> size{s->w, s->h};
    SDL_FreeSurface(s);
    return size;
}

std::vector<uint32_t> codePoints(const std::string& s) {
    // The engine's own decoder, so the check sees the characters the game's labels will draw.
    const std::u32string text = eng::TextLayout::decodeUtf8(s);
    return std::vector<uint32_t>(text.begin(), text.end());
}

Checker::Checker(std::string assetRoot) : root_(std::move(assetRoot)) {
    // These settings go to the shared FileUtils, not to this object, so making another Checker
    // with a different root redirects lookups by name for this one as well.
    eng::FileUtils::getInstance()->setAssetRoot(root_);
    eng::FileUtils::getInstance()->setSearchPaths({"HD"});
    IMG_Init(IMG_INIT_PNG);
}

Checker::~Checker() {
    // Ends the audio engine only if this object opened it.
    if (audioOpen_) eng::AudioEngine::getInstance()->end();
    eng::AutoreleasePool::current().drain();
    IMG_Quit();
}

bool Checker::openAudio(std::string& error) {
    if (!audioOpen_) {
        // The real mixer (SDL's dummy device when there is no sound card): the silent one only
        // reads headers, and the check is that the shipped files decode.
        if (!eng::AudioEngine::getInstance()->init(eng::AudioEngine::Output::Device)) {
            error = "the audio engine does not open";
            return false;
        }
        // Set only on success, so after a failed open the next sound or music entry tries again.
        audioOpen_ = true;
    }
    return true;
}

// Reports at most one problem per entry, since every path returns at its first failure. The final
// return takes whatever kind is left, which is music for entries that come from parseManifest.
std::vector<std::string> Checker::check(const Entry& e) {
    if (e.kind == "picture") return checkPicture(e);
    if (e.kind == "atlas") {
        // This call must come before atlasErrors_ is read, because it is what fills in the error
        // text for an atlas that fails.
        const Atlas& a = atlas(e.name);
        if (!a.ok) return {e.name + ": " + atlasErrors_[e.name]};
        return {};
    }
    if (e.kind == "frame") {
        const Atlas& a = atlas(e.atlas);
        if (!a.ok) return {e.name + ": its atlas " + e.atlas + " is unusable: " + atlasErrors_[e.atlas]};
        // Three steps: the property list names the frame, the engine's cache finds it under that
        // name, and both agree on its size. The size compared is the upright one, not swapped for
        // a rotated frame.
        if (!a.frameSizes.count(e.name)) return {e.name + ": no such frame in " + e.atlas};
        eng::SpriteFrame* f = eng::SpriteFrameCache::getInstance()->findSpriteFrame(e.name);
        if (!f) return {e.name + ": the sprite-frame cache does not have it after loading " + e.atlas};
        auto [w, h] = a.frameSizes.at(e.name);
        if (int(f->getRectInPixels().size.width) != w || int(f->getRectInPixels().size.height) != h)
            return {e.name + ": the engine's frame size differs from " + e.atlas};
        return {};
    }
    if (e.kind == "font") {
        const Font& f = font(e.name);
        if (!f.ok) return {e.name + ": " + fontErrors_[e.name]};
        return {};
    }
    if (e.kind == "sound") return checkSound(e);
    return checkMusic(e);
}

std::vector<std::string> Checker::checkPicture(const Entry& e) {
    std::string path = eng::FileUtils::getInstance()->fullPathForFilename(e.name);
    if (path.empty()) return {e.name + ": missing"};
    if (path.find("/HD/") == std::string::npos) return {e.name + ": found outside HD/ (pictures are at content scale 2)"};
    eng::Texture2D* t = eng::TextureCache::getInstance()->addImage(e.name);
    if (!t) return {e.name + ": the texture cache cannot load it"};
    int w = t->getPixelsWide(), h = t->getPixelsHigh();
    // At content scale 2, two pixels make one design unit, so a picture 41 pixels wide would be
    // 20.5 units.
    if (w % 2 || h % 2) return {e.name + ": odd pixel size " + std::to_string(w) + "x" + std::to_string(h) +
                                " is not a whole number of design units"};
    return {};
}

std::vector<std::string> Checker::checkSound(const Entry& e) {
    std::string path = eng::FileUtils::getInstance()->fullPathForFilename(e.name);
    if (path.empty()) return {e.name + ": missing"};
    std::string error;
    if (!openAudio(error)) return {e.name + ": " + error};
    // An id of 0 means the effect did not start. A started one is stopped at once, as starting is
    // all that is tested; format and length are read from a separate copy below.
    unsigned id = eng::AudioEngine::getInstance()->playEffect(e.name);
    if (id == 0) return {e.name + ": not a WAV file the audio engine plays"};
    eng::AudioEngine::getInstance()->stopEffect(id);
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) return {e.name + ": not a WAV file: " + SDL_GetError()};
    if (spec.freq != eng::AudioEngine::kDeviceFrequency || spec.channels != eng::AudioEngine::kDeviceChannels ||
        spec.format != AUDIO_S16LSB) {
        SDL_FreeWAV(buf);
        return {e.name + ": " + std::to_string(spec.freq) + " Hz, " + std::to_string(spec.channels) +
                " channel(s): not the mixer's 44.1 kHz 16-bit stereo, so every start would convert it"};
    }
    // Bytes divided by bytes per second. At 44100 Hz, 2 channels and 16 bits a second takes 176400
    // bytes, so 88200 bytes last 0.5 s.
    double seconds = double(len) / (spec.freq * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8));
    // Freed before the length test, so both outcomes below leave nothing to release.
    SDL_FreeWAV(buf);
    if (seconds < 0.02 || seconds > 3.0)
        return {e.name + ": lasts " + std::to_string(seconds) + " s; effects are short (0.02 to 3 s)"};
    return {};
}

std::vector<std::string> Checker::checkMusic(const Entry& e) {
    std::string path = eng::FileUtils::getInstance()->fullPathForFilename(e.name);
    if (path.empty()) return {e.name + ": missing"};
    std::string error;
    if (!openAudio(error)) return {e.name + ": " + error};
    auto* audio = eng::AudioEngine::getInstance();
    // Tested before playing, so that a missing decoder is reported as such and not as a fault in
    // the file.
    if (!audio->hasMp3Decoder()) return {e.name + ": the audio engine has no MP3 decoder"};
    audio->playBackgroundMusic(e.name, true);
    // Must be read before the stop below. Comparing the name as well keeps another track that is
    // still playing from passing for this one.
    bool playing = audio->isBackgroundMusicPlaying() && audio->getCurrentBackgroundMusic() == e.name;
    audio->stopBackgroundMusic(true);
    if (!playing) return {e.name + ": the audio engine does not play it"};
    // The length: the engine keeps its music to itself, so measure a second copy.
    Mix_Music* m = Mix_LoadMUS(path.c_str());
    if (!m) return {e.name + ": does not load as music: " + Mix_GetError()};
    // SDL_mixer returns -1 when it cannot tell the length, which then fails the lower limit.
    double seconds = Mix_MusicDuration(m);
    Mix_FreeMusic(m);
    if (seconds < 4 || seconds > 120) return {e.name + ": lasts " + std::to_string(seconds) + " s; loops are 4 to 120 s"};
    return {};
}

// A failed load is stored too, with ok false, so the file is not read again and every later frame
// entry gets the same error. The returned reference stays valid as more atlases are added, because
// std::map does not move its elements.
const Atlas& Checker::atlas(const std::string& plist) {
    auto it = atlases_.find(plist);
    if (it != atlases_.end()) return it->second;
    Atlas a;
    std::string err = loadAtlas(plist, a);
    if (!err.empty()) atlasErrors_[plist] = err;
    return atlases_[plist] = a;
}

std::string Checker::loadAtlas(const std::string& plist, Atlas& a) {
    auto* fu = eng::FileUtils::getInstance();
    auto data = fu->getFileData(plist);
    if (!data) return "missing";
    pugi::xml_document doc;
    if (!doc.load_string(data->c_str())) return "not an XML property list";
    pugi::xml_node top = doc.child("plist").child("dict");
    pugi::xml_node frames = valueFor(top, "frames"), meta = valueFor(top, "metadata");
    if (!frames || !meta) return "no frames or metadata dictionary";
    if (std::string(valueFor(meta, "format").child_value()) != "2") return "not texture-packer format 2";
    a.page = valueFor(meta, "textureFileName").child_value();
    std::string pagePath = fu->fullPathForFilename(a.page);
    if (pagePath.empty()) return "its page " + a.page + " is missing";
    std::tie(a.pageW, a.pageH) = pictureSize(pagePath);
    if (a.pageW == 0) return "its page " + a.page + " does not decode";
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        std::string name = k.child_value();
        pugi::xml_node d = k.next_sibling("dict");
        int x, y, w, h;
        if (!parseRect(valueFor(d, "frame").child_value(), x, y, w, h)) return name + " has no frame rectangle";
        // Property list booleans are elements, true or false, so the value is the node's name and
        // not its text.
        bool rotated = std::string(valueFor(d, "rotated").name()) == "true";
        // The rectangle holds the upright size, while a rotated frame lies on its side on the
        // page. A 40x60 frame rotated at x 100, y 0 covers 100 to 160 across and 0 to 40 down, so
        // the bounds test uses the swapped sizes.
        int pw = rotated ? h : w, ph = rotated ? w : h;
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + pw > a.pageW || y + ph > a.pageH)
            return name + " lies outside its page " + a.page;
        if (!valueFor(d, "sourceSize") || !valueFor(d, "sourceColorRect") || !valueFor(d, "offset"))
            return name + " lacks offset, sourceColorRect or sourceSize";
        a.frameSizes[name] = {w, h};
    }
    auto* cache = eng::SpriteFrameCache::getInstance();
    // The counts are compared only when this call does the loading; if the cache already holds the
    // atlas, nothing is added and there is no count to check.
    if (!cache->isAtlasLoaded(plist)) {
        int added = cache->addSpriteFramesWithFile(plist);
        if (added != int(a.frameSizes.size()))
            return "the sprite-frame cache added " + std::to_string(added) + " of its " +
                   std::to_string(a.frameSizes.size()) + " frames";
    }
    // Reached only after every check above, so ok false goes together with a non-empty error text.
    a.ok = true;
    return {};
}

// Keeps results the way atlas() does, failures included.
const Font& Checker::font(const std::string& fnt) {
    auto it = fonts_.find(fnt);
    if (it != fonts_.end()) return it->second;
    Font f;
    std::string err = loadFont(fnt, f);
    if (!err.empty()) fontErrors_[fnt] = err;
    return fonts_[fnt] = f;
}

std::string Checker::loadFont(const std::string& fnt, Font& f) {
    auto* fu = eng::FileUtils::getInstance();
    auto data = fu->getFileData(fnt);
    if (!data) return "missing";
    std::istringstream in(*data);
    std::string line;
    int scaleW = 0, scaleH = 0, pages = 0, pageW = 0, pageH = 0;
    std::vector<std::string> bad;
    // Line order matters: the page size is compared with the scale from the common line, and
    // glyphs are tested against the size found at the page line.
    while (std::getline(in, line)) {
        if (line.rfind("common ", 0) == 0) {
            // The base value is read and dropped by %*d, so it needs no argument.
            std::sscanf(line.c_str(), "common lineHeight=%d base=%*d scaleW=%d scaleH=%d pages=%d", &f.lineHeight,
                        &scaleW, &scaleH, &pages);
        } else if (line.rfind("page ", 0) == 0) {
            std::smatch m;
            if (std::regex_search(line, m, std::regex("file=\"([^\"]+)\""))) f.page = m[1];
            std::string pagePath = fu->fullPathForFilename(f.page);
            if (pagePath.empty()) return "its page " + f.page + " is missing";
            std::tie(pageW, pageH) = pictureSize(pagePath);
            if (pageW != scaleW || pageH != scaleH) return "its page " + f.page + " is not " + std::to_string(scaleW) + "x" + std::to_string(scaleH);
        } else if (line.rfind("char ", 0) == 0) {
            unsigned id;
            int x, y, w, h;
            if (std::sscanf(line.c_str(), "char id=%u x=%d y=%d width=%d height=%d", &id, &x, &y, &w, &h) != 5)
                return "unreadable line: " + line;
            // Collected instead of returned at once, so a wrong page count or line height is
            // reported ahead of a stray glyph.
            if (x < 0 || y < 0 || x + w > pageW || y + h > pageH) bad.push_back(std::to_string(id));
            f.chars.insert(id);
        }
    }
    if (pages != 1 || f.page.empty()) return "expected exactly one page";
    if (f.lineHeight <= 0) return "no line height";
    if (!bad.empty()) return "glyph " + bad.front() + " lies outside the page";
    f.font = eng::BMFontConfiguration::create(fnt);
    if (!f.font) return "the engine cannot load it";
    // chars is a set, so an id listed twice counts once here.
    if (f.font->glyphCount() != f.chars.size()) return "the engine read a different number of glyphs";
    eng::LabelBMFont* label = eng::LabelBMFont::create("Embervale 0123", fnt);
    if (!label || label->getContentSize().width <= 0 || label->getContentSize().height <= 0)
        return "a label in it has no size";
    f.ok = true;
    return {};
}

std::string readFile(const std::string& path) {
    // Binary mode keeps line ends and other bytes as they are in the file.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace assetcheck
