#pragma once
// Loads pictures through the file search paths (SDL2_image decodes them) and keeps one texture per
// file. A picture that is missing or cannot be decoded yields null and is logged once by name.
//
// Pictures a screen will need can be decoded ahead on worker threads (decodeInBackground):
// addImage then only wraps the decoded pixels, waiting for a picture still being decoded.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace eng {

class TextureCache {
  public:
    static TextureCache* getInstance();

    /// The texture of picture `name` (an asset name looked up under the search paths, or an
    /// absolute path), loaded on first use. Null when it is missing or undecodable.
    Texture2D* addImage(const std::string& name);
    /// Puts a texture made elsewhere (a render texture, a decoded download) under `key`.
    void addTexture(const std::string& key, Texture2D* texture);
    /// The cached texture for `name`, without loading. Null when not loaded.
    Texture2D* textureForKey(const std::string& name) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& name);
    /// Drops the textures nobody but the cache holds.
    void removeUnusedTextures();
    /// Drops every texture and forgets which names were reported missing.
    void removeAllTextures();
    size_t size() const { return textures_.size(); }
    /// Uploads one cached texture that `renderer` has not uploaded yet (the first by name);
    /// false when there was none. A run that draws only now and then (pictures of new screens)
    /// calls it once a frame, so that its first drawing of a screen does not upload every
    /// picture at once.
    bool uploadOneFor(Renderer& renderer);

    /// Starts decoding the pictures `names` (found as addImage finds them; missing ones, and
    /// ones already loaded or on their way, are left out) on worker threads. `neededBy` is the
    /// game time (Director::getTotalTime) by which the caller will want them: a headless run,
    /// which must not depend on how fast the workers are, waits for them before that frame.
    /// The first `urgent` names are decoded before the others, in their order, at the
    /// caller's priority (the rest yield to the main thread): a picture the caller will show
    /// before its other work is done.
    void decodeInBackground(const std::vector<std::string>& names, double neededBy,
                            size_t urgent = 0);
    /// True when no picture asked for by decodeInBackground is still being decoded.
    bool backgroundDecodeDone() const;
    /// The neededBy of the pictures still being decoded (infinity when none is).
    double backgroundDecodeNeededBy() const;
    /// Blocks until every background decode has finished; returns the seconds waited.
    double waitForBackgroundDecode();
    /// Whether the picture at the full path `path` is among the background decodes not yet
    /// taken by addImage.
    bool isDecodingInBackground(const std::string& path) const;
    /// For such a picture (also one addImage has taken since): waits for its decode and tells
    /// whether it decoded (else `error` says why); the picture stays for addImage. Empty for
    /// a picture never decoded in the background.
    std::optional<bool> backgroundDecodeSucceeded(const std::string& path, std::string* error);

    ~TextureCache();

  private:
    TextureCache() = default;
    std::string keyFor(const std::string& name) const;
    void stopBackgroundDecode();

    struct Background;
    std::shared_ptr<Background> background_;  // shared with the worker threads

    std::map<std::string, RefPtr<Texture2D>> textures_;  // by full path
    // Bumped by every texture added; uploadOneFor skips its walk while nothing was added since
    // it found every texture uploaded.
    uint64_t added_ = 0;
    uint64_t allUploadedAt_ = ~uint64_t{0};
    uint64_t allUploadedFor_ = 0;  // the renderer's serial
    // Pictures addImage took from the background decodes, by path: empty when they decoded,
    // else why not (for backgroundDecodeSucceeded after they were taken).
    std::map<std::string, std::string> takenFromBackground_;
    std::set<std::string> reported_;  // names already logged as missing
};

}  // namespace eng
