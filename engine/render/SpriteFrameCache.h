#pragma once
// The shared, named sprite frames: atlases (plist + picture, as texture packers write them in
// formats 0 to 3, with rotated and trimmed frames) add theirs, sprites look them up by name.
#include <map>
#include <set>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/PropertyList.h"
#include "engine/render/SpriteFrame.h"

namespace eng {

struct PropertyList;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    /// Adds every frame of the atlas `plist` (an asset name). The picture is the one the plist's
    /// metadata names, looked up beside the plist first; without metadata, the plist's name with
    /// ".png". Loading an atlas already loaded does nothing. A missing or broken file is logged
    /// and adds nothing. Returns the number of frames added.
    int addSpriteFramesWithFile(const std::string& plist);
    /// Same, with the picture given.
    int addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    /// Keeps `root`, the parse of atlas `plist` (an asset name) made from `text` by someone who
    /// read it anyway (the start check): the first addSpriteFramesWithFile of that file takes
    /// it instead of parsing again, as long as the file still holds `text`.
    void keepParsedAtlas(const std::string& plist, std::string text, PropertyList root);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// The picture file the parsed atlas `root` of `plist` names in its metadata, or the
    /// plist's name with ".png" when it names none.
    static std::string pictureNameOf(const std::string& plist, const PropertyList& root);

    /// The frame called `name`, or null (logged once per name).
    SpriteFrame* spriteFrameByName(const std::string& name);
    /// Same without the log line, for callers that test for a frame.
    SpriteFrame* findSpriteFrame(const std::string& name) const;

    bool isAtlasLoaded(const std::string& plist) const { return loaded_.count(plist) != 0; }
    void removeSpriteFrameByName(const std::string& name);
    /// Drops the frames nobody but the cache holds; their atlases count as not loaded anymore.
    void removeUnusedSpriteFrames();
    /// Drops every frame and forgets the loaded atlases and the reported names.
    void removeSpriteFrames();
    size_t size() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    int addFrames(const std::string& plist, const PropertyList& root, Texture2D* texture);

    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::map<std::string, std::string> frameAtlas_;  // frame name -> plist it came from
    std::set<std::string> loaded_;
    struct ParsedAtlas {
        std::string text;
        PropertyList root;
    };
    std::map<std::string, ParsedAtlas> parsed_;  // by full path, taken by the first load
    std::set<std::string> reported_;
};

}  // namespace eng
