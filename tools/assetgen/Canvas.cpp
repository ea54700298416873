/*
 * Draws hard-edged shapes into the canvas image and reworks finished drawings. Most shapes end in
 * set, which ignores pixels outside the canvas, so a shape may run over the edge. Outlining and
 * shading look at neighbouring pixels and read them from a copy taken at the start, which keeps
 * the result independent of scan order. Both judge what is already there, so they belong after the
 * shapes.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace assetgen {

void Canvas::rect(int x, int y, int w, int h, Rgba c) { img_.fillRect(x, y, w, h, c); }

// Needs w and h of at least 1: hline and vline swap reversed ends rather than draw nothing, so a
// width of 0 would colour columns x - 1 and x.
void Canvas::frame(int x, int y, int w, int h, Rgba c) {
    hline(x, x + w - 1, y, c);
    hline(x, x + w - 1, y + h - 1, c);
    vline(x, y, y + h - 1, c);
    vline(x + w - 1, y, y + h - 1, c);
}

void Canvas::hline(int x0, int x1, int y, Rgba c) {
    if (x0 > x1) std::swap(x0, x1);
    for (int x = x0; x <= x1; ++x) set(x, y, c);
}

void Canvas::vline(int x, int y0, int y1, Rgba c) {
    if (y0 > y1) std::swap(y0, y1);
    for (int y = y0; y <= y1; ++y) set(x, y, c);
}

// Bresenham's line, with dy kept negative so that one error term serves every direction. Both ends
// are drawn: from (0,0) to (4,2) it sets (0,0), (1,1), (2,1), (3,2) and (4,2).
void Canvas::line(int x0, int y0, int x1, int y1, Rgba c) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        set(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        // Both tests use the error from before the step, so x and y can advance together in a
        // diagonal move.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::ellipse(double cx, double cy, double rx, double ry, Rgba c) {
    if (rx <= 0 || ry <= 0) return;
    int x0 = int(std::floor(cx - rx)), x1 = int(std::ceil(cx + rx));
    int y0 = int(std::floor(cy - ry)), y1 = int(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Measures from the pixel centre. With cx 2 and rx 2, columns 0 to 3 give -0.75,
            // -0.25, 0.25 and 0.75, a symmetric width of four pixels.
            double nx = (x + 0.5 - cx) / rx, ny = (y + 0.5 - cy) / ry;
            if (nx * nx + ny * ny <= 1.0) set(x, y, c);
        }
    }
}

void Canvas::ring(double cx, double cy, double rx, double ry, double t, Rgba c) {
    int x0 = int(std::floor(cx - rx)), x1 = int(std::ceil(cx + rx));
    int y0 = int(std::floor(cy - ry)), y1 = int(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            double nx = (x + 0.5 - cx) / rx, ny = (y + 0.5 - cy) / ry;
            double d = nx * nx + ny * ny;
            double ix = rx - t, iy = ry - t;
            bool in = d <= 1.0;
            bool inner = false;
            // Once the thickness reaches either radius there is no hole left, and the ring becomes
            // a filled ellipse.
            if (ix > 0 && iy > 0) {
                double mx = (x + 0.5 - cx) / ix, my = (y + 0.5 - cy) / iy;
                inner = mx * mx + my * my < 1.0;
            }
            if (in && !inner) set(x, y, c);
        }
    }
}

// Fills row by row with the even-odd rule: crossings are sorted and the spans between pairs are
// filled, so an area the outline covers twice stays empty.
void Canvas::polygon(const std::vector<Pt>& pts, Rgba c) {
    if (pts.size() < 3) return;
    double ymin = pts[0].y, ymax = pts[0].y;
    for (const Pt& p : pts) {
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    for (int y = int(std::floor(ymin)); y <= int(std::ceil(ymax)); ++y) {
        double sy = y + 0.5;
        std::vector<double> xs;
        for (size_t i = 0; i < pts.size(); ++i) {
            const Pt& a = pts[i];
            const Pt& b = pts[(i + 1) % pts.size()];
            // The half-open test counts a vertex shared by two edges in a way that keeps the
            // number of crossings even. Horizontal edges fail it, so the division below cannot be
            // by zero.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(xs.begin(), xs.end());
        // A pixel is filled when its centre lies in the span: crossings at 1.2 and 4.6 fill
        // columns 1 to 4.
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = int(std::ceil(xs[i] - 0.5)); x + 0.5 <= xs[i + 1]; ++x) set(x, y, c);
    }
}

void Canvas::roundRect(int x, int y, int w, int h, int r, Rgba c) {
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            // Distance into the corner zone, or 0 outside it. For w 10 and r 3, columns 0 and 9
            // give 3 and columns 2 and 7 give 1. The limit is then 9 + 1 = 10, which drops (3,3),
            // (3,2) and (2,3) and keeps (3,1), so each corner loses three pixels.
            int dx = i < r ? r - i : i >= w - r ? i - (w - r - 1) : 0;
            int dy = j < r ? r - j : j >= h - r ? j - (h - r - 1) : 0;
            if (dx && dy && dx * dx + dy * dy > r * r + r / 2) continue;
            set(x + i, y + j, c);
        }
    }
}

void Canvas::dither(int x, int y, int w, int h, Rgba c, int phase) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (((i + j + phase) & 1) == 0) set(i, j, c);
}

void Canvas::fillWhere(const std::function<bool(int, int)>& inside, Rgba c) {
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x)
            if (inside(x, y)) set(x, y, c);
}

void Canvas::outline(Rgba c, bool diagonals) {
    // Without the copy, fresh border pixels would count as solid and the outline would spread
    // right and down.
    Image src = img_;
    auto solid = [&](int x, int y) { return src.inside(x, y) && src.at(x, y).a != 0; };
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width(); ++x) {
            if (solid(x, y)) continue;
            bool edge = solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1);
            if (diagonals)
                edge = edge || solid(x - 1, y - 1) || solid(x + 1, y - 1) || solid(x - 1, y + 1) ||
                       solid(x + 1, y + 1);
            if (edge) img_.at(x, y) = c;
        }
    }
}

void Canvas::shade(Rgba base, Rgba light, Rgba dark) {
    Image src = img_;
    auto is = [&](int x, int y) { return src.inside(x, y) && src.at(x, y) == base; };
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width(); ++x) {
            if (!is(x, y)) continue;
            // The dark edge is tested first, so a strip one pixel high turns dark, not light.
            if (!is(x + 1, y + 1) && !is(x, y + 1))
                img_.at(x, y) = dark;
            else if (!is(x - 1, y - 1) && !is(x, y - 1))
                img_.at(x, y) = light;
        }
    }
}

void Canvas::recolor(Rgba from, Rgba to) {
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x)
            if (img_.at(x, y) == from) img_.at(x, y) = to;
}

void Canvas::mirrorLeftToRight() {
    // With an odd width the middle column stays as it is: width 5 copies column 0 to 4 and 1 to 3.
    int w = width();
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < w / 2; ++x) img_.at(w - 1 - x, y) = img_.at(x, y);
}

Canvas Canvas::flippedX() const {
    Canvas out(width(), height());
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) out.img_.at(width() - 1 - x, y) = img_.at(x, y);
    return out;
}

void Canvas::shift(int dx, int dy) {
    // Moving from a saved copy into a fresh image prevents reading pixels that have already been
    // moved.
    Image src = img_;
    img_ = Image(width(), height());
    img_.copy(src, dx, dy);
}

void Canvas::paste(const Canvas& other, int x, int y) { img_.blit(other.img_, x, y); }

}  // namespace assetgen
