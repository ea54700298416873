/*
 * Holds an offscreen picture in one of two places: a target texture of the current renderer, or
 * the surface of a private software renderer while there is no current one. Drawing is bracketed:
 * begin() picks the renderer, readies the target and redirects drawing to it, and end() puts
 * things back; drawing_ is set just between the two. clear() and readPixels() open a bracket of
 * their own when none is open, and saving runs through newImage() to readPixels().
 */
#include "engine/render/RenderTexture.h"

#include <cmath>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace eng {

RenderTexture* RenderTexture::create(float width, float height) {
    return createWithInit<RenderTexture>(width, height);
}

bool RenderTexture::init(float width, float height) {
    if (!Node::init() || width <= 0 || height <= 0) {
        ENG_LOGE("RenderTexture: size %gx%g cannot be drawn into", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    const float s = Texture2D::contentScale();
    // Rounded to the nearest pixel: at a content scale of 2, 50.3 units become 101 pixels. A tiny
    // size can round to 0, which makes begin() fail later.
    pixelWidth_ = static_cast<int>(std::lround(width * s));
    pixelHeight_ = static_cast<int>(std::lround(height * s));
    setContentSize(Size(width, height));
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

RenderTexture::~RenderTexture() {
    // The target must leave the renderer's stack before its texture is destroyed.
    if (drawing_) end();
    dropTarget();
}

void RenderTexture::dropTarget() {
    // SDL destroys a renderer's textures along with it, so the target of a dead renderer is just
    // forgotten.
    if (target_ && Renderer::isAlive(targetRenderer_)) SDL_DestroyTexture(target_);
    target_ = nullptr;
    targetRenderer_ = 0;
}

Renderer* RenderTexture::acquireRenderer() {
    if (Renderer* current = Renderer::getCurrent()) {
        // A current renderer takes over for good: the private one goes, and the picture in its
        // surface with it.
        own_.reset();
        return current;
    }
    if (!own_) {
        own_ = Renderer::createOffscreen(pixelWidth_, pixelHeight_, Size(width_, height_), false);
        if (own_) own_->clear(Color4B(0, 0, 0, 0));
    }
    return own_.get();
}

bool RenderTexture::ensureTarget(Renderer& renderer) {
    if (&renderer == own_.get()) return true;  // its surface is the picture
    // Compared by serial, since a new renderer may get the address of an old one. After a change
    // of renderer the picture starts again, transparent.
    if (target_ && targetRenderer_ == renderer.getSerial()) return true;
    dropTarget();
    target_ = SDL_CreateTexture(renderer.getSDLRenderer(), SDL_PIXELFORMAT_ARGB8888,
                                SDL_TEXTUREACCESS_TARGET, pixelWidth_, pixelHeight_);
    if (!target_) {
        ENG_LOGE("RenderTexture: cannot create a %dx%d target: %s", pixelWidth_, pixelHeight_,
                 SDL_GetError());
        return false;
    }
    targetRenderer_ = renderer.getSerial();
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_BLEND);
    if (!renderer.pushTarget(target_, pixelWidth_, pixelHeight_, Size(width_, height_))) {
        return false;
    }
    renderer.clear(Color4B(0, 0, 0, 0));
    renderer.popTarget();
    return true;
}

bool RenderTexture::begin() {
    // Nested calls push nothing more, so the first end() closes them all.
    if (drawing_) return true;
    Renderer* renderer = acquireRenderer();
    if (!renderer || !ensureTarget(*renderer)) {
        ENG_LOGE("RenderTexture: nothing to draw with; the picture stays as it was");
        return false;
    }
    if (renderer != own_.get() &&
        !renderer->pushTarget(target_, pixelWidth_, pixelHeight_, Size(width_, height_))) {
        return false;
    }
    drawing_ = renderer;
    return true;
}

bool RenderTexture::beginWithClear(float r, float g, float b, float a) {
    if (!begin()) return false;
    clear(r, g, b, a);
    return true;
}

void RenderTexture::clear(float r, float g, float b, float a) {
    auto channel = [](float v) {
        // Clamped, then rounded: 0.5 gives 128, 1.7 gives 255.
        return static_cast<uint8_t>(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255));
    };
    const Color4B color(channel(r), channel(g), channel(b), channel(a));
    if (drawing_) {
        drawing_->clear(color);
        return;
    }
    if (begin()) {
        drawing_->clear(color);
        end();
    }
}

void RenderTexture::end() {
    if (!drawing_) return;
    if (drawing_ == own_.get()) {
        // Nothing was pushed for the private renderer, so its queued quads are flushed here;
        // popTarget() does that itself.
        drawing_->flush();
    } else {
        drawing_->popTarget();
    }
    drawing_ = nullptr;
}

bool RenderTexture::renderNode(Node* node) {
    if (!node || !begin()) return false;
    Node* parent = node->getParent();
    // A node without a parent is visited with the identity transform.
    node->visit(*drawing_, parent ? parent->getNodeToWorldTransform() : AffineTransform());
    end();
    return true;
}

SurfacePtr RenderTexture::readPixels() {
    const bool wasDrawing = drawing_ != nullptr;
    if (!wasDrawing && !begin()) return nullptr;
    SurfacePtr pixels = drawing_->readPixels();
    // A bracket the caller opened stays open, so drawing can go on after the read.
    if (!wasDrawing) end();
    return pixels;
}

Image* RenderTexture::newImage() {
    SurfacePtr pixels = readPixels();
    if (!pixels) return nullptr;
    Image* image = Image::create();
    if (!image->initWithSurface(pixels.release())) return nullptr;
    return image;
}

bool RenderTexture::saveToFile(const std::string& fileName, ImageFormat format) {
    std::string path = FileUtils::getInstance()->getWritablePath() + fileName;
    Image* image = newImage();
    if (!image) {
        ENG_LOGE("RenderTexture: no pixels to save as %s", path.c_str());
        return false;
    }
    return image->saveAs(path, format, format == ImageFormat::JPEG);
}

}  // namespace eng
