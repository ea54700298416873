#include "app/AssetCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "data/CsvReader.h"
#include "data/LocalizedString.h"
#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/io/FileUtils.h"
#include "engine/render/BMFontConfiguration.h"
#include "engine/render/Image.h"
#include "engine/render/PropertyList.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace {

constexpr const char* kManifest = "manifest.txt";
constexpr const char* kCsvFiles[] = {
    "PlayerParameter.csv", "SystemParameter.csv", "EnemyData.csv", "ArmMaster.csv",
    "ItemMaster.csv",      "CharacterMaster.csv", "Tips.csv"};
constexpr const char* kLanguageFiles[] = {"Localized_ja", "Localized_en"};
constexpr size_t kMostLinesShown = 1;  // the alert holds a few lines; the log has all
// The header of every picture is read at start; these are decoded whole, since no screen works
// without them: the map, the alert box (every message), the hero's sheet and the battle HUD.
constexpr const char* kScreenPictures[] = {
    "Map.png",          "AlertView.png",    "AlertViewBtn.png", "Box_GamePlayerState.png",
    "MeterFrame_0.png", "MeterFrame_1.png", "MeterFrame_2.png", "MeterFrame_3.png",
    "MeterMax_0.png",   "MeterMax_1.png",   "MeterMax_2.png",   "MeterMax_3.png",
    "Icon_Gold.png",    "Icon_Monster.png"};
constexpr const char* kScreenAtlases[] = {"Map.plist", "Player.plist"};
// A picture's header sits in its first bytes (a JPEG's may follow its metadata segments).
constexpr size_t kHeaderBytes = 64 * 1024;

bool isOneOf(const std::string& name, const auto& list) {
    for (const char* entry : list) {
        if (name == entry) return true;
    }
    return false;
}

// A screen picture whose whole decode the start check leaves to the background decoder,
// which decodes it for the splash's hand-over anyway.
struct DeferredPicture {
    std::string name;
    std::string path;
};

struct StartState {
    bool checked = false;
    std::vector<DeferredPicture> deferred;  // judged by finishDeferred()
    std::vector<std::string> problems;
    std::vector<std::string> screenProblems;  // the pictures no run can go without
    bool reported = false;
};
StartState& startState() {
    static StartState state;
    return state;
}

// Splits at any white space, so a file name containing a space cannot be written in the manifest.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// "3-7" -> 3..7, "0,1,2,3,5" -> those; empty when malformed (or absurdly long).
std::vector<int> range(const std::string& text) {
    std::vector<int> out;
    int a = 0, b = 0;
    char dash = 0;
    std::istringstream span(text);
    // A single number such as "5" has no dash to read and falls through to the list below, giving
    // just 5. So does "3-7x", whose leftover text then makes the list reject it.
    if (text.find(',') == std::string::npos && span >> a >> dash >> b && dash == '-' &&
        span.eof()) {
        // Bounds in the wrong order are refused, and the limit allows 1001 values at most, so a
        // typing error cannot produce a huge list of names.
        if (b < a || b - a > 1000) return {};
        for (int i = a; i <= b; ++i) out.push_back(i);
        return out;
    }
    std::istringstream list(text);
    for (std::string part; std::getline(list, part, ',');) {
        std::istringstream one(part);
        int v = 0;
        // One part that is not purely a number voids the whole list, rather than checking only
        // some of the files.
        if (!(one >> v) || !one.eof()) return {};
        out.push_back(v);
    }
    return out;
}

