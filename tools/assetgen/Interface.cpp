// Interface pictures: panels, buttons, icons, meters, hearts, tabs, the splash screens and
// the banners. Panels and buttons are drawn one art pixel per design unit; lettering is set
// at full HD resolution on top, so Japanese text stays legible.
#include "Canvas.h"
#include "Generator.h"
#include "Rng.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace assetgen {

namespace {

using namespace pal;

Canvas panel(int w, int h, const Ramp& fill, Rgba border) {
    Canvas c(w, h);
    c.roundRect(0, 0, w, h, 5, ink);
    c.roundRect(1, 1, w - 2, h - 2, 4, border);
    c.roundRect(3, 3, w - 6, h - 6, 3, fill.dark);
    c.roundRect(4, 4, w - 8, h - 8, 2, fill.mid);
    c.hline(6, w - 7, 4, fill.light);
    // Rows h - 8 to h - 6 lie inside the face, whose last row is h - 5, so the shadow does not
    // touch the frame. At h = 70 that is rows 62 to 64, with the face ending at row 65.
    c.dither(4, h - 8, w - 8, 3, fill.dark);
    // Corner studs of 2 x 2. The right ones start at w - 6 and end at w - 5, leaving four columns
    // free just as on the left. The first element has to be spelled std::pair, because the type of
    // the list is deduced from it and the bare braces after it have no type of their own.
    for (auto [x, y] : {std::pair{4, 4}, {w - 6, 4}, {4, h - 6}, {w - 6, h - 6}}) {
        c.rect(x, y, 2, 2, yellow);
        c.set(x, y, ltyellow);
    }
    return c;
}

// The raised look comes from the difference in height between the dark and the mid rectangle. At
// 110 x 40 the dark one fills rows 1 to 38 and the mid one rows 1 to 36, so rows 37 and 38 remain
// as a dark lower lip. The light rectangle then covers the upper half of the face, rows 2 to 19.
Canvas button(int w, int h, const Ramp& r, int radius = 4) {
    Canvas c(w, h);
    c.roundRect(0, 0, w, h, radius, ink);
    c.roundRect(1, 1, w - 2, h - 2, radius - 1, r.dark);
    c.roundRect(1, 1, w - 2, h - 4, radius - 1, r.mid);
    // The gloss is inset one unit further than the face and takes a smaller radius to match; max
    // keeps that radius at 1 or more when a caller passes a small one.
    c.roundRect(2, 2, w - 4, (h - 4) / 2, std::max(1, radius - 2), r.light);
    // The highlight stays clear of the rounded corners by radius + 1 units at both ends: with w =
    // 110 and radius 4 it runs from 5 to 104.
    c.hline(radius + 1, w - radius - 2, 2, r.shine);
    c.set(3, 3, r.shine);
    return c;
}

// Lettering in HD pixels centred at (cx, cy) of an HD picture.
void letter(Context& ctx, Image& hd, const std::string& text, int px, int cx, int cy, const TextStyle& st,
            Face face = Face::Latin, int maxWidth = 0) {
    // maxWidth 0 means no limit. A line that is too wide is squeezed in width alone, so its height
    // and vertical centring stay as they were, and the sampling is nearest neighbour. The text is
    // blended over the picture rather than copied, so the background shows around the glyphs.
    // Coordinates and sizes are HD pixels, so call this on the result of Canvas::hd, not with
    // design units.
    Image t = ctx.fonts.renderLine(text, px, st, face);
    if (maxWidth > 0 && t.width() > maxWidth) t = t.resized(maxWidth, t.height());
    hd.blit(t, cx - t.width() / 2, cy - t.height() / 2);
}

// Returned by value, so callers adjust their own copy: the splash raises outlinePx to 5 and the
// START lettering to 4, while the banner keeps 3.
TextStyle gold() {
    TextStyle s;
    s.top = ltyellow;
    s.bottom = orange;
    s.outline = ink;
    s.outlinePx = 3;
    return s;
}

// Sets nothing but the outline width; the colours are whatever TextStyle starts with, so changing
// those defaults changes this lettering too.
TextStyle whiteText(int outline = 2) {
    TextStyle s;
    s.outlinePx = outline;
    return s;
}

// ---- icons (one art pixel per design unit) ----

Canvas coin(int size) {
    // The yellow discs sit half a unit up and left of the tan ones, which leaves a thicker rim at
    // the lower right, as if lit from the upper left. For size 18 the radii are 8, 7, 4 and 3
    // around (9, 9). The innermost radius is m - 6, so the size has to be above 12.
    Canvas c(size, size);
    double m = size / 2.0;
    c.ellipse(m, m, m - 1, m - 1, tan);
    c.ellipse(m - 0.5, m - 0.5, m - 2, m - 2, yellow);
    c.ellipse(m, m, m - 5, m - 5, tan);
    c.ellipse(m - 0.5, m - 0.5, m - 6, m - 6, yellow);
    c.set(int(m) - 3, int(m) - 4, ltyellow);
    c.set(int(m) - 4, int(m) - 3, ltyellow);
    // Outlining comes after the shapes so that it follows the finished silhouette; the outer
    // radius m - 1 leaves one free unit at the edge for it. The other icons that use outline keep
    // the same order.
    c.outline(ink);
    return c;
}

Canvas jewel() {
    Canvas c(32, 32);
    // The facets are stacked over a full body shape: lighter crown, darker pavilion, a light
    // middle facet and a pale glint. The navy line at row 12 is drawn last of these, since it
    // covers the seam where crown and pavilion meet.
    c.polygon({{9, 4}, {23, 4}, {30, 12}, {16, 29}, {2, 12}}, blue);
    c.polygon({{9, 4}, {23, 4}, {26, 12}, {6, 12}}, ltblue);
    c.polygon({{6, 12}, {26, 12}, {16, 29}}, blue);
    c.polygon({{12, 12}, {20, 12}, {16, 29}}, ltblue);
    c.polygon({{12, 4}, {16, 4}, {14, 12}, {10, 12}}, pale);
    c.line(2, 12, 30, 12, navy);
    c.set(11, 6, white);
    c.set(12, 7, white);
    c.set(26, 3, white);
    c.set(25, 2, pale), c.set(27, 2, pale), c.set(26, 1, pale);
    c.outline(ink);
    return c;
}

Canvas heart(int w, int h, bool full, Rgba col = ltred, Rgba shine = pink) {
    Canvas c(w, h);
    // Two round lobes and a triangle make the shape, and inset shrinks all three together. For 18
    // x 16, r is 4.5: at inset 0.5 the lobes have radius 4 around x 5 and x 13, and the triangle
    // ends in a point at y 14.5.
    double r = w / 4.0;
    auto shape = [&](Canvas& k, Rgba fill, double inset) {
        k.ellipse(r + 0.5, r + 1, r - inset, r - inset, fill);
        k.ellipse(w - r - 0.5, r + 1, r - inset, r - inset, fill);
        k.polygon({{0.5 + inset, r + 1.5}, {w - 0.5 - inset, r + 1.5}, {w / 2.0, h - 1.0 - inset}}, fill);
    };
    if (full) {
        shape(c, col, 0.5);
        c.ellipse(r, r, r / 2.5, r / 3, shine);
        c.set(int(r) - 1, int(r) - 1, white);
    } else {
        // The empty heart is the full one in grey with a smaller copy in night on top, leaving a
        // rim about 1.5 units wide. Both states use inset 0.5 for the outer shape, so swapping
        // Icon_Heart_0 and Icon_Heart_1 does not shift the silhouette. col and shine have no
        // effect here.
        shape(c, grey1, 0.5);
        shape(c, night, 2.0);
    }
    c.outline(ink);
    return c;
}

Canvas star(int size, Rgba fill, Rgba shine) {
    Canvas c(size, size);
    std::vector<Pt> pts;
    double m = size / 2.0;
    for (int k = 0; k < 10; ++k) {
        // Ten corners 36 degrees apart, alternating between the full radius and 0.42 of it.
        // Starting at -90 degrees puts the first tip at the top, since y grows downwards. For size
        // 18 the radii are 8 and 3.36. The lower tips reach just 0.81 of the radius below the
        // centre, and the half unit added to y evens that out a little.
        double a = -M_PI / 2 + k * M_PI / 5, r = (k % 2 ? 0.42 : 1.0) * (m - 1);
        pts.push_back({m + r * std::cos(a), m + 0.5 + r * std::sin(a)});
    }
    c.polygon(pts, fill);
    c.set(int(m) - 1, int(m) - 2, shine);
    c.outline(ink);
    return c;
}

Canvas skull() {
    Canvas c(18, 18);
    c.ellipse(9, 7.5, 7, 6.5, grey4);
    c.rect(5, 11, 8, 4, grey4);
    c.rect(5, 7, 3, 3, ink);
    c.rect(10, 7, 3, 3, ink);
    c.set(8, 11, ink), c.set(9, 11, ink);
    // Darker gaps in the last two rows of the jaw, which spans columns 5 to 12 and rows 11 to 14,
    // divide it into teeth.
    for (int x : {6, 8, 10, 12}) c.vline(x, 13, 14, grey2);
    c.set(6, 3, white);
    c.outline(ink);
    return c;
}

Canvas arrowDown() {
    Canvas c(32, 40);
    // The body is symmetric about x 16; the lighter and darker polygons laid over its left and
    // right parts give it a lit side. Its tip at y 38 leaves room for the outline on the 40-unit
    // canvas.
    c.polygon({{10, 1}, {22, 1}, {22, 19}, {30, 19}, {16, 38}, {2, 19}, {10, 19}}, yellow);
    c.polygon({{12, 3}, {16, 3}, {16, 21}, {8, 21}}, ltyellow);
    c.polygon({{16, 22}, {27, 21}, {16, 35}}, orange);
    c.outline(ink);
    return c;
}

Canvas pauseButton() {
    Canvas c(36, 36);
    // There is no outline call here: the ink disc of radius 17 under a blue one of 15.5 forms the
    // dark edge. The two bars start at x 11 and end at x 25, equally far from both sides of the
    // 36-unit canvas.
    c.ellipse(18, 18, 17, 17, ink);
    c.ellipse(18, 18, 15.5, 15.5, blue);
    c.ellipse(18, 16, 13, 12, ltblue);
    c.rect(11, 10, 5, 16, white);
    c.rect(20, 10, 5, 16, white);
    c.rect(11, 25, 5, 1, grey3);
    c.rect(20, 25, 5, 1, grey3);
    return c;
}

Canvas bird() {
    Canvas c(32, 32);
    c.ellipse(16, 16, 15, 15, ink);
    c.ellipse(16, 16, 13.5, 13.5, ltblue);
    c.ellipse(16, 17, 6, 4.5, white);
    c.ellipse(21, 12, 3.5, 3.5, white);
    c.polygon({{24, 11}, {28, 12}, {24, 13}}, yellow);
    c.polygon({{10, 16}, {5, 10}, {15, 14}}, white);
    c.polygon({{11, 19}, {6, 21}, {12, 21}}, white);
    c.set(22, 11, ink);
    return c;
}

Canvas speaker(bool on) {
    Canvas c(40, 40);
    c.rect(7, 15, 7, 10, grey4);
    c.polygon({{13, 15}, {22, 7}, {22, 33}, {13, 25}}, grey4);
    c.rect(8, 16, 2, 8, white);
    if (on) {
        c.ring(22, 20, 7, 7, 2, ltgreen);
        c.ring(22, 20, 12, 12, 2, ltgreen);
        // The sound waves are drawn as full rings around the cone, and this clears everything left
        // of column 25 to leave their right-hand arcs. It wipes out the speaker as well, so the
        // same three shapes must be drawn again afterwards.
        c.fillWhere([](int x, int) { return x < 25; }, clear);
        c.rect(7, 15, 7, 10, grey4);
        c.polygon({{13, 15}, {22, 7}, {22, 33}, {13, 25}}, grey4);
        c.rect(8, 16, 2, 8, white);
    } else {
        // Each stroke of the cross is two lines one column apart, which makes it two pixels wide.
        c.line(26, 14, 35, 26, ltred);
        c.line(27, 14, 36, 26, ltred);
        c.line(35, 14, 26, 26, ltred);
        c.line(36, 14, 27, 26, ltred);
    }
    c.outline(ink);
    return c;
}

Canvas trophy() {
    Canvas c(40, 40);
    c.polygon({{9, 5}, {31, 5}, {28, 20}, {20, 25}, {12, 20}}, yellow);
    // The handles are full rings that overlap the cup. They share its yellow, so no seam shows
    // where they join: the left ring reaches x 13, while the cup's edge at that height is near x
    // 10.
    c.ring(8, 11, 5, 5, 2, yellow);
    c.ring(32, 11, 5, 5, 2, yellow);
    c.fillWhere([](int x, int y) { return (x > 9 && x < 31 && y < 4) || (y > 18 && (x < 8 || x > 32)); }, clear);
    c.rect(18, 24, 4, 6, tan);
    c.rect(12, 30, 16, 5, brown);
    c.rect(14, 31, 12, 2, tan);
    c.vline(13, 7, 15, ltyellow);
    c.rect(18, 9, 4, 5, orange);
    c.outline(ink);
    return c;
}

Canvas badge() {
    Canvas c(40, 40);
    std::vector<Pt> pts;
    for (int k = 0; k < 24; ++k) {
        // Corners every 15 degrees alternate between radius 19 and 16, giving twelve points round
        // the rim.
        double a = k * M_PI / 12, r = k % 2 ? 16 : 19;
        pts.push_back({20 + r * std::cos(a), 20 + r * std::sin(a)});
    }
    c.polygon(pts, ltred);
    c.ellipse(20, 20, 13, 13, red);
    Canvas s = star(18, yellow, ltyellow);
    // The middle of star(18) is at (9, 9), so pasting it at (11, 11) puts it on the badge's centre
    // (20, 20).
    c.paste(s, 11, 11);
    c.outline(ink);
    return c;
}

Canvas gear() {
    Canvas c(40, 40);
    std::vector<Pt> pts;
    for (int k = 0; k < 32; ++k) {
        // k / 2 takes the corners in pairs: 0 and 1 lie at radius 18, 2 and 3 at 13, and so on.
        // That gives eight teeth with flat tops instead of points. The shift by M_PI / 32 turns
        // the wheel by half a step, about 5.6 degrees.
        double a = k * M_PI / 16, r = (k / 2) % 2 ? 13 : 18;
        pts.push_back({20 + r * std::cos(a + M_PI / 32), 20 + r * std::sin(a + M_PI / 32)});
    }
    c.polygon(pts, grey3);
    c.ellipse(20, 20, 10, 10, grey4);
    c.ellipse(20, 20, 5, 5, clear);
    c.ellipse(20, 20, 5, 5, Rgba{});
    // Column x has its middle at x + 0.5, so x - 19.5 is the distance from the centre line at 20.
    // The test clears pixels closer than 5 units: (15, 19) gives 20.5 and goes, (14, 19) gives
    // 30.5 and stays. The hole has to exist before the outline is drawn.
    c.fillWhere([](int x, int y) { return (x - 19.5) * (x - 19.5) + (y - 19.5) * (y - 19.5) < 25; }, clear);
    c.outline(ink);
    return c;
}

Canvas stateGold() {
    Canvas c(20, 20);
    // coin(16) at (0, 4) exactly fills the lower left of the 20-unit canvas, and the upward arrow
    // is laid over its right side.
    c.paste(coin(16), 0, 4);
    c.polygon({{15, 0}, {20, 6}, {17, 6}, {17, 11}, {13, 11}, {13, 6}, {10, 6}}, ltgreen);
    c.outline(ink);
    return c;
}

// A flat magic circle for the gacha screen (sprite scale, two units per art pixel).
Canvas bigMagicCircle() {
    Canvas c(75, 75);
    double m = 37.5;
    c.ellipse(m, m, 36, 36, dkpurple);
    c.ring(m, m, 36, 36, 2, ltpurple);
    c.ring(m, m, 31, 31, 1, cyan);
    c.ring(m, m, 18, 18, 1, cyan);
    // Sixteen marks, 22.5 degrees apart, at radius 33.5, which is the middle of the band between
    // the rings at 31 and 36.
    for (int k = 0; k < 16; ++k) {
        double a = k * M_PI / 8;
        int x = int(m + 33.5 * std::cos(a)), y = int(m + 33.5 * std::sin(a));
        c.rect(x - 1, y - 1, 2, 2, k % 2 ? ltyellow : magenta);
    }
    // Each chord joins a point of a hexagon to the one 120 degrees further on. Even e closes one
    // triangle and odd e the other, so the six lines form a six-pointed star just inside the ring
    // of radius 31.
    for (int e = 0; e < 6; ++e) {
        double a0 = -M_PI / 2 + e * M_PI / 3, a1 = a0 + 2 * M_PI / 3;
        c.line(int(m + 30 * std::cos(a0)), int(m + 30 * std::sin(a0)), int(m + 30 * std::cos(a1)),
               int(m + 30 * std::sin(a1)), ltpurple);
    }
    c.ellipse(m, m, 8, 8, purple);
    c.ellipse(m, m, 4, 4, ltpurple);
    c.set(36, 35, white);
    c.outline(ink);
    return c;
}

// Meters: a dark track (frame) and the fill bar drawn over it, both centred on the meter.
Canvas meterFill(int w, int h, const Ramp& r) {
    Canvas c(w, h);
    c.rect(0, 0, w, h, r.mid);
    c.hline(0, w - 1, 0, r.shine);
    // Needs more than three rows: with h = 4 they are shine, light, mid and dark, while with h = 3
    // the light line would cover the one remaining mid row.
    if (h > 3) c.hline(0, w - 1, 1, r.light);
    c.hline(0, w - 1, h - 1, r.dark);
    return c;
}

// The edge is two units on every side, one ink and one grey3. Callers therefore pass the fill size
// plus 4: the 36 x 4 fill gets a 40 x 8 frame, whose dark track is again 36 x 4.
Canvas meterFrame(int w, int h) {
    Canvas c(w, h);
    c.rect(0, 0, w, h, ink);
    c.rect(1, 1, w - 2, h - 2, grey3);
    c.rect(2, 2, w - 4, h - 4, night);
    c.hline(2, w - 3, 2, grey1);
    return c;
}

// Tab icons, 26 x 26 art pixels.
Canvas tabIcon(int index) {
    Canvas c(26, 26);
    switch (index) {
        case 0: {  // stage start: a flag on a hill
            // Centred on the bottom edge, so just the upper half of the ellipse falls on the
            // canvas and reads as a hill.
            c.ellipse(13, 26, 13, 6, ltgreen);
            c.vline(9, 3, 22, grey4);
            c.polygon({{10, 3}, {22, 7}, {10, 12}}, ltred);
            c.set(11, 5, pink);
            break;
        }
        case 1: {  // weapons: crossed swords
            c.line(4, 21, 21, 4, grey4);
            c.line(5, 21, 22, 4, white);
            c.line(21, 21, 4, 4, grey4);
            c.line(20, 21, 3, 4, white);
            c.line(2, 17, 8, 23, yellow);
            c.line(24, 17, 18, 23, yellow);
            break;
        }
        case 2: {  // companions: two heads
            c.ellipse(9, 10, 5, 5, skin);
            c.rect(4, 5, 10, 3, brown);
            c.rect(3, 16, 12, 8, ltblue);
            c.ellipse(18, 12, 5, 5, skin);
            c.rect(13, 6, 10, 3, yellow);
            c.rect(12, 18, 12, 7, ltred);
            c.set(7, 10, ink), c.set(10, 10, ink), c.set(16, 12, ink), c.set(19, 12, ink);
            break;
        }
        case 3: {  // gacha: crystal ball on a stand
            c.ellipse(13, 11, 9, 9, ltpurple);
            c.ellipse(11, 9, 4, 4, pale);
            c.set(9, 7, white);
            c.rect(6, 20, 14, 4, yellow);
            c.rect(8, 18, 10, 2, tan);
            break;
        }
        default: {  // settings: gear
            Canvas g = gear();
            c.paste(Canvas(g).image().empty() ? c : c, 0, 0);
            // Shrinks the 40-unit gear to 26 by picking nearest pixels: column 13 reads 20 and
            // column 25 reads 38, so the source index stays within the gear.
            for (int y = 0; y < 26; ++y)
                for (int x = 0; x < 26; ++x) c.set(x, y, g.get(x * 40 / 26, y * 40 / 26));
            break;
        }
    }
    c.outline(ink);
    return c;
}

// index selects from three tables of six entries without a check, so it must be 0 to 5. The tab
// shape and icon are drawn as art and scaled first; the caption is set afterwards on the HD
// picture.
void makeTab(Context& ctx, int index, bool ja) {
    static const char* en[] = {"STAGE", "ARMS", "FRIEND", "GACHA", "", "SETTING"};
    static const char* jp[] = {"ステージ", "武器", "仲間", "ガチャ", "", "設定"};
    static const Ramp colours[] = {reds, blues, greens, purples, greys, browns};
    const int w = 63, h = 48;
    Canvas c(w, h);
    Ramp r = colours[index];
    c.roundRect(0, 0, w, h, 6, ink);
    c.roundRect(1, 1, w - 2, h - 2, 5, yellow);
    // Starting at row 2 with h - 3 rows, the dark layer reaches row 46, the last row of the yellow
    // one. The yellow rim therefore runs along the top and sides, and the bottom shows a dark lip
    // instead.
    c.roundRect(2, 2, w - 4, h - 3, 4, r.dark);
    c.roundRect(3, 3, w - 6, h - 6, 3, r.mid);
    c.dither(3, 3, w - 6, 14, r.light);
    c.paste(tabIcon(index), (w - 26) / 2, 2);
    Image hd = c.hd(kUiScale);
    TextStyle st = whiteText(2);
    // The caption's height 76 and its font sizes are fixed HD pixels, while the horizontal centre
    // and the width limit follow hd. A different kUiScale would need new values for the fixed
    // ones.
    letter(ctx, hd, ja ? jp[index] : en[index], ja ? 20 : 18, hd.width() / 2, 76, st, ja ? Face::Japanese : Face::Latin,
           hd.width() - 10);
    char name[64];
    std::snprintf(name, sizeof name, ja ? "Icon_Tab_%d_ja.png" : "Icon_Tab_%d.png", index);
    ctx.picture(name, hd);
}

// Night scene behind the title: sky, stars, moon, mountains, the castle and the dragon.
Canvas splashScene() {
    Canvas c(160, 284);
    static const Rgba sky[] = {ink, night, dkpurple, purple, dkred};
    for (int y = 0; y < 284; ++y) {
        int band = std::min(4, y / 40);
        int next = std::min(4, band + 1);
        for (int x = 0; x < 160; ++x) {
            // The last nine rows of each 40-row band are a checkerboard with the next colour,
            // which softens the step. At y 35, odd x keeps sky[0] and even x takes sky[1]. From
            // row 160 on, band and next are both 4, so the sky stays one colour.
            bool mix = (y % 40) > 30 && ((x + y) & 1);
            c.set(x, y, mix ? sky[next] : sky[band]);
        }
    }
    // The seed is a fixed string, so the star field does not depend on the time of the run.
    // Drawing another number anywhere in the loop would move the stars that follow.
    Rng rng(std::string_view("splash-stars"));
    for (int k = 0; k < 70; ++k) {
        int x = rng.range(0, 159), y = rng.range(0, 150);
        // The test for 7 comes first, so 10 of the 70 stars are yellow, star 21 among them; of the
        // others, multiples of 3 are white and the rest grey.
        c.set(x, y, k % 7 == 0 ? ltyellow : k % 3 ? grey3 : white);
    }
    c.ellipse(30, 82, 11, 11, ltyellow);
    // A second disc in the sky colour, shifted up and left, cuts the moon to a crescent. sky[2]
    // belongs to the band that begins at row 80, so moving the moon to another height calls for
    // another index.
    c.ellipse(25, 79, 10, 10, sky[2]);
    // mountains
    c.polygon({{0, 200}, {30, 150}, {55, 185}, {85, 140}, {120, 190}, {145, 160}, {160, 175}, {160, 284}, {0, 284}}, dkpurple);
    c.polygon({{0, 215}, {40, 180}, {70, 205}, {110, 175}, {160, 210}, {160, 284}, {0, 284}}, night);
    // castle on the hill
    c.rect(52, 150, 56, 55, ink);
    for (int x = 52; x < 108; x += 6) c.rect(x, 146, 3, 4, ink);
    c.rect(44, 128, 14, 77, ink);
    c.rect(102, 128, 14, 77, ink);
    c.rect(72, 112, 16, 40, ink);
    c.polygon({{42, 128}, {51, 110}, {60, 128}}, dkred);
    c.polygon({{100, 128}, {109, 110}, {118, 128}}, dkred);
    c.polygon({{70, 112}, {80, 88}, {90, 112}}, dkred);
    for (auto [x, y] : {std::pair{49, 140}, {107, 140}, {78, 124}, {62, 170}, {94, 170}, {78, 160}}) {
        c.rect(x, y, 2, 4, yellow);
        c.set(x, y, ltyellow);
    }
    c.ellipse(80, 286, 100, 70, dkgreen);
    c.dither(0, 240, 160, 44, green, 1);
    // Covers most of the grass texture again. At row 240 this ellipse is about 23 units wide on
    // either side of the middle, and near the bottom about 87, so the dither survives in the two
    // upper outer areas.
    c.ellipse(80, 300, 90, 62, dkgreen);
    return c;
}

void makeSplash(Context& ctx, bool ja) {
    Canvas c = splashScene();
    // the dragon over the castle, the hero and his companion below
    Canvas dragon = enemyArt(20, 6);
    // The figures are pasted before scaling, so they share the pixel size of the scene.
    // enemyArt(20, 6) is the boss of the last area, on a 50 x 50 canvas. The lettering has to wait
    // until hd exists, or it would be enlarged as well.
    c.paste(dragon, 98, 60);
    c.paste(heroArt(0, 3, 1), 62, 226);
    c.paste(companionArt(1, 3, 0), 80, 232);
    Image hd = c.hd(kSpriteScale);
    TextStyle title = gold();
    title.outlinePx = 5;
    if (ja) {
        letter(ctx, hd, "エンバーヴェイル", 76, 320, 150, title, Face::Japanese, 600);
        letter(ctx, hd, "Embervale", 40, 320, 236, whiteText(3));
        letter(ctx, hd, "ドラゴンにさらわれた姫を救え！", 30, 320, 1040, whiteText(3), Face::Japanese, 600);
    } else {
        letter(ctx, hd, "Embervale", 104, 320, 160, title, Face::Latin, 600);
        letter(ctx, hd, "Save the Princess from the Dragon!", 30, 320, 1040, whiteText(3), Face::Latin, 600);
    }
    ctx.picture(ja ? "Splash_ja.png" : "Splash_en.png", hd);
}

void makeBanner(Context& ctx, bool ja) {
    const int w = 320, h = 50;
    Canvas c(w, h);
    c.rect(0, 0, w, h, ink);
    c.rect(0, 2, w, h - 2, night);
    c.hline(0, w - 1, 1, yellow);
    c.dither(0, 2, w, 12, dkpurple);
    // Specks every 16 units step down through rows 40, 41 and 42 and start again: x 4, 20 and 36
    // give one of each, and x 52 is back at 40.
    for (int x = 4; x < w; x += 16) c.set(x, 40 + (x / 16) % 3, grey1);
    Canvas hero = heroArt(0, 2, 0);
    Canvas princess = princessArt(1, 0);
    Image hd = c.hd(kUiScale);
    // The figures are scaled by a fixed 2 and placed in HD pixels, independent of the background's
    // kUiScale. The lettering follows, so it lies over them if they overlap.
    hd.blit(hero.hd(2), 8, 14);
    hd.blit(princess.hd(2), 590, 14);
    TextStyle title = gold();
    if (ja) {
        letter(ctx, hd, "エンバーヴェイル", 34, 320, 34, title, Face::Japanese, 500);
        letter(ctx, hd, "ドラゴンから姫を救え！", 22, 320, 74, whiteText(2), Face::Japanese, 500);
    } else {
        letter(ctx, hd, "Embervale", 40, 320, 36, title, Face::Latin, 500);
        letter(ctx, hd, "Rescue the Princess from the Dragon!", 20, 320, 76, whiteText(2), Face::Latin, 500);
    }
    // The name without a language suffix is the Japanese banner here, whereas for the tabs the
    // plain name is the English one.
    ctx.picture(ja ? "Banner.png" : "Banner_En.png", hd);
}

}  // namespace

