/*
 * Keeps the decoded pixels as an ARGB8888 surface and makes an SDL texture from them when a
 * renderer asks. One uploaded texture is held at a time, tagged with its renderer's serial; a
 * request with another serial drops it and uploads again from the kept surface.
 */
#include "engine/render/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace eng {

float Texture2D::contentScale() { return Director::getInstance()->getContentScaleFactor(); }

Texture2D* Texture2D::createWithSurface(SDL_Surface* surface, const std::string& name) {
    if (!surface) return nullptr;
    SDL_Surface* converted = surface;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        // The input is freed even when the conversion failed, so the caller must not use it after
        // this call.
        SDL_FreeSurface(surface);
        if (!converted) {
            ENG_LOGE("Texture2D: cannot convert the pixels of %s: %s", name.c_str(), SDL_GetError());
            return nullptr;
        }
    }
    auto* texture = new Texture2D();
    texture->surface_ = converted;
    texture->pixelWidth_ = converted->w;
    texture->pixelHeight_ = converted->h;
    texture->name_ = name;
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D() {
    dropUploaded();
    if (surface_) SDL_FreeSurface(surface_);
}

void Texture2D::dropUploaded() {
    // A renderer frees its textures when it goes; only a live one's texture may be destroyed.
    if (texture_ && Renderer::isAlive(textureRenderer_)) {
        SDL_DestroyTexture(texture_);
    }
    // Cleared even when the renderer is gone and nothing was destroyed, so the stale pointer is
    // not used again.
    texture_ = nullptr;
    textureRenderer_ = 0;
}

Size Texture2D::getContentSize() const {
    float s = contentScale();
    // At scale 2, 300x101 pixels give 150x50.5 units, unrounded.
    return {static_cast<float>(pixelWidth_) / s, static_cast<float>(pixelHeight_) / s};
}

void Texture2D::setAliasTexParameters() {
    nearest_ = true;
    // Before any upload this does nothing; getTextureFor applies the flag later.
    applyScaleMode();
}

void Texture2D::setAntiAliasTexParameters() {
    nearest_ = false;
    applyScaleMode();
}

void Texture2D::applyScaleMode() {
    if (texture_ && Renderer::isAlive(textureRenderer_)) {
        SDL_SetTextureScaleMode(texture_, nearest_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
}

bool Texture2D::isUploadedFor(const Renderer& renderer) const {
    // A refused upload counts as done, or TextureCache::uploadOneFor would keep returning to this
    // picture.
    return uploadFailed_ || (texture_ && textureRenderer_ == renderer.getSerial());
}

SDL_Texture* Texture2D::getTextureFor(Renderer& renderer) {
    if (texture_ && textureRenderer_ == renderer.getSerial()) return texture_;
    dropUploaded();
    if (uploadFailed_) return nullptr;
    texture_ = SDL_CreateTextureFromSurface(renderer.getSDLRenderer(), surface_);
    if (!texture_) {
        // Remembered for every renderer: later calls return null without retrying or logging.
        uploadFailed_ = true;
        ENG_LOGE("Texture2D: cannot upload %s (%dx%d): %s", name_.c_str(), pixelWidth_,
                 pixelHeight_, SDL_GetError());
        return nullptr;
    }
    textureRenderer_ = renderer.getSerial();
    applyScaleMode();
    return texture_;
}

}  // namespace eng