// Every name of a manifest pattern with its %d placeholders filled from the ranges.
bool expand(const std::string& pattern, const std::vector<std::string>& ranges,
            std::vector<std::string>& out) {
    // Starts with one empty name, and each range multiplies the names by its values. "A_%d_%d.png"
    // with "1-2" and "0,1" first gives A_1 and A_2, then A_1_0, A_1_1, A_2_0 and A_2_1; the
    // remaining ".png" is added at the end.
    std::vector<std::string> names{""};
    std::string rest = pattern;
    for (const std::string& r : ranges) {
        const size_t at = rest.find("%d");
        const std::vector<int> values = range(r);
        // Fails when there are more ranges than placeholders; the test after the loop catches the
        // opposite case. `out` is touched only once both have passed.
        if (at == std::string::npos || values.empty()) return false;
        std::vector<std::string> next;
        for (const std::string& done : names) {
            for (int v : values) next.push_back(done + rest.substr(0, at) + std::to_string(v));
        }
        names = std::move(next);
        rest = rest.substr(at + 2);
    }
    if (rest.find("%d") != std::string::npos) return false;
    for (const std::string& n : names) out.push_back(n + rest);
    return true;
}

class Checker {
  public:
    std::vector<std::string> problems;
    std::vector<std::string> screenProblems;

    void file(const std::string& name) {
        if (!files()->isFileExist(name)) note(name, "missing");
    }
    // A picture as the game asks for it: an asset name, or the name an atlas or a font
    // (`owner`) gives, found beside that file first. Each is checked once.
    void picture(const std::string& name, bool screen, const std::string& owner = "") {
        screen = screen || isOneOf(name, kScreenPictures);
        if (!pictures_.insert(name).second) return;
        const size_t before = problems.size();
        checkPicture(name, owner.empty() ? name : beside(owner, name), screen);
        if (problems.size() > before && screen) screenProblems.push_back(problems.back());
    }
    void font(const std::string& name) {
        auto text = read(name);
        if (!text) return;
        std::string error;
        auto config = eng::BMFontConfiguration::createWithText(*text, name, &error);
        if (!config) {
            note(name, "not a bitmap font", error);
            return;
        }
        for (const std::string& page : config->getPageFiles()) picture(page, false, name);
    }
    void atlas(const std::string& name) {
        auto text = read(name);
        if (!text) return;
        std::string error;
        auto plist = eng::PropertyList::parse(*text, &error);
        const eng::PropertyList* frames = plist ? plist->find("frames") : nullptr;
        if (!plist || !frames || frames->type != eng::PropertyList::Type::Dictionary) {
            note(name, "not a sprite atlas", plist ? std::string("no frames") : error);
            return;
        }
        std::set<std::string>& names = atlasFrames_[name];
        for (const auto& [frame, value] : frames->dictionary) names.insert(frame);
        picture(eng::SpriteFrameCache::pictureNameOf(name, *plist), isOneOf(name, kScreenAtlases),
                name);
    }
    void frame(const std::string& name, const std::string& atlasName) {
        auto it = atlasFrames_.find(atlasName);
        if (it == atlasFrames_.end()) return;  // the atlas itself is already named
        if (!it->second.count(name)) note(atlasName, "lacks the frame " + name);
    }
    void csv(const std::string& name) {
        auto text = read(name);
        if (!text) return;
        eng::Array* rows = CsvReader::parse(*text);
        std::map<size_t, int> widths;
        for (size_t i = 0; rows && i < rows->count(); ++i) {
            if (auto* row = dynamic_cast<eng::Array*>(rows->objectAtIndex(i)))
                ++widths[row->count()];
        }
        if (widths.empty()) {
            note(name, "holds no row");
            return;
        }
        // Every row has as many fields as most rows do; a cut or garbled row does not.
        size_t usual = 0;
        int most = 0;
        for (const auto& [width, count] : widths) {
            if (count > most) {
                most = count;
                usual = width;
            }
        }
        for (size_t i = 0; i < rows->count(); ++i) {
            auto* row = dynamic_cast<eng::Array*>(rows->objectAtIndex(i));
            if (row && row->count() != usual) {
                note(name, "row " + std::to_string(i + 1) + " has " + std::to_string(row->count()) +
                               " fields, not " + std::to_string(usual));
                return;
            }
        }
    }
    void language(const std::string& name) {
        auto text = read(name);
        if (!text) return;
        std::vector<LocalizedLineProblem> bad;
        const auto entries = parseLocalizedEntries(*text, &bad);
        if (!bad.empty()) {
            note(name, "line " + std::to_string(bad.front().line) + " is not valid UTF-8");
        } else if (entries.empty()) {
            note(name, "holds no text");
        }
    }

