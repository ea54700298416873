#pragma once
// Low-resolution drawing surface for pixel art: shapes are filled pixel by pixel at art
// resolution, outlined and shaded, then enlarged with nearest neighbour to the HD size.
#include "Image.h"
#include "Palette.h"

#include <functional>
#include <vector>

namespace assetgen {

struct Pt {
    double x, y;
};

class Canvas {
public:
    Canvas(int w, int h) : img_(w, h) {}

    int width() const { return img_.width(); }
    int height() const { return img_.height(); }
    Image& image() { return img_; }
    const Image& image() const { return img_; }
    Image hd(int factor) const { return img_.scaled(factor); }

    void set(int x, int y, Rgba c) {
        if (img_.inside(x, y)) img_.at(x, y) = c;
    }
    Rgba get(int x, int y) const { return img_.inside(x, y) ? img_.at(x, y) : Rgba{}; }
    bool filled(int x, int y) const { return get(x, y).a != 0; }

    void rect(int x, int y, int w, int h, Rgba c);
    void frame(int x, int y, int w, int h, Rgba c);  // 1-pixel border
    void hline(int x0, int x1, int y, Rgba c);
    void vline(int x, int y0, int y1, Rgba c);
    void line(int x0, int y0, int x1, int y1, Rgba c);
    /// Pixels whose centre lies in the ellipse (centre may be fractional for even sizes).
    void ellipse(double cx, double cy, double rx, double ry, Rgba c);
    void ring(double cx, double cy, double rx, double ry, double thickness, Rgba c);
    void polygon(const std::vector<Pt>& pts, Rgba c);
    void roundRect(int x, int y, int w, int h, int r, Rgba c);
    /// Checkerboard of c over the rectangle (every other pixel), a classic pixel-art blend.
    void dither(int x, int y, int w, int h, Rgba c, int phase = 0);
    /// Fills every pixel for which `inside(x, y)` holds.
    void fillWhere(const std::function<bool(int, int)>& inside, Rgba c);

    /// Adds a one-pixel border of `c` around everything drawn (4-neighbourhood by default).
    void outline(Rgba c, bool diagonals = false);
    /// Lights pixels of `base` on their upper-left edge and darkens them on the lower-right.
    void shade(Rgba base, Rgba light, Rgba dark);
    /// Replaces every pixel of colour `from`.
    void recolor(Rgba from, Rgba to);
    /// Copies the left half mirrored onto the right half (symmetric figures).
    void mirrorLeftToRight();
    /// The drawing mirrored horizontally.
    Canvas flippedX() const;
    /// Moves all pixels by (dx, dy), dropping what leaves the canvas.
    void shift(int dx, int dy);
    void paste(const Canvas& other, int x, int y);

private:
    Image img_;
};

}  // namespace assetgen
