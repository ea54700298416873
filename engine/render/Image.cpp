/*
 * Turns picture bytes into one ARGB8888 surface per image, and surfaces back into PNG or JPEG
 * files. On the way in, bytes or a file pass a size limit and then readHeader, which parses just
 * enough of the format to learn the dimensions; only then does SDL_image decode them, and adopt
 * converts the result and stores it in surface_. On the way out, saveToFile and saveAs go through
 * the static writeFile, which has encode build the whole file in memory before anything touches
 * the disk. The getters, hasAlpha, saving and createTexture all depend on surface_, which stays
 * null until an init has succeeded.
 */
#include "engine/render/Image.h"

#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Texture2D.h"

namespace eng {
namespace {

// The length is compared first, because a string shorter than the suffix would put the start of
// the comparison before its first character.
bool endsWithNoCase(const std::string& s, const char* suffix) {
    size_t n = SDL_strlen(suffix);
    return s.size() >= n && SDL_strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

// Reads up to four bytes, the most a uint32_t holds, with the most significant first: 0x02 0x80
// gives 2 * 256 + 128 = 640. The caller checks that the bytes are there.
uint32_t bigEndian(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}
// The same from the last byte down, for GIF and BMP fields: 0x80 0x02 gives 640.
uint32_t littleEndian(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Always returns false, so a bool parser can refuse and leave in one statement; `why` may be null
// when the caller wants no reason.
bool refuse(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

// The frame size of a JPEG: the first start-of-frame segment, walking the segments from the
// start-of-image marker.
bool jpegSize(const uint8_t* p, size_t size, ImageHeader& out, std::string* why) {
    // Skips the two-byte start-of-image marker, which readHeader has already matched.
    size_t at = 2;
    while (at + 4 <= size) {
        if (p[at] != 0xFF) return refuse(why, "a JPEG whose segments are garbled");
        const uint8_t marker = p[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) break;  // image data before any frame
        // The length counts its own two bytes but not the marker's two, so a value below 2 cannot
        // be genuine.
        const size_t length = bigEndian(p + at + 2, 2);
        if (length < 2) return refuse(why, "a JPEG whose segments are garbled");
        // C0 to CF are the start-of-frame markers except for three: C4 holds Huffman tables, C8 is
        // reserved and CC holds arithmetic coding conditions. Reading a size out of those would
        // give nonsense.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Marker (2), length (2), precision (1), height (2) and width (2) make nine bytes from
            // `at`; the length leaves out the marker, hence 7.
            if (at + 9 > size || length < 7) break;
            // JPEG stores the height before the width.
            out.height = static_cast<int>(bigEndian(p + at + 5, 2));
            out.width = static_cast<int>(bigEndian(p + at + 7, 2));
            return true;
        }
        // Steps over the marker and the segment: one at offset 2 with length 16 is followed by the
        // next marker at 2 + 2 + 16 = 20.
        at += 2 + length;
    }
    return refuse(why, "a JPEG without a readable frame header");
}

// A GIF's decoder allocates by its first image's own size, not the screen size of the header:
// both must be within the limit. Walks the blocks before the first image descriptor.
bool gifSize(const uint8_t* p, size_t size, ImageHeader& out, std::string* why) {
    // readHeader has made sure of ten bytes, which is just enough for these two fields; the rest
    // of the 13-byte header is checked next.
    out.width = static_cast<int>(littleEndian(p + 6, 2));
    out.height = static_cast<int>(littleEndian(p + 8, 2));
    if (size < 13) return refuse(why, "a GIF cut inside its header");
    size_t at = 13;
    // The low three bits n stand for 2 << n colours of three bytes each: n = 7 gives 256 colours,
    // 768 bytes, so the blocks start at 13 + 768 = 781.
    if (p[10] & 0x80) at += 3u * (2u << (p[10] & 0x07));  // the global colour table
    while (at < size) {
        if (p[at] == 0x2C) {  // image descriptor: left, top, width, height
            if (at + 9 > size) break;
            // Keeps the larger of the two sizes on each axis, so a 100 x 100 screen holding a 5000
            // pixel wide image reports 5000 and fails the limit in readHeader.
            out.width = std::max(out.width, static_cast<int>(littleEndian(p + at + 5, 2)));
            out.height = std::max(out.height, static_cast<int>(littleEndian(p + at + 7, 2)));
            return true;
        }
        if (p[at] != 0x21 || at + 2 > size) break;  // only extensions come before it
        // Skips the extension introducer and its label. Each sub-block after them is a count byte
        // and that many bytes, and a zero count ends the list.
        at += 2;
        while (at < size && p[at] != 0) at += 1u + p[at];  // its sub-blocks
        ++at;
    }
    return refuse(why, "a GIF without a readable image descriptor");
}

}  // namespace

// Picks the format by its leading bytes, never by a file name, and each branch checks the size
// before it reads a field. All formats then meet the same limit at the end.
std::optional<ImageHeader> Image::readHeader(const void* data, size_t size, std::string* why) {
    const auto* p = static_cast<const uint8_t*>(data);
    ImageHeader h;
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!p || size == 0) {
        refuse(why, "no bytes (an empty file)");
        return std::nullopt;
    }
    if (size >= 8 && std::memcmp(p, kPng, 8) == 0) {
        h.format = "PNG";
        // The first chunk is the 13-byte header chunk: width, height, then the pixel format.
        if (size < 24 || bigEndian(p + 8, 4) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0) {
            refuse(why, "a PNG without its IHDR header");
            return std::nullopt;
        }
        // The width sits at 16, after the signature (8), the chunk length (4) and the chunk type
        // (4). Clamping to the largest int keeps a huge unsigned value from turning negative in
        // the cast; it is then refused as too large.
        h.width = static_cast<int>(std::min<uint32_t>(bigEndian(p + 16, 4), 0x7FFFFFFF));
        h.height = static_cast<int>(std::min<uint32_t>(bigEndian(p + 20, 4), 0x7FFFFFFF));
    } else if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) {
        h.format = "JPEG";
        if (!jpegSize(p, size, h, why)) return std::nullopt;
    } else if (size >= 10 &&
               (std::memcmp(p, "GIF87a", 6) == 0 || std::memcmp(p, "GIF89a", 6) == 0)) {
        h.format = "GIF";
        if (!gifSize(p, size, h, why)) return std::nullopt;
    } else if (size >= 26 && p[0] == 'B' && p[1] == 'M') {
        h.format = "BMP";
        const int32_t w = static_cast<int32_t>(littleEndian(p + 18, 4));
        const int32_t hh = static_cast<int32_t>(littleEndian(p + 22, 4));  // < 0: rows top down
        h.width = w;
        // A height of -600 means 600 rows. INT32_MIN has no positive counterpart and negating it
        // would overflow, so it becomes INT32_MAX, which the limit below refuses.
        h.height = hh == INT32_MIN ? INT32_MAX : (hh < 0 ? -hh : hh);
    } else {
        refuse(why, "not a PNG, JPEG, GIF or BMP picture");
        return std::nullopt;
    }
    if (h.width <= 0 || h.height <= 0 || h.width > kMaxSide || h.height > kMaxSide) {
        refuse(why, std::string("a ") + h.format + " of " + std::to_string(h.width) + " x " +
                        std::to_string(h.height) + " pixels (at most " + std::to_string(kMaxSide) +
                        " x " + std::to_string(kMaxSide) + " and not empty)");
        return std::nullopt;
    }
    return h;
}

Image* Image::create() { return createWithInit<Image>(); }

Image::~Image() {
    if (surface_) SDL_FreeSurface(surface_);
}

// Takes over `decoded` and frees it whether or not the conversion works. An earlier surface_ is
// replaced only once the new one exists, so a failed init leaves the previous picture in place.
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
    const std::string what = std::to_string(size) + " bytes";
    std::string why;
    // The size test comes first and also keeps the cast to int below in range: the limit is
    // 67108864 bytes.
    if (size > kMaxFileBytes || !readHeader(data, size, &why)) {
        ENG_LOGE("Image: cannot decode %s: %s", what.c_str(),
                 size > kMaxFileBytes ? "larger than any picture of the game" : why.c_str());
        return false;
    }
    // The stream reads `data` in place without copying, so the bytes must stay valid until the
    // decode on the next line is done. The 1 passed there makes IMG_Load_RW close the stream, even
    // on failure.
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    return adopt(rw ? IMG_Load_RW(rw, 1) : nullptr, what);
}