  private:
    static eng::FileUtils* files() { return eng::FileUtils::getInstance(); }
    // A picture named by an atlas or a font: beside that file when it is there, else found
    // through the search paths, the way the engine loads it.
    static std::string beside(const std::string& owner, const std::string& picture) {
        if (picture.empty() || picture[0] == '/') return picture;
        const std::string ownerPath = files()->fullPathForFilename(owner);
        const std::string near =
            (std::filesystem::path(ownerPath).parent_path() / picture).string();
        return !ownerPath.empty() && files()->isFileExist(near) ? near : picture;
    }
    void checkPicture(const std::string& name, const std::string& lookup, bool decodeWhole) {
        const std::string path = files()->fullPathForFilename(lookup);
        if (path.empty()) {
            note(name, "missing");
            return;
        }
        // No more than the file holds: most pictures are far smaller than a JPEG's header room.
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        const std::streamoff length = in ? static_cast<std::streamoff>(in.tellg()) : 0;
        in.seekg(0);
        std::string head(static_cast<size_t>(std::clamp<std::streamoff>(
                             length, 0, static_cast<std::streamoff>(kHeaderBytes))),
                         '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        head.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
        std::string why;
        if (!eng::Image::readHeader(head.data(), head.size(), &why)) {
            note(name, "not a picture the game can show", why);
            return;
        }
        if (!decodeWhole) return;
        if (deferDecodes && eng::TextureCache::getInstance()->isDecodingInBackground(path)) {
            deferred.push_back({name, path});
            return;
        }
        // Decoded from the bytes of the path found: the path is relative when the asset root
        // is, and looking it up again as an asset name would miss it.
        auto bytes = eng::FileUtils::readFileAtMost(path, eng::Image::kMaxFileBytes, &why);
        eng::Image* image = eng::Image::create();
        if (!bytes || !image || !image->initWithImageData(bytes->data(), bytes->size())) {
            note(name, "cannot be decoded", bytes ? "" : why);
        }
    }

  public:
    // Set by the start check: pictures being decoded in the background are judged when that
    // decode is done, not decoded a second time now.
    bool deferDecodes = false;
    std::vector<DeferredPicture> deferred;

  private:
    std::optional<std::string> read(const std::string& name) {
        if (!files()->isFileExist(name)) {
            note(name, "missing");
            return std::nullopt;
        }
        auto text = files()->getFileData(name);
        if (!text) note(name, "cannot be read");
        return text;
    }
    void note(const std::string& name, const std::string& what, const std::string& detail = "") {
        // One line per file: the first fault found names it.
        if (!named_.insert(name).second) return;
        problems.push_back(name + ": " + what);
        ENG_LOGE("Assets: %s: %s%s%s; reinstall the game's assets", name.c_str(), what.c_str(),
                 detail.empty() ? "" : ": ", detail.c_str());
    }
    std::set<std::string> named_;
    std::set<std::string> pictures_;
    std::map<std::string, std::set<std::string>> atlasFrames_;
};

void checkManifestLine(Checker& check, const std::string& raw, int number) {
    std::string line = raw.substr(0, raw.find('#'));
    std::vector<std::string> w = words(line);
    if (w.empty()) return;
    std::string atlasName;
    if (w[0] == "frame" && w.size() >= 3) {
        atlasName = w.back();
        w.pop_back();
    }
    std::vector<std::string> names;
    static const std::set<std::string> kinds = {"picture", "atlas", "frame",
                                                "font",    "sound", "music"};
    if (w.size() < 2 || !kinds.count(w[0]) ||
        !expand(w[1], std::vector<std::string>(w.begin() + 2, w.end()), names)) {
        ENG_LOGW("Assets: %s line %d cannot be read: %s", kManifest, number, raw.c_str());
        return;
    }
    for (const std::string& name : names) {
        if (w[0] == "atlas") {
            check.atlas(name);
        } else if (w[0] == "font") {
            check.font(name);
        } else if (w[0] == "frame") {
            check.frame(name, atlasName);
        } else if (w[0] == "picture") {
            check.picture(name, false);
        } else {
            check.file(name);
        }
    }
}

}  // namespace

