#pragma once
// A decoded picture in memory: decodes any format SDL2_image recognises (PNG, JPEG, GIF, BMP,
// ...) from bytes or a file, and saves as PNG (optionally without the alpha channel) or JPEG.
#include <SDL.h>

#include <string>

#include "engine/base/Ref.h"

namespace eng {

class Texture2D;

enum class ImageFormat { PNG, JPEG };

class Image : public Ref {
public:
    static Image* create();
    bool init() { return true; }
    ~Image() override;

    /// Decodes `size` bytes; false (logged) when they are not a picture SDL2_image knows.
    bool initWithImageData(const void* data, size_t size);
    /// Decodes an asset or an absolute path.
    bool initWithImageFile(const std::string& name);
    /// Takes ownership of `surface` (any format; converted). False when it is null.
    bool initWithSurface(SDL_Surface* surface);

    int getWidth() const { return surface_ ? surface_->w : 0; }
    int getHeight() const { return surface_ ? surface_->h : 0; }
    bool hasAlpha() const;
    /// The decoded pixels (ARGB8888), or null before a successful init.
    SDL_Surface* getSurface() const { return surface_; }

    /// Writes the picture to `path`: JPEG when the name ends in .jpg/.jpeg, PNG otherwise; with
    /// `toRGB` the PNG has no alpha channel. The file is replaced only when writing worked.
    bool saveToFile(const std::string& path, bool toRGB = true) const;
    /// Same with the format given (a JPEG never has alpha).
    bool saveAs(const std::string& path, ImageFormat format, bool toRGB) const;

    /// A texture holding a copy of the pixels, or null before a successful init.
    Texture2D* createTexture(const std::string& name) const;

private:
    bool adopt(SDL_Surface* decoded, const std::string& what);
    SDL_Surface* surface_ = nullptr;
};

}  // namespace eng
