#pragma once
// A picture in memory, ready to draw: the decoded pixels (kept, so any renderer can upload them)
// and the SDL texture made from them on first use by a renderer. Sizes in pixels and, divided by
// the content scale (2 for the HD pictures), in design units.
#include <SDL.h>

#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"

namespace eng {

class Texture2D : public Ref {
public:
    /// Takes ownership of `surface` (converted to ARGB8888). Null when the surface is null.
    /// `name` is what log lines and the cache call it.
    static Texture2D* createWithSurface(SDL_Surface* surface, const std::string& name);
    ~Texture2D() override;

    int getPixelsWide() const { return pixelWidth_; }
    int getPixelsHigh() const { return pixelHeight_; }
    /// Size in design units: pixels divided by the content scale.
    Size getContentSize() const;
    const std::string& getName() const { return name_; }

    /// Nearest-neighbour sampling (crisp pixel art when scaled).
    void setAliasTexParameters();
    /// Smooth (linear) sampling, the default.
    void setAntiAliasTexParameters();
    bool isNearest() const { return nearest_; }

    /// The pixels as decoded (ARGB8888).
    SDL_Surface* getSurface() const { return surface_; }
    /// After the pixels of getSurface() were changed: the next draw uploads them again.
    void pixelsChanged() { dropUploaded(); }

    /// The SDL texture for `renderer`, uploaded on first use (and again for a new renderer).
    /// Null, with one log line, when SDL refuses.
    SDL_Texture* getTextureFor(Renderer& renderer);
    /// Whether getTextureFor(renderer) has nothing left to do: uploaded, or refused by SDL.
    bool isUploadedFor(const Renderer& renderer) const;

    /// The content scale used to turn pixels into design units (2 for the HD pictures).
    static float contentScale();

private:
    Texture2D() = default;
    void applyScaleMode();
    void dropUploaded();

    SDL_Surface* surface_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    uint64_t textureRenderer_ = 0;  // serial of the renderer that made texture_
    bool uploadFailed_ = false;
    bool nearest_ = false;
    int pixelWidth_ = 0, pixelHeight_ = 0;
    std::string name_;
};

}  // namespace eng
