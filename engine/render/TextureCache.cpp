#include "engine/render/TextureCache.h"

#include <SDL_image.h>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"

namespace eng {

TextureCache* TextureCache::getInstance() {
    static TextureCache instance;
    return &instance;
}

std::string TextureCache::keyFor(const std::string& name) const {
    return FileUtils::getInstance()->fullPathForFilename(name);
}

Texture2D* TextureCache::addImage(const std::string& name) {
    std::string path = keyFor(name);
    if (path.empty()) {
        if (reported_.insert(name).second) {
            ENG_LOGE("TextureCache: picture %s not found (search paths and asset root %s)",
                     name.c_str(), FileUtils::getInstance()->getAssetRoot().c_str());
        }
        return nullptr;
    }
    if (auto it = textures_.find(path); it != textures_.end()) return it->second.get();
    // The header is read first: a damaged or hostile picture claiming a huge size must not
    // make the decoder allocate by it.
    std::string why;
    auto bytes = FileUtils::readFileAtMost(path, Image::kMaxFileBytes, &why);
    if (bytes && !Image::readHeader(bytes->data(), bytes->size(), &why)) bytes.reset();
    SDL_Surface* surface = nullptr;
    if (bytes) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
        if (!surface) why = IMG_GetError();
    }
    if (!surface) {
        if (reported_.insert(name).second) {
            ENG_LOGE("TextureCache: cannot decode picture %s: %s", path.c_str(), why.c_str());
        }
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithSurface(surface, name);
    if (texture) textures_[path] = texture;
    return texture;
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
    if (texture) textures_[key] = texture;
}

Texture2D* TextureCache::textureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    if (it == textures_.end()) {
        std::string path = keyFor(name);
        if (!path.empty()) it = textures_.find(path);
    }
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        it = (it->second.get() == texture) ? textures_.erase(it) : std::next(it);
    }
}

void TextureCache::removeTextureForKey(const std::string& name) {
    if (!textures_.erase(name)) {
        std::string path = keyFor(name);
        if (!path.empty()) textures_.erase(path);
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        it = (it->second->getReferenceCount() == 1) ? textures_.erase(it) : std::next(it);
    }
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    reported_.clear();
}

}  // namespace eng
