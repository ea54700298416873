#pragma once
// PNG pictures decoded by libpng straight into the ARGB8888 surface the texture cache keeps,
// in one pass: the general decoder (SDL_image) makes a surface in the file's own layout (an
// 8-bit palette one for most of the game's pictures) that then has to be converted, a second
// surface and a second pass over every pixel.
//
// It takes the layouts the game ships: palette pictures of 1 to 8 bits (with or without a
// transparency table) and 8-bit RGB and RGBA without one. The surface it gives is the one the
// general decoder and the conversion give, pixel for pixel and in its blend mode. Anything else
// (another layout, a damaged file, a file that is not a PNG) gives null and is left to the
// general decoder, which also names what is wrong with it.
#include <cstddef>

struct SDL_Surface;

namespace eng {

/// The ARGB8888 surface of the PNG in `data`, or null when this reader does not take it.
/// Safe on any thread.
SDL_Surface* decodePngToArgb(const void* data, size_t size);

}  // namespace eng
