#pragma once
// An RGBA picture in memory, with the few operations the generator needs and a PNG encoder
// that picks the smallest fitting colour type (palette, grey + alpha, or RGBA).
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
    uint32_t packed() const { return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | a; }
};

class Image {
public:
    Image() = default;
    Image(int w, int h, Rgba fill = {});

    int width() const { return w_; }
    int height() const { return h_; }
    bool empty() const { return w_ == 0 || h_ == 0; }

    Rgba& at(int x, int y) { return px_[size_t(y) * w_ + x]; }
    const Rgba& at(int x, int y) const { return px_[size_t(y) * w_ + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    const std::vector<Rgba>& pixels() const { return px_; }

    /// Draws `src` with its top-left corner at (x, y), "source over" blending.
    void blit(const Image& src, int x, int y);
    /// Copies `src` at (x, y) replacing pixels (no blending).
    void copy(const Image& src, int x, int y);
    /// Every pixel grown into a `factor` x `factor` block (nearest neighbour).
    Image scaled(int factor) const;
    /// Nearest-neighbour resample to an arbitrary size (contact sheet thumbnails).
    Image resized(int w, int h) const;
    /// Box-filtered downscale by an integer factor (contact sheet pages).
    Image reduced(int factor) const;
    Image cropped(int x, int y, int w, int h) const;
    void fillRect(int x, int y, int w, int h, Rgba c);

    /// Encodes as PNG (zlib level 9, deterministic, no time or text chunks).
    std::string encodePng() const;
    /// Writes the PNG encoding to `path`; false (with a message on stderr) on failure.
    bool savePng(const std::string& path) const;

private:
    int w_ = 0, h_ = 0;
    std::vector<Rgba> px_;
};

/// Writes `data` to `path`, creating parent directories; false with a message on failure.
bool writeFile(const std::string& path, const std::string& data);

}  // namespace assetgen
