#pragma once
// Loads pictures through the file search paths (SDL2_image decodes them) and keeps one texture per
// file. A picture that is missing or cannot be decoded yields null and is logged once by name.
#include <map>
#include <set>
#include <string>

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

private:
    TextureCache() = default;
    std::string keyFor(const std::string& name) const;

    std::map<std::string, RefPtr<Texture2D>> textures_;  // by full path
    std::set<std::string> reported_;                    // names already logged as missing
};

}  // namespace eng
