/*
 * Pixel operations on RGBA pictures and a PNG encoder on top of zlib. Drawing clips to the target,
 * and scaling repeats or picks whole pixels, except for reduced(), which averages. encodePng()
 * chooses the smallest suitable pixel format, packs the rows, filters them, compresses the result
 * and wraps it in chunks; savePng() hands those bytes to writeFile(). All arithmetic is on
 * integers, so the pixels do not depend on float rounding.
 */
#include "Image.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unordered_map>

namespace assetgen {

// Widening before the multiplication keeps the pixel count from overflowing int.
Image::Image(int w, int h, Rgba fill) : w_(w), h_(h), px_(size_t(w) * size_t(h), fill) {}

void Image::blit(const Image& src, int x, int y) {
    for (int sy = 0; sy < src.h_; ++sy) {
        for (int sx = 0; sx < src.w_; ++sx) {
            int dx = x + sx, dy = y + sy;
            if (!inside(dx, dy)) continue;
            const Rgba s = src.at(sx, sy);
            if (s.a == 0) continue;
            Rgba& d = at(dx, dy);
            // An opaque source or an empty target needs no mixing. Past this point both alphas are
            // above 0, so `oa` cannot be 0 in the division below.
            if (s.a == 255 || d.a == 0) {
                d = s;
                continue;
            }
            // Integer "over" so that results never depend on float rounding.
            int sa = s.a, da = d.a * (255 - sa) / 255;
            // Half-transparent white (128) over opaque black gives da = 127, oa = 255 and a grey
            // of (255 * 128 + 127) / 255 = 128.
            int oa = sa + da;
            auto mix = [&](int sc, int dc) { return uint8_t((sc * sa + dc * da + oa / 2) / oa); };
            d = {mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), uint8_t(oa)};
        }
    }
}

// Overwrites the target including its alpha, so transparent source pixels erase what was there,
// unlike in blit().
void Image::copy(const Image& src, int x, int y) {
    for (int sy = 0; sy < src.h_; ++sy)
        for (int sx = 0; sx < src.w_; ++sx)
            if (inside(x + sx, y + sy)) at(x + sx, y + sy) = src.at(sx, sy);
}

// Integer division maps each block of factor by factor pixels to one source pixel, which keeps
// pixel art sharp.
Image Image::scaled(int factor) const {
    Image out(w_ * factor, h_ * factor);
    for (int y = 0; y < out.h_; ++y)
        for (int x = 0; x < out.w_; ++x) out.at(x, y) = at(x / factor, y / factor);
    return out;
}

Image Image::resized(int w, int h) const {
    Image out(w, h);
    if (empty()) return out;
    // Picks the source pixel by rounding down: widening 4 columns to 6 reads columns 0, 0, 1, 2,
    // 2, 3.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.at(x, y) = at(x * w_ / w, y * h_ / h);
    return out;
}

// Averages blocks with the colour weighted by alpha, so transparent pixels do not darken edges.
// One opaque red pixel among three empty ones stays full red with alpha 255 / 4 = 63. Columns and
// rows that do not fill a block are dropped.
Image Image::reduced(int factor) const {
    Image out(w_ / factor, h_ / factor);
    int n = factor * factor;
    for (int y = 0; y < out.h_; ++y) {
        for (int x = 0; x < out.w_; ++x) {
            int r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < factor; ++j) {
                for (int i = 0; i < factor; ++i) {
                    const Rgba& p = at(x * factor + i, y * factor + j);
                    r += p.r * p.a;
                    g += p.g * p.a;
                    b += p.b * p.a;
                    a += p.a;
                }
            }
            // A fully transparent block keeps the new picture's pixel; dividing by its alpha sum
            // would be a division by zero.
            if (a == 0) continue;
            out.at(x, y) = {uint8_t(r / a), uint8_t(g / a), uint8_t(b / a), uint8_t(a / n)};
        }
    }
    return out;
}

