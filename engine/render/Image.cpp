/*
 * Decodes pictures with SDL_image and keeps one surface in ARGB8888 for saving, alpha checks and
 * textures. Each init function hands its surface to adopt(), which converts and stores it; the
 * later methods read that surface and give false or null when there is none.
 */
#include "engine/render/Image.h"

#include <SDL_image.h>

#include <cstdio>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Texture2D.h"

namespace eng {
namespace {

bool endsWithNoCase(const std::string& s, const char* suffix) {
    size_t n = SDL_strlen(suffix);
    // The length check comes first, since a shorter string would put the start pointer before its
    // beginning.
    return s.size() >= n && SDL_strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

}  // namespace

Image* Image::create() { return createWithInit<Image>(); }

Image::~Image() {
    if (surface_) SDL_FreeSurface(surface_);
}

// Takes over `decoded` and frees it whether or not the conversion works. The old surface is
// replaced only after success, so a failed load keeps the previous picture.
bool Image::adopt(SDL_Surface* decoded, const std::string& what) {
    if (!decoded) {
        ENG_LOGE("Image: cannot decode %s: %s", what.c_str(), IMG_GetError());
        return false;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    if (!converted) {
        ENG_LOGE("Image: cannot convert %s: %s", what.c_str(), SDL_GetError());
        return false;
    }
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = converted;
    return true;
}

bool Image::initWithImageData(const void* data, size_t size) {
    if (!data || size == 0) {
        ENG_LOGE("Image: no bytes to decode");
        return false;
    }
    // The stream reads the caller's bytes in place, so they need to last only for this call; the 1
    // makes IMG_Load_RW close the stream.
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    return adopt(rw ? IMG_Load_RW(rw, 1) : nullptr, std::to_string(size) + " bytes");
}

bool Image::initWithImageFile(const std::string& name) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) {
        ENG_LOGE("Image: picture %s not found", name.c_str());
        return false;
    }
    return adopt(IMG_Load(path.c_str()), path);
}

// The caller gives up `surface`, even on failure, and must not use or free it afterwards.
bool Image::initWithSurface(SDL_Surface* surface) { return adopt(surface, "pixels"); }

bool Image::hasAlpha() const {
    if (!surface_) return false;
    const auto* px = static_cast<const uint8_t*>(surface_->pixels);
    for (int y = 0; y < surface_->h; ++y) {
        // Rows are stepped by pitch, in bytes, because SDL may pad them beyond w * 4. In ARGB8888
        // the top byte of a pixel is its alpha, with 0xFF opaque.
        const auto* row = reinterpret_cast<const uint32_t*>(px + y * surface_->pitch);
        for (int x = 0; x < surface_->w; ++x) {
            if ((row[x] >> 24) != 0xFF) return true;
        }
    }
    return false;
}

bool Image::saveToFile(const std::string& path, bool toRGB) const {
    // Any other ending, or none, is saved as PNG.
    const bool jpeg = endsWithNoCase(path, ".jpg") || endsWithNoCase(path, ".jpeg");
    return saveAs(path, jpeg ? ImageFormat::JPEG : ImageFormat::PNG, toRGB);
}

bool Image::saveAs(const std::string& path, ImageFormat format, bool toRGB) const {
    if (!surface_) {
        ENG_LOGE("Image: nothing decoded to save as %s", path.c_str());
        return false;
    }
    const bool jpeg = format == ImageFormat::JPEG;
    SDL_Surface* out = surface_;
    SDL_Surface* rgb = nullptr;
    // JPEG has no alpha channel, so it takes the RGB copy even when toRGB is false; surface_
    // itself stays unchanged.
    if (toRGB || jpeg) {
        rgb = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGB24, 0);
        if (!rgb) {
            ENG_LOGE("Image: cannot drop the alpha channel for %s: %s", path.c_str(),
                     SDL_GetError());
            return false;
        }
        out = rgb;
    }
    // Write beside the target and rename, so a failed write never leaves half a file.
    std::string temp = path + ".part";
    int rc = jpeg ? IMG_SaveJPG(out, temp.c_str(), 90) : IMG_SavePNG(out, temp.c_str());
    // Freed before the result is checked, so both outcomes release it.
    if (rgb) SDL_FreeSurface(rgb);
    if (rc != 0 || std::rename(temp.c_str(), path.c_str()) != 0) {
        ENG_LOGE("Image: cannot write %s: %s", path.c_str(), rc != 0 ? IMG_GetError() : "rename");
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

Texture2D* Image::createTexture(const std::string& name) const {
    if (!surface_) return nullptr;
    // The texture is made from a copy, which leaves this image's own pixels for later saves or
    // textures.
    SDL_Surface* copy = SDL_DuplicateSurface(surface_);
    return Texture2D::createWithSurface(copy, name);
}

}  // namespace eng