namespace {

std::vector<std::string> runCheck(std::vector<std::string>* screenProblems,
                                  std::vector<DeferredPicture>* deferred) {
    Checker check;
    check.deferDecodes = deferred != nullptr;
    if (auto manifest = eng::FileUtils::getInstance()->getFileData(kManifest)) {
        std::istringstream lines(*manifest);
        int number = 0;
        for (std::string line; std::getline(lines, line);) checkManifestLine(check, line, ++number);
    } else {
        ENG_LOGE("Assets: %s is missing; the pictures and sounds cannot be checked", kManifest);
        check.problems.push_back(std::string(kManifest) + ": missing");
    }
    for (const char* csv : kCsvFiles) check.csv(csv);
    for (const char* language : kLanguageFiles) check.language(language);
    // The screens' pictures are checked whatever the manifest says (a manifest cut short
    // must not hide a broken map).
    for (const char* picture : kScreenPictures) check.picture(picture, true);
    if (screenProblems) *screenProblems = check.screenProblems;
    if (deferred) *deferred = std::move(check.deferred);
    return check.problems;
}

// Judges the pictures the start check left to the background decoder (waiting for any still
// being decoded); one it no longer holds is decoded here.
void finishDeferred(StartState& state) {
    std::vector<DeferredPicture> deferred;
    deferred.swap(state.deferred);
    for (const DeferredPicture& picture : deferred) {
        std::string why;
        std::optional<bool> decoded =
            eng::TextureCache::getInstance()->backgroundDecodeSucceeded(picture.path, &why);
        if (!decoded) {
            auto bytes =
                eng::FileUtils::readFileAtMost(picture.path, eng::Image::kMaxFileBytes, &why);
            eng::Image* image = eng::Image::create();
            decoded = bytes && image && image->initWithImageData(bytes->data(), bytes->size());
            if (bytes) why.clear();
        }
        if (*decoded) continue;
        const std::string problem = picture.name + ": cannot be decoded";
        ENG_LOGE("Assets: %s%s%s; reinstall the game's assets", problem.c_str(),
                 why.empty() ? "" : ": ", why.c_str());
        state.problems.push_back(problem);
        state.screenProblems.push_back(problem);
    }
}

}  // namespace

std::vector<std::string> AssetCheck::checkInstalledAssets(
    std::vector<std::string>* screenProblems) {
    return runCheck(screenProblems, nullptr);
}

void AssetCheck::checkAtStart() {
    StartState& state = startState();
    if (state.checked) {
        finishDeferred(state);
        return;
    }
    state.checked = true;
    state.problems = runCheck(&state.screenProblems, &state.deferred);
}

std::string AssetCheck::takeStartReport() {
    StartState& state = startState();
    finishDeferred(state);
    if (state.problems.empty() || state.reported) return "";
    state.reported = true;
    return alertText(LocalizedString("ASSET_DAMAGED"), state.problems);
}

const std::vector<std::string>& AssetCheck::screenProblemsAtStart() {
    // A picture decoded in the background is judged by that decode, once it is in.
    finishDeferred(startState());
    return startState().screenProblems;
}

std::string AssetCheck::alertText(const std::string& heading,
                                  const std::vector<std::string>& problems) {
    // Three problems give the heading, the first problem and "(+2 in the log)"; an empty list
    // gives the heading alone.
    std::string text = heading;
    for (size_t i = 0; i < problems.size() && i < kMostLinesShown; ++i) text += "\n" + problems[i];
    if (problems.size() > kMostLinesShown)
        text += "\n(+" + std::to_string(problems.size() - kMostLinesShown) + " in the log)";
    return text;
}

// Clears both flags and the list, so the next checkAtStart() reads the assets again and may report
// anew.
void AssetCheck::resetForTests() { startState() = StartState(); }
