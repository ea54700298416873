#pragma once
// An offscreen picture to draw nodes into (a screenshot of the running scene, say) and save as
// PNG or JPEG in the writable directory. Sized in design units; its pixels are the units times
// the content scale. It draws through the current renderer (Renderer::getCurrent()), or through
// a private software renderer when none exists, so it works in every headless run.
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {


class RenderTexture : public Node {
public:
    /// A picture of `width` x `height` design units, cleared to transparent black.
    static RenderTexture* create(float width, float height);
    bool init(float width, float height);
    ~RenderTexture() override;

    /// Everything drawn until end() goes into the picture. False (logged) when no drawing is
    /// possible.
    bool begin();
    bool beginWithClear(float r, float g, float b, float a);
    void end();
    /// The renderer to draw through between begin() and end(); null outside.
    Renderer* getRenderer() const { return drawing_; }
    /// Fills the picture with the colour (components 0..1).
    void clear(float r, float g, float b, float a);

    /// begin(), `node` visited with its ancestors' transform (a scene: as on screen), end().
    bool renderNode(Node* node);

    /// Writes the picture to the writable directory under `fileName`. False (logged) on
    /// failure; the previous file of that name is then left as it was.
    bool saveToFile(const std::string& fileName, ImageFormat format = ImageFormat::PNG);
    /// The picture's pixels as an image (autoreleased), or null.
    Image* newImage();
    /// The picture's pixels (ARGB8888), or null.
    SurfacePtr readPixels();

    int getPixelsWide() const { return pixelWidth_; }
    int getPixelsHigh() const { return pixelHeight_; }

private:
    Renderer* acquireRenderer();
    bool ensureTarget(Renderer& renderer);
    void dropTarget();

    float width_ = 0, height_ = 0;
    int pixelWidth_ = 0, pixelHeight_ = 0;
    std::unique_ptr<Renderer> own_;  // used when no public renderer exists
    SDL_Texture* target_ = nullptr;
    uint64_t targetRenderer_ = 0;
    Renderer* drawing_ = nullptr;
};

}  // namespace eng