bool Image::initWithImageFile(const std::string& name) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) {
        ENG_LOGE("Image: picture %s not found", name.c_str());
        return false;
    }
    auto bytes = FileUtils::readFileAtMost(path, kMaxFileBytes);
    // Set beforehand for a failed read, since readHeader is then skipped; a refused header
    // overwrites it.
    std::string why = bytes ? "" : "cannot be read, or larger than any picture of the game";
    if (!bytes || !readHeader(bytes->data(), bytes->size(), &why)) {
        ENG_LOGE("Image: cannot decode %s: %s", path.c_str(), why.c_str());
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    return adopt(rw ? IMG_Load_RW(rw, 1) : nullptr, path);
}

// The surface is freed even when conversion fails, so the caller must not touch it after this
// call.
bool Image::initWithSurface(SDL_Surface* surface) { return adopt(surface, "pixels"); }

bool Image::hasAlpha() const {
    if (!surface_) return false;
    const auto* px = static_cast<const uint8_t*>(surface_->pixels);
    for (int y = 0; y < surface_->h; ++y) {
        // Rows are found by pitch, in bytes, because a surface may pad its rows beyond w * 4.
        const auto* row = reinterpret_cast<const uint32_t*>(px + y * surface_->pitch);
        for (int x = 0; x < surface_->w; ++x) {
            // In ARGB8888 the alpha is the top byte of the 32-bit value: 0x80FF0000 >> 24 is 0x80,
            // not opaque, and the scan stops there.
            if ((row[x] >> 24) != 0xFF) return true;
        }
    }
    return false;
}

