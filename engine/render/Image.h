#pragma once
// A decoded picture in memory: decodes PNG, JPEG, GIF or BMP from bytes or a file, and saves as
// PNG (optionally without the alpha channel) or JPEG. Every decode first reads the picture's
// size from its header: a picture larger than kMaxSide on a side, or whose header cannot be
// read, is refused before the decoder allocates anything for it.
#include <SDL.h>

#include <cstddef>
#include <optional>
#include <string>

#include "engine/base/Ref.h"

namespace eng {

class Texture2D;

enum class ImageFormat { PNG, JPEG };

/// What a picture's header says, read without decoding it.
struct ImageHeader {
    int width = 0, height = 0;
    const char* format = "";  // "PNG", "JPEG", "GIF", "BMP"
};

class Image : public Ref {
public:
    /// The largest width or height any picture of the game may have, in pixels.
    static constexpr int kMaxSide = 4096;
    /// The largest picture file decoded, in bytes (a picture of kMaxSide squared compresses to
    /// far less).
    static constexpr size_t kMaxFileBytes = size_t{64} << 20;

    /// Reads the size of the picture in `data` from its header (the bytes may stop after it).
    /// Nothing, with `why` set, when they are not a PNG, JPEG, GIF or BMP whose header can be
    /// read, or it is empty or larger than kMaxSide on a side. Cheap and thread-safe: it
    /// allocates nothing.
    static std::optional<ImageHeader> readHeader(const void* data, size_t size,
                                                 std::string* why = nullptr);

    static Image* create();
    bool init() { return true; }
    ~Image() override;

    /// Decodes `size` bytes; false (logged) when their header is refused (readHeader) or they
    /// do not decode.
    bool initWithImageData(const void* data, size_t size);
    /// Decodes an asset or an absolute path (checked the same way).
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

    /// `pixels` (any format) encoded as a PNG or JPEG file's bytes; nothing, with `why` set,
    /// when they cannot be. Touches no shared state: any thread may encode.
    static std::optional<std::string> encode(SDL_Surface* pixels, ImageFormat format, bool toRGB,
                                             std::string* why = nullptr);
    /// Encodes `pixels` and writes them to `path` atomically (FileUtils::writeFileAtomically);
    /// false, with a log line naming the file and why, when either fails. Any thread.
    static bool writeFile(SDL_Surface* pixels, const std::string& path, ImageFormat format,
                          bool toRGB);

    /// A texture holding a copy of the pixels, or null before a successful init.
    Texture2D* createTexture(const std::string& name) const;

private:
    bool adopt(SDL_Surface* decoded, const std::string& what);
    SDL_Surface* surface_ = nullptr;
};

}  // namespace eng
