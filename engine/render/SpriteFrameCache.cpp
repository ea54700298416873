/*
 * Loads sprite-sheet property lists into a shared table of frames that are then looked up by name.
 * A load resolves the plist, takes a parse left earlier by keepParsedAtlas or parses the text
 * itself, finds the picture, and turns the entries into SpriteFrame objects that share that one
 * texture. Two side tables tie this together: the plists already loaded, which make a repeated
 * load a no-op, and the atlas behind a frame name, which lets a purge mark that atlas as loadable
 * again.
 */
#include "engine/render/SpriteFrameCache.h"

#include <filesystem>
#include <optional>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/PropertyList.h"
#include "engine/render/TextureCache.h"

namespace eng {
namespace {

// The values of one entry in pixels, handed unchanged to SpriteFrame::createWithTexture; rect
// therefore keeps the upright size even when rotated is set.
struct FrameData {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
};

// Like the two helpers below, this turns a missing key into a default (empty text, 0, false), so a
// caller that must tell missing from present has to ask find itself, as format 0 does for width
// and height.
std::string textOf(const PropertyList& dict, const char* key) {
    const PropertyList* v = dict.find(key);
    return v ? v->text : std::string();
}

double numberOf(const PropertyList& dict, const char* key) {
    const PropertyList* v = dict.find(key);
    return v ? v->number() : 0;
}

bool flagOf(const PropertyList& dict, const char* key) {
    const PropertyList* v = dict.find(key);
    return v && v->isTrue();
}

// One frame entry in the layout of the plist's format; nothing when its rectangle is unreadable.
std::optional<FrameData> readFrame(const PropertyList& d, int format) {
    FrameData f;
    if (format == 0) {
        if (!d.find("width") || !d.find("height")) return std::nullopt;
        f.rect = Rect(static_cast<float>(numberOf(d, "x")), static_cast<float>(numberOf(d, "y")),
                      static_cast<float>(numberOf(d, "width")),
                      static_cast<float>(numberOf(d, "height")));
        f.offset = Vec2(static_cast<float>(numberOf(d, "offsetX")),
                        static_cast<float>(numberOf(d, "offsetY")));
        // Missing keys read as 0 and are replaced further down: width 40 and height 30 without
        // original sizes give an original size of 40 x 30.
        f.originalSize = Size(static_cast<float>(numberOf(d, "originalWidth")),
                              static_cast<float>(numberOf(d, "originalHeight")));
    } else {
        // Formats 1 and 2 share their key names and format 3 has its own. The rotation flag is
        // read from format 2 on, so a format 1 entry stays unrotated even if it carries one.
        const bool v3 = format == 3;
        auto rect = PropertyList::parseRect(textOf(d, v3 ? "textureRect" : "frame"));
        if (!rect) return std::nullopt;
        f.rect = *rect;
        f.rotated = format >= 2 && flagOf(d, v3 ? "textureRotated" : "rotated");
        f.offset = PropertyList::parsePoint(textOf(d, v3 ? "spriteOffset" : "offset"))
                       .value_or(Vec2());
        f.originalSize = PropertyList::parseSize(textOf(d, v3 ? "spriteSourceSize" : "sourceSize"))
                             .value_or(Size());
    }
    if (f.rect.size.width <= 0 || f.rect.size.height <= 0) return std::nullopt;
    // Untrimmed frames may leave the source size out.
    if (f.originalSize.width <= 0 || f.originalSize.height <= 0) f.originalSize = f.rect.size;
    return f;
}

// The picture of an atlas: beside the plist when it is there, else through the search paths.
Texture2D* atlasTexture(const std::string& plistPath, const std::string& textureFile) {
    namespace fs = std::filesystem;
    std::string beside = (fs::path(plistPath).parent_path() / textureFile).string();
    auto* cache = TextureCache::getInstance();
    // An empty name would leave just the plist's directory, and a name starting with a slash is
    // not relative to the plist, so both skip the lookup beside it.
    if (!textureFile.empty() && textureFile[0] != '/' &&
        FileUtils::getInstance()->isFileExist(beside)) {
        return cache->addImage(beside);
    }
    return cache->addImage(textureFile);
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return &instance;
}

std::string SpriteFrameCache::pictureNameOf(const std::string& plist, const PropertyList& root) {
    std::string picture;
    if (const PropertyList* meta = root.find("metadata")) {
        picture = textOf(*meta, "textureFileName");
        if (picture.empty()) picture = textOf(*meta, "realTextureFileName");
    }
    if (picture.empty()) {
        // "ui/Map.plist" becomes "ui/Map.png". The directory part stays, so when the plist lies at
        // "/assets/ui/Map.plist", atlasTexture first tries "/assets/ui/ui/Map.png" and then passes
        // "ui/Map.png" to the texture cache.
        picture = plist;
        auto dot = picture.rfind('.');
        picture = (dot == std::string::npos ? picture : picture.substr(0, dot)) + ".png";
    }
    return picture;
}

int SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, std::string());
}

int SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                              const std::string& textureFile) {
    // The key is the name as the caller spelled it, whereas parsed_ is keyed by full path.
    if (loaded_.count(plist)) return 0;
    auto* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(plist);
    auto data = files->getFileData(plist);
    if (!data) {
        ENG_LOGE("SpriteFrameCache: atlas %s not found; its frames are unavailable", plist.c_str());
        return 0;
    }
    std::string error;
    std::optional<PropertyList> root;
    if (auto kept = parsed_.find(path); kept != parsed_.end()) {
        // A kept parse counts only while the file's text is identical. It is erased either way, as
        // it is either moved out or stale, which also frees the stored text.
        if (kept->second.text == *data) root = std::move(kept->second.root);
        parsed_.erase(kept);
    }
    if (!root) root = PropertyList::parse(*data, &error);
    // addFrames dereferences the "frames" entry without a check, so its presence has to be settled
    // here.
    if (!root || root->type != PropertyList::Type::Dictionary || !root->find("frames")) {
        ENG_LOGE("SpriteFrameCache: atlas %s is not a sprite sheet property list (%s)",
                 path.c_str(), error.empty() ? "no frames dictionary" : error.c_str());
        return 0;
    }
    const std::string picture = textureFile.empty() ? pictureNameOf(plist, *root) : textureFile;
    Texture2D* texture = atlasTexture(path, picture);
    if (!texture) {
        ENG_LOGE("SpriteFrameCache: picture %s of atlas %s is missing; its frames are unavailable",
                 picture.c_str(), plist.c_str());
        return 0;
    }
    int added = addFrames(plist, *root, texture);
    // Reached only once the plist and its picture were both found; the earlier failures leave the
    // name out, so the load can be tried again.
    loaded_.insert(plist);
    return added;
}

void SpriteFrameCache::keepParsedAtlas(const std::string& plist, std::string text,
                                       PropertyList root) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
    // Once the atlas is loaded, a further load returns before it looks at parsed_, so a parse kept
    // now would just take up memory.
    if (path.empty() || loaded_.count(plist)) return;
    parsed_[path] = ParsedAtlas{std::move(text), std::move(root)};
}

int SpriteFrameCache::addFrames(const std::string& plist, const PropertyList& root,
                                Texture2D* texture) {
    // A plist without metadata, or whose metadata has no format, is read as format 0.
    int format = 0;
    if (const PropertyList* meta = root.find("metadata")) {
        format = static_cast<int>(numberOf(*meta, "format"));
    }
    if (format < 0 || format > 3) {
        ENG_LOGE("SpriteFrameCache: atlas %s has format %d; formats 0 to 3 are understood",
                 plist.c_str(), format);
        return 0;
    }
    int added = 0;
    for (const auto& [name, entry] : root.find("frames")->dictionary) {
        auto f = readFrame(entry, format);
        if (!f) {
            ENG_LOGE("SpriteFrameCache: frame %s in %s has no usable rectangle; skipped",
                     name.c_str(), plist.c_str());
            continue;
        }
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, f->rect, f->rotated,
                                                            f->offset, f->originalSize);
        // A name that exists already is taken over by the newer frame, and frameAtlas_ follows it
        // to the newer plist.
        addSpriteFrame(frame, name);
        frameAtlas_[name] = plist;
        ++added;
        if (const PropertyList* aliases = entry.find("aliases")) {
            // An alias is a second name for the same SpriteFrame object, not a copy, and does not
            // add to the returned count.
            for (const PropertyList& alias : aliases->array) {
                if (alias.text.empty()) continue;
                addSpriteFrame(frame, alias.text);
                frameAtlas_[alias.text] = plist;
            }
        }
    }
    return added;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) {
    SpriteFrame* frame = findSpriteFrame(name);
    // insert reports true only for a name not yet in the set, which limits the log to one line per
    // missing name; a found frame never reaches the insert.
    if (!frame && reported_.insert(name).second) {
        ENG_LOGE("SpriteFrameCache: no sprite frame named %s (is its atlas loaded?)",
                 name.c_str());
    }
    return frame;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
    frameAtlas_.erase(name);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 means the cache's own RefPtr is the last holder.
        if (it->second->getReferenceCount() == 1) {
            auto atlas = frameAtlas_.find(it->first);
            if (atlas != frameAtlas_.end()) {
                // Forgetting the atlas lets a later load bring the dropped frame back. That load
                // creates new objects for the atlas's other names too, while sprites holding the
                // old ones keep them. Frames added directly under a name no atlas supplied have no
                // entry here.
                loaded_.erase(atlas->second);
                frameAtlas_.erase(atlas);
            }
            it = frames_.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    // Frames still held elsewhere outlive this through their own references; just the lookup by
    // name is lost.
    frames_.clear();
    frameAtlas_.clear();
    loaded_.clear();
    reported_.clear();
    parsed_.clear();
}

}  // namespace eng