bool Image::saveToFile(const std::string& path, bool toRGB) const {
    const bool jpeg = endsWithNoCase(path, ".jpg") || endsWithNoCase(path, ".jpeg");
    return saveAs(path, jpeg ? ImageFormat::JPEG : ImageFormat::PNG, toRGB);
}

namespace {

// An SDL stream that appends what is written to a string: the encoders write into memory, and
// the file is then written in one piece.
SDL_RWops* appendingTo(std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    // The stream holds only a pointer, so the string must outlive it.
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    // Only "where am I" is answered: the encoders never go back.
    rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        const auto size =
            static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
        // Every write appends, so the current position and the end are both the string's size.
        if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return size;
        return SDL_SetError("a picture being encoded cannot be sought");
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        // SDL expects the number of objects written, not bytes.
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

}  // namespace

std::optional<std::string> Image::encode(SDL_Surface* pixels, ImageFormat format, bool toRGB,
                                         std::string* why) {
    if (!pixels) {
        refuse(why, "no pixels");
        return std::nullopt;
    }
    const bool jpeg = format == ImageFormat::JPEG;
    SDL_Surface* out = pixels;
    SDL_Surface* rgb = nullptr;
    // RGB24 has no alpha channel. The converted copy belongs to this function, while `pixels`
    // stays the caller's.
    if (toRGB || jpeg) {
        rgb = SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_RGB24, 0);
        if (!rgb) {
            refuse(why, std::string("cannot drop the alpha channel: ") + SDL_GetError());
            return std::nullopt;
        }
        out = rgb;
    }
    std::string bytes;
    SDL_RWops* rw = appendingTo(bytes);
    // Stays -1 when the stream could not be allocated, so that case ends in the same failure
    // branch. The 1 in either call closes the stream, and 90 is the JPEG quality.
    int rc = -1;
    if (rw) rc = jpeg ? IMG_SaveJPG_RW(out, rw, 1, 90) : IMG_SavePNG_RW(out, rw, 1);
    if (rgb) SDL_FreeSurface(rgb);
    if (rc != 0 || bytes.empty()) {
        refuse(why, std::string("cannot encode the picture: ") + IMG_GetError());
        return std::nullopt;
    }
    return bytes;
}

// Works from its arguments alone, which lets ImageWriter::run call it on the worker thread without
// an Image.
bool Image::writeFile(SDL_Surface* pixels, const std::string& path, ImageFormat format,
                      bool toRGB) {
    std::string why;
    const std::optional<std::string> bytes = encode(pixels, format, toRGB, &why);
    if (!bytes) {
        ENG_LOGE("Image: cannot write %s: %s", path.c_str(), why.c_str());
        return false;
    }
    // Written beside the target and renamed: a failed write never leaves half a file, and a
    // reader sees the previous picture or the new one.
    return FileUtils::writeFileAtomically(path, *bytes);
}

bool Image::saveAs(const std::string& path, ImageFormat format, bool toRGB) const {
    if (!surface_) {
        ENG_LOGE("Image: nothing decoded to save as %s", path.c_str());
        return false;
    }
    return writeFile(surface_, path, format, toRGB);
}

Texture2D* Image::createTexture(const std::string& name) const {
    if (!surface_) return nullptr;
    // The texture is made from a duplicate, so surface_ remains this image's own to free or
    // replace.
    SDL_Surface* copy = SDL_DuplicateSurface(surface_);
    return Texture2D::createWithSurface(copy, name);
}

}  // namespace eng