// The rectangle may reach outside the picture; those pixels keep the fill of a new Image.
Image Image::cropped(int x, int y, int w, int h) const {
    Image out(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (inside(x + i, y + j)) out.at(i, j) = at(x + i, y + j);
    return out;
}

void Image::fillRect(int x, int y, int w, int h, Rgba c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (inside(i, j)) at(i, j) = c;
}

namespace {

// PNG numbers are stored with the highest byte first.
void putU32(std::string& s, uint32_t v) {
    s.push_back(char(v >> 24));
    s.push_back(char(v >> 16));
    s.push_back(char(v >> 8));
    s.push_back(char(v));
}

// The length counts the data alone, while the checksum covers the type and the data.
void chunk(std::string& png, const char* type, const std::string& data) {
    putU32(png, uint32_t(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    putU32(png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// Ties must resolve in the order left, above, upper left, because a decoder repeats the same
// choice to restore the byte.
int paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Chooses per row the filter with the smallest sum of absolute filtered bytes, the usual
// heuristic for true-colour pictures.
std::string filterRows(const std::vector<std::string>& rows, int bpp, bool adaptive) {
    std::string out;
    // The first row is predicted from a row of zeros, and the rows must all have the same length.
    std::string zero(rows.empty() ? 0 : rows[0].size(), '\0');
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::string& cur = rows[r];
        const std::string& up = r ? rows[r - 1] : zero;
        int bestType = 0;
        std::string best = cur;
        if (adaptive) {
            long bestScore = -1;
            for (int t = 0; t < 5; ++t) {
                std::string f(cur.size(), '\0');
                long score = 0;
                for (size_t i = 0; i < cur.size(); ++i) {
                    int x = uint8_t(cur[i]);
                    // Predictions use the unfiltered bytes, which a decoder has already restored
                    // by the time it needs them.
                    int a = i >= size_t(bpp) ? uint8_t(cur[i - bpp]) : 0;
                    int b = uint8_t(up[i]);
                    int c = i >= size_t(bpp) ? uint8_t(up[i - bpp]) : 0;
                    int pred = t == 0 ? 0 : t == 1 ? a : t == 2 ? b : t == 3 ? (a + b) / 2 : paeth(a, b, c);
                    uint8_t v = uint8_t(x - pred);
                    f[i] = char(v);
                    // Reads the byte as a signed difference, so 255 counts as 1, not as 255.
                    score += v < 128 ? v : 256 - v;
                }
                if (bestScore < 0 || score < bestScore) {
                    bestScore = score;
                    bestType = t;
                    best = std::move(f);
                }
            }
        }
        out.push_back(char(bestType));
        out += best;
    }
    return out;
}

std::string deflate(const std::string& raw, int strategy) {
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, 15, 9, strategy);
    // deflateBound() gives room for the worst case, so one call with Z_FINISH can complete the
    // stream.
    std::string out(deflateBound(&zs, uLong(raw.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    zs.avail_in = uInt(raw.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    // This is zlib's function, found through its z_stream argument; the helper of the same name
    // hides it from ordinary lookup.
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

}  // namespace

std::string Image::encodePng() const {
    // Fully transparent pixels carry no colour; folding them together keeps palettes small.
    std::vector<Rgba> px = px_;
    for (Rgba& p : px)
        if (p.a == 0) p = {};

    bool opaque = std::all_of(px.begin(), px.end(), [](const Rgba& p) { return p.a == 255; });
    bool grey = std::all_of(px.begin(), px.end(), [](const Rgba& p) { return p.r == p.g && p.g == p.b; });

    // Palette in order of first appearance, translucent entries first so tRNS stays short.
    std::vector<Rgba> palette;
    std::unordered_map<uint32_t, int> index;
    for (const Rgba& p : px) {
        if (index.count(p.packed())) continue;
        if (palette.size() == 256) {
            // An empty palette is the sign for "more than 256 colours" that usePalette checks
            // below.
            palette.clear();
            break;
        }
        index[p.packed()] = int(palette.size());
        palette.push_back(p);
    }
    // Opaque grey with more than 16 shades takes one byte per pixel either way, so plain grey
    // saves the palette chunk.
    bool usePalette = !palette.empty() && !(grey && opaque && palette.size() > 16);
    if (usePalette) {
        std::stable_partition(palette.begin(), palette.end(), [](const Rgba& p) { return p.a != 255; });
        // Partitioning moved the entries, so the old positions are stale and the lookup must be
        // rebuilt before any row is packed.
        index.clear();
        for (size_t i = 0; i < palette.size(); ++i) index[palette[i].packed()] = int(i);
    }

    int colourType, bitDepth = 8, bpp;
    std::vector<std::string> rows(static_cast<size_t>(h_));
    if (usePalette) {
        colourType = 3;
        // The smallest depth that holds all indices: 5 colours need 4 bits, two pixels to a byte.
        bitDepth = palette.size() <= 2 ? 1 : palette.size() <= 4 ? 2 : palette.size() <= 16 ? 4 : 8;
        bpp = 1;
        int perByte = 8 / bitDepth;
        for (int y = 0; y < h_; ++y) {
            std::string row(size_t((w_ + perByte - 1) / perByte), '\0');
            for (int x = 0; x < w_; ++x) {
                int v = index[px[size_t(y) * w_ + x].packed()];
                // The leftmost pixel takes the highest bits: at 2 bits per pixel, x = 1 is shifted
                // by 8 - 2 * 2 = 4.
                int shift = 8 - bitDepth * (x % perByte + 1);
                row[size_t(x / perByte)] = char(uint8_t(row[size_t(x / perByte)]) | (v << shift));
            }
            rows[size_t(y)] = std::move(row);
        }
    } else {
        colourType = grey ? (opaque ? 0 : 4) : (opaque ? 2 : 6);
        bpp = colourType == 0 ? 1 : colourType == 4 ? 2 : colourType == 2 ? 3 : 4;
        for (int y = 0; y < h_; ++y) {
            std::string row;
            row.reserve(size_t(w_ * bpp));
            for (int x = 0; x < w_; ++x) {
                const Rgba& p = px[size_t(y) * w_ + x];
                if (grey) {
                    row.push_back(char(p.r));
                } else {
                    row.push_back(char(p.r));
                    row.push_back(char(p.g));
                    row.push_back(char(p.b));
                }
                if (!opaque) row.push_back(char(p.a));
            }
            rows[size_t(y)] = std::move(row);
        }
    }

    // Palette indices are labels, not brightness, so differences between neighbours say little and
    // those rows stay unfiltered.
    std::string raw = filterRows(rows, bpp, !usePalette);
    std::string idat = deflate(raw, Z_DEFAULT_STRATEGY);
    // Which strategy packs better depends on the picture, so both are tried and the shorter result
    // is kept.
    std::string alt = deflate(raw, Z_FILTERED);
    if (alt.size() < idat.size()) idat = std::move(alt);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    putU32(ihdr, uint32_t(w_));
    putU32(ihdr, uint32_t(h_));
    ihdr += char(bitDepth);
    ihdr += char(colourType);
    // Compression, filter and interlace method, each 0.
    ihdr += std::string(3, '\0');
    chunk(png, "IHDR", ihdr);
    if (usePalette) {
        std::string plte, trns;
        for (const Rgba& p : palette) {
            plte += char(p.r);
            plte += char(p.g);
            plte += char(p.b);
            // Works because translucent entries come first: the n-th alpha belongs to the n-th
            // colour, and entries past the end of tRNS count as opaque.
            if (p.a != 255) trns += char(p.a);
        }
        chunk(png, "PLTE", plte);
        if (!trns.empty()) chunk(png, "tRNS", trns);
    }
    chunk(png, "IDAT", idat);
    chunk(png, "IEND", "");
    return png;
}

// Creates missing parent folders and replaces an existing file. An error while creating folders is
// not reported by itself; it shows when the file cannot be opened.
bool writeFile(const std::string& path, const std::string& data) {
    std::error_code ec;
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "asset-gen: cannot write %s\n", path.c_str());
        return false;
    }
    out.write(data.data(), std::streamsize(data.size()));
    return bool(out);
}

bool Image::savePng(const std::string& path) const { return writeFile(path, encodePng()); }

}  // namespace assetgen