void makeInterface(Context& ctx) {
    // Shared path for pictures that are finished as art: scale by kUiScale and hand over. Pictures
    // with lettering, and the magic circle with its sprite scale, call ctx.picture themselves.
    auto ui = [&](const std::string& name, const Canvas& c) { ctx.picture(name, c.hd(kUiScale)); };
    const Ramp navyPanel{ink, navy, blue, ltblue};
    const Ramp darkPanel{ink, night, grey1, grey2};

    // panels and boxes
    ui("Box_PlayerState.png", panel(320, 70, navyPanel, grey4));
    ui("Box_GamePlayerState.png", panel(320, 40, darkPanel, grey3));
    ui("Box_PauseBox.png", panel(280, 240, navyPanel, yellow));
    ui("AlertView.png", panel(280, 200, navyPanel, grey4));
    {
        Canvas box = panel(300, 400, navyPanel, yellow);
        // The title strip spans x 8 to 291, so the studs in the panel's upper corners, at x 4 and
        // x 294, stay visible beside it.
        box.roundRect(8, 6, 284, 30, 4, dkred);
        box.hline(10, 289, 7, ltred);
        box.hline(12, 287, 172, grey1);
        ui("Box_ResultBox.png", box);
    }
    ui("Box_Discription.png", panel(300, 76, darkPanel, grey4));
    ui("Box_InputBox.png", panel(280, 160, navyPanel, grey4));
    {
        Canvas slot(64, 64);
        slot.roundRect(0, 0, 64, 64, 6, ink);
        slot.roundRect(1, 1, 62, 62, 5, tan);
        slot.roundRect(3, 3, 58, 58, 4, night);
        slot.dither(4, 4, 56, 56, dkpurple);
        slot.hline(6, 57, 3, grey1);
        ui("Box_IconBox.png", slot);
        Canvas small(32, 32);
        small.roundRect(0, 0, 32, 32, 4, ink);
        small.roundRect(1, 1, 30, 30, 3, tan);
        small.roundRect(3, 3, 26, 26, 2, night);
        ui("Box_IconBox_Small.png", small);
    }
    {
        Canvas title = button(280, 50, reds, 6);
        // The two yellow rules mirror each other: four rows are free above the first and four
        // below the second, with six columns at either end.
        title.rect(6, 4, 268, 1, yellow);
        title.rect(6, 45, 268, 1, yellow);
        ui("Box_GachaTitleBox.png", title);
    }
    {
        Canvas edit(40, 30);
        edit.roundRect(0, 0, 40, 30, 4, grey3);
        edit.roundRect(1, 1, 38, 28, 3, ink);
        edit.roundRect(2, 2, 36, 26, 2, night);
        edit.hline(3, 36, 2, grey1);
        ui("Box_EditBox.png", edit);
    }

    // buttons
    ui("AlertViewBtn.png", button(110, 40, blues));
    ui("Box_TweetBtn.png", button(200, 44, teals));
    ui("Box_Game_Back.png", button(160, 36, greens));
    ui("Box_Price.png", button(100, 48, teals));
    ui("Box_MessageBtn.png", button(300, 60, {ink, navy, blue, ltblue}, 6));
    {
        Canvas g = button(240, 80, purples, 8);
        for (auto [x, y] : {std::pair{14, 18}, {222, 20}, {20, 58}, {214, 56}}) {
            // star(9) has its middle pixel at (4, 4), so subtracting 4 makes the listed pairs the
            // star centres.
            Canvas s = star(9, ltyellow, white);
            g.paste(s, x - 4, y - 4);
        }
        ui("Box_GachaBtn.png", g);
    }
    ui("Box_GachaBtnHalf.png", button(140, 50, purples));
    ui("Box_Gacha_Back.png", button(140, 50, greys));
    ui("Box_Gacha_Back_Single.png", button(200, 50, greys));
    ui("Box_SendBtn.png", button(160, 50, greens));
    ui("Box_CloseBtn.png", button(160, 50, greys));
    {
        Canvas start = button(196, 88, embers, 8);
        start.roundRect(4, 4, 188, 80, 6, Rgba{});
        start.roundRect(4, 4, 188, 80, 6, ltred);
        start.roundRect(6, 6, 184, 76, 5, red);
        start.roundRect(6, 6, 184, 38, 5, ltred);
        start.hline(12, 183, 7, pink);
        // a darker band behind the five hearts (x 58 to 138 from the left, 0.45 of the height)
        start.roundRect(44, 39, 108, 19, 3, dkred);
        start.hline(46, 149, 39, ink);
        ui("Box_Start.png", start);
    }
    {
        // Lettering alone, on a picture that starts out fully transparent. It is made directly in
        // HD pixels, so kUiScale plays no part, and (120, 28) is its middle.
        Image hd(240, 56);
        TextStyle st = gold();
        st.outlinePx = 4;
        letter(ctx, hd, "START", 44, 120, 28, st);
        ctx.picture("Icon_Start.png", hd);
    }

    // icons
    ui("Icon_Gold.png", coin(18));
    ui("Icon_Jewel.png", jewel());
    ui("Icon_Monster.png", skull());
    ui("Icon_Heart_0.png", heart(18, 16, false));
    ui("Icon_Heart_1.png", heart(18, 16, true));
    ui("Icon_Heart.png", heart(24, 22, true, magenta, pink));
    ui("Icon_Star.png", star(16, yellow, ltyellow));
    ui("Icon_State_Gold.png", stateGold());
    ui("Icon_Arrow.png", arrowDown());
    ui("Icon_Menu.png", pauseButton());
    ui("Icon_Twitter.png", bird());
    ui("Icon_Sound_On.png", speaker(true));
    ui("Icon_Sound_Off.png", speaker(false));
    ui("Icon_Gamecenter.png", trophy());
    ui("Icon_Reccomend.png", badge());
    ui("Icon_Other.png", gear());
    ctx.picture("Icon_Magic_Big.png", bigMagicCircle().hd(kSpriteScale));

    // meters: 0 enemies and skill time, 1 hero, 2 menu experience, 3 result experience
    struct MeterDef {
        int w, h;
        Ramp ramp;
    };
    // The position in this table is the number in the file names, so reordering rows changes which
    // meter gets which picture. A new row also needs the loop bound of 4 raised.
    const MeterDef meters[] = {{36, 4, reds}, {120, 8, greens}, {100, 8, teals}, {220, 10, golds}};
    char name[64];
    for (int k = 0; k < 4; ++k) {
        std::snprintf(name, sizeof name, "MeterMax_%d.png", k);
        ui(name, meterFill(meters[k].w, meters[k].h, meters[k].ramp));
        std::snprintf(name, sizeof name, "MeterFrame_%d.png", k);
        ui(name, meterFrame(meters[k].w + 4, meters[k].h + 4));
    }

    // Index 4 is left out, so no picture with that number is produced, although the tables in
    // makeTab hold a slot for it.
    for (int tab : {0, 1, 2, 3, 5}) {
        makeTab(ctx, tab, false);
        makeTab(ctx, tab, true);
    }
    makeSplash(ctx, true);
    makeSplash(ctx, false);
    makeBanner(ctx, true);
    makeBanner(ctx, false);
}

}  // namespace assetgen
