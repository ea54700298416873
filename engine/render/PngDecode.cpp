#include "engine/render/PngDecode.h"

#include <SDL.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace eng {
namespace {

struct Reader {
    const unsigned char* data;
    size_t size;
    size_t at;
};

void readBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    if (count > reader->size - reader->at) png_error(png, "truncated");
    std::memcpy(out, reader->data + reader->at, count);
    reader->at += count;
}

// Errors end the read (longjmp back to the decode); warnings are not this reader's to report:
// a picture it gives up on goes to the general decoder, which reports it.
void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onWarning(png_structp, png_const_charp) {}

}  // namespace

SDL_Surface* decodePngToArgb(const void* data, size_t size) {
    if (!data || size < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0)
        return nullptr;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!png) return nullptr;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    Reader reader{static_cast<const unsigned char*>(data), size, 0};
    // Set before the jump point so that a longjmp finds them as they were last written.
    SDL_Surface* volatile surface = nullptr;
    std::vector<png_byte>* volatile row = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        if (surface) SDL_FreeSurface(surface);
        delete row;
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    png_set_read_fn(png, &reader, readBytes);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool palette = colorType == PNG_COLOR_TYPE_PALETTE;
    const bool rgb = colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_RGB_ALPHA;
    // The layouts taken; the rest (grey, 16-bit, interlaced, a colour key on RGB) go the
    // general way.
    if (!(palette || (rgb && depth == 8 && !transparency)) || interlace != PNG_INTERLACE_NONE ||
        width == 0 || height == 0 || width > 0x7fff || height > 0x7fff) {
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    // A palette picture's pixels are looked up in its colours made ARGB once: opaque, but for
    // the one fully transparent entry of a colour key, which keeps its colour.
    Uint32 colours[256];
    if (palette) {
        png_colorp entries = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &entries, &count) == 0 || !entries) {
            png_destroy_read_struct(&png, &info, nullptr);
            return nullptr;
        }
        int key = -1;
        if (transparency) {
            // Taken only as a colour key: one fully transparent entry, the others opaque.
            png_bytep alpha = nullptr;
            int alphas = 0;
            png_get_tRNS(png, info, &alpha, &alphas, nullptr);
            bool keyed = alpha != nullptr;
            for (int i = 0; keyed && i < alphas; ++i) {
                if (alpha[i] == 0) {
                    keyed = key < 0;
                    key = i;
                } else if (alpha[i] != 255) {
                    keyed = false;
                }
            }
            if (!keyed || key < 0) {
                png_destroy_read_struct(&png, &info, nullptr);
                return nullptr;
            }
        }
        for (int i = 0; i < 256; ++i) {
            const png_color c = i < count ? entries[i] : png_color{0, 0, 0};
            colours[i] = (i == key ? 0u : 0xff000000u) | (Uint32{c.red} << 16) |
                         (Uint32{c.green} << 8) | Uint32{c.blue};
        }
        png_set_packing(png);  // 1, 2 and 4-bit indices one to a byte
    }
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    const size_t perPixel = palette ? 1 : colorType == PNG_COLOR_TYPE_RGB ? 3 : 4;
    if (rowBytes != static_cast<size_t>(width) * perPixel) {
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(width), static_cast<int>(height),
                                             32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    row = new std::vector<png_byte>(rowBytes);
    png_bytep in = row->data();
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, in, nullptr);
        auto* out = reinterpret_cast<Uint32*>(static_cast<png_bytep>(surface->pixels) +
                                              static_cast<size_t>(y) * surface->pitch);
        if (palette) {
            for (png_uint_32 x = 0; x < width; ++x) out[x] = colours[in[x]];
        } else if (perPixel == 3) {
            for (png_uint_32 x = 0; x < width; ++x, in += 3)
                out[x] = 0xff000000u | (Uint32{in[0]} << 16) | (Uint32{in[1]} << 8) | in[2];
            in = row->data();
        } else {
            for (png_uint_32 x = 0; x < width; ++x, in += 4)
                out[x] = (Uint32{in[3]} << 24) | (Uint32{in[0]} << 16) | (Uint32{in[1]} << 8) |
                         in[2];
            in = row->data();
        }
    }
    delete row;
    row = nullptr;
    png_destroy_read_struct(&png, &info, nullptr);
    // A picture without alpha converted from its own layout keeps that layout's blend mode:
    // none, drawn as it is.
    SDL_Surface* done = surface;
    if (!(colorType == PNG_COLOR_TYPE_RGB_ALPHA || (palette && transparency)))
        SDL_SetSurfaceBlendMode(done, SDL_BLENDMODE_NONE);
    return done;
}

}  // namespace eng
