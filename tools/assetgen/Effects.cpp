// One-shot hit and magic animations. They are drawn additively in the game, so each frame is
// bright colour on transparency, and fading is done by stepping down a colour ramp. Frame 0's
// size is what the weapon hit areas are derived from, so every frame has the same size.
#include "Canvas.h"
#include "Generator.h"
#include "Rng.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace assetgen {

namespace {

using namespace pal;
// Full turns are written as 2 * kPi; the painters measure angles in radians and distances in art
// pixels.
constexpr double kPi = 3.14159265358979323846;

// Brightness 0..4 to a colour of the ramp (0 is nothing).
Rgba glow(const Ramp& r, int level) {
    switch (level) {
        case 1: return r.dark;
        case 2: return r.mid;
        case 3: return r.light;
        case 4: return r.shine;
        // Not reached from paint(), which skips levels up to 0 and writes white itself from level
        // 5 on.
        default: return r.shine;
    }
}

using Painter = std::function<int(double x, double y, double t, int frame)>;

// Every pixel asks the painter for its brightness at time t (0 at the first frame, 1 at the
// last); the result is mapped onto the ramp.
Canvas paint(int w, int h, int frame, int frames, const Ramp& ramp, const Painter& p) {
    Canvas c(w, h);
    // The last frame lands exactly on 1: with 10 frames, frame 9 gives 9 / 9. A single frame stays
    // at 0, which also avoids dividing by zero.
    double t = frames > 1 ? double(frame) / (frames - 1) : 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Sampling at pixel centres keeps shapes symmetric: in a 48 wide picture with its
            // centre at 24, pixels 23 and 24 both lie half a pixel away.
            int level = p(x + 0.5, y + 0.5, t, frame);
            if (level <= 0) continue;
            // Level 5 is a white core above the ramp. Because fading lowers the level, a white
            // spot passes through the ramp colours as it dies.
            if (level >= 5) {
                c.set(x, y, white);
                continue;
            }
            c.set(x, y, glow(ramp, level));
        }
    return c;
}

// Leaves the level alone up to `from`, then scales it down linearly and rounds up, so a level
// above 0 never drops to 0. Level 5 fading from 0.6 is ceil(2.5) = 3 at t = 0.8 and ceil(1.25) = 2
// at t = 1.
int fadeLevel(int level, double t, double from) {
    if (t <= from) return level;
    // The last frame keeps a dim trace, so no frame of an animation is blank.
    double k = std::max(0.25, 1.0 - (t - from) / (1.0 - from));
    return int(std::ceil(level * k));
}

// Seeds a fresh generator from the three numbers instead of drawing from a running one. Painters
// are called pixel by pixel, so spark k must get the same position on each call; passing the frame
// as an argument is what makes a position change over time.
double hashUnit(int a, int b, int salt) {
    Rng r(uint64_t(a) * 1000003u + uint64_t(b) * 7919u + uint64_t(salt));
    return r.unit();
}

// Sweeping crescent slash(es).
Painter slash(int count) {
    // The picture is 48 by 48, so the centre is fixed at 24. Where two crescents overlap, the
    // brighter level wins.
    return [count](double x, double y, double t, int) {
        int best = 0;
        for (int k = 0; k < count; ++k) {
            double cx = 24, cy = 24;
            double dx = x - cx, dy = y - cy;
            double ang = std::atan2(dy, dx);
            // The second crescent is the first one turned by a quarter circle and, through
            // `radius`, drawn 3 pixels further in.
            double rot = k == 0 ? 0.0 : kPi / 2;
            // atan2 returns -pi..pi; the added full turn keeps the argument of fmod positive, so
            // `a` can be compared directly with `head`.
            double a = std::fmod(ang + rot + 2 * kPi, 2 * kPi);  // 0..2pi
            double r = std::sqrt(dx * dx + dy * dy);
            // The head runs from 0.6 to 5.6 radians. It stays below a full turn (about 6.28), so
            // the sweep needs no wrap-around; raising the speed past that would cut the crescent
            // off at angle 0.
            double head = 0.6 + t * 5.0;                         // how far the sweep has gone
            if (a > head || a < head - 2.2) continue;
            double age = (head - a) / 2.2;                       // 0 at the head, 1 at the tail
            // Half the thickness shrinks from 5 pixels at the head to 0.5 at the tail, which gives
            // the crescent its taper.
            double radius = 17 - 3 * k, thick = (1 - age) * 4.5 + 0.5;
            if (std::fabs(r - radius) > thick) continue;
            int level = age < 0.15 ? 5 : age < 0.4 ? 4 : age < 0.7 ? 3 : 2;
            best = std::max(best, fadeLevel(level, t, 0.6));
        }
        return best;
    };
}

// Upward thrust: a bright streak that shoots up and leaves sparks.
Painter thrust(bool whirl) {
    return [whirl](double x, double y, double t, int frame) {
        double cx = 20, w = 40, h = 60;
        // The tip moves from y = 42 to y = -30, beyond the upper border. The streak is 44 long, so
        // its lower end is still in view at y = 14 in the last frame.
        double top = h * 0.7 - t * 1.2 * h;  // the tip rises
        double fromBottom = h - y;
        (void)w;
        if (whirl) {
            // a rising spiral of wind
            double phase = y * 0.35 + frame * 1.2;
            // The swing grows with height, from 6 pixels at the bottom to nearly 17 at the top, so
            // the spiral opens like a funnel. The frame in the phase makes it turn.
            double sx = cx + std::sin(phase) * (6 + fromBottom * 0.18);
            double d = std::fabs(x - sx);
            if (y < top || d > 2.5) return 0;
            int level = d < 1 ? 4 : 3;
            return fadeLevel(level, t, 0.5);
        }
        // Half the width is 2.5 at the tip and 4.7 at the lower end, 44 pixels below.
        double width = 2.5 + (y - top) * 0.05;
        double d = std::fabs(x - cx);
        if (y >= top && y <= top + 44 && d < width) {
            int level = d < 1 ? 5 : d < 2 ? 4 : 3;
            return fadeLevel(level, t, 0.5);
        }
        // sparks
        for (int k = 0; k < 10; ++k) {
            // The frame is not part of the hash, so the ten sparks keep their pattern and rise
            // together with the tip, 10 to 50 pixels below it.
            double sx = cx + (hashUnit(k, 1, 3) - 0.5) * 30, sy = top + 10 + hashUnit(k, 2, 3) * 40;
            if (std::fabs(x - sx) < 1 && std::fabs(y - sy) < 1 && t > 0.2) return fadeLevel(3, t, 0.4);
        }
        return 0;
    };
}

// Ball of fire (or shadow) that grows and breaks into a ring.
Painter burst(int salt) {
    return [salt](double x, double y, double t, int) {
        double cx = 25, cy = 25, dx = x - cx, dy = y - cy;
        double r = std::sqrt(dx * dx + dy * dy), ang = std::atan2(dy, dx);
        double radius = 6 + t * 18;
        // Whole multiples of the angle keep the outline closed where atan2 jumps from pi to -pi.
        // The salt turns the seven-lobed wave, so bursts with different salts differ in shape.
        double wobble = 2.5 * std::sin(ang * 7 + salt) + 1.5 * std::sin(ang * 3 - t * 6);
        double edge = radius + wobble;
        if (r > edge) return 0;
        // -1 means no hole yet. From t = 0.4 the hole grows to 0.9 of the radius, 21.6 of 24 at
        // the end; where the wobble pulls the edge inside that, the ring has a gap.
        double hole = t < 0.4 ? -1 : (t - 0.4) / 0.6 * radius * 0.9;
        if (r < hole) return 0;
        // 0 at the inner rim and 1 at the outer edge. The lower bound of 1 keeps the division
        // valid where the ring is thinner than a pixel.
        double k = (r - hole) / std::max(1.0, edge - hole);
        int level = t < 0.2 ? 5 : k < 0.3 ? 4 : k < 0.7 ? 3 : 2;
        if (t < 0.4 && r < radius * 0.45) level = 5;
        return fadeLevel(level, t, 0.55);
    };
}

// Column of lightning (zigzag) or holy light.
Painter column(bool holy) {
    return [holy](double x, double y, double t, int frame) {
        double cx = 20;
        if (holy) {
            // Half the width swells from 4 to 12 at about t = 0.38 and is back at 4 from about t =
            // 0.77.
            double width = 4 + 8 * std::sin(std::min(1.0, t * 1.3) * kPi);
            double d = std::fabs(x - cx);
            if (d > width) {
                for (int k = 0; k < 12; ++k) {
                    // The halved frame number moves a mote sideways every second frame, while its
                    // starting height stays fixed.
                    double sx = cx + (hashUnit(k, frame / 2, 8) - 0.5) * 36;
                    // Motes rise 60 pixels over the animation and re-enter at the bottom. With a
                    // hash of 0.5, a mote is at y = 5 at t = 0.5 and, after wrapping, at y = 45 at
                    // t = 1.
                    double sy = 70 - std::fmod(hashUnit(k, 3, 8) * 70 + t * 60, 70);
                    if (std::fabs(x - sx) + std::fabs(y - sy) < 1.5) return 4;
                }
                return 0;
            }
            int level = d < width * 0.3 ? 5 : d < width * 0.6 ? 4 : 3;
            return fadeLevel(level, t, 0.6);
        }
        // the bolt strikes from above in the first frames, then flickers
        double reach = std::min(1.0, 0.3 + t * 3.0) * 70;
        if (y > reach) return 0;
        double seg = std::floor(y / 8);
        // The bolt bends every 8 pixels. The end offset of one segment uses the same hash as the
        // start of the next, so the pieces join; frame % 3 cycles through three shapes for the
        // flicker.
        double off = (hashUnit(int(seg), frame % 3, 4) - 0.5) * 14;
        double next = (hashUnit(int(seg) + 1, frame % 3, 4) - 0.5) * 14;
        double f = (y - seg * 8) / 8;
        double bx = cx + off + (next - off) * f;
        double d = std::fabs(x - bx);
        int level = d < 1 ? 5 : d < 2 ? 4 : d < 3.5 ? 2 : 0;
        // Glow where the bolt meets the ground, from t = 0.3 on. Its half width shrinks with time,
        // for instance 12 * 0.5 + 3 = 9 at t = 0.5, and it never dims the bolt itself.
        if (y > 58 && std::fabs(x - cx) < (t > 0.3 ? 12 * (1 - t) + 3 : 0) && y < 70) level = std::max(level, 3);
        return fadeLevel(level, t, 0.5);
    };
}

// Shards flying out from the centre.
Painter shards(int count, int salt) {
    return [count, salt](double x, double y, double t, int) {
        double cx = 25, cy = 25;
        int best = 0;
        for (int k = 0; k < count; ++k) {
            // Shards are spread evenly with a shift of up to 0.3 radians. Ten shards are about
            // 0.63 apart, so they keep their order.
            double a = 2 * kPi * k / count + hashUnit(k, salt, 9) * 0.3;
            double dist = 3 + t * 18 + hashUnit(k, salt, 10) * 4;
            double len = 6 - t * 3;
            double ux = std::cos(a), uy = std::sin(a);
            double px = x - cx, py = y - cy;
            // Turns the pixel into the shard's own axes: distance along its flight direction and
            // distance to the side of it.
            double along = px * ux + py * uy, across = std::fabs(-px * uy + py * ux);
            if (along < dist - len || along > dist + 2) continue;
            // Half the width is 2.2 at the rear end and falls to 0 at the point, 2 pixels ahead of
            // `dist`.
            double width = (dist + 2 - along) / (len + 2) * 2.2;
            if (across > width) continue;
            int level = along > dist ? 5 : across < 0.8 ? 4 : 3;
            best = std::max(best, fadeLevel(level, t, 0.5));
        }
        double r = std::hypot(x - cx, y - cy);
        // Flash at the centre: its radius is 8 at the start and 8 * (1 - 0.5) = 4 at t = 0.25, and
        // it is gone from t = 0.35.
        if (t < 0.35 && r < 8 * (1 - t * 2)) best = std::max(best, 5);
        return best;
    };
}

// A wide wave rushing upward across the whole width.
Painter wave(bool fire) {
    return [fire](double x, double y, double t, int frame) {
        double w = 80, h = 40;
        // The crest climbs from y = 34 to y = 8, and the bend holds its two ends back by up to 10
        // pixels, so the middle leads.
        double crest = h - 6 - t * 26;
        double bend = 10 * std::pow((x - w / 2) / (w / 2), 2);
        double d = y - (crest + bend);
        if (fire) {
            double flick = 3 * std::sin(x * 0.7 + frame * 2.1) + 2 * std::sin(x * 1.9 - frame);
            // The flicker moves only the upper border, between 0.5 and 5.5 pixels above the crest;
            // the lower one stays 9 below it.
            if (d < -3 - flick * 0.5 || d > 9) return 0;
            int level = d < 0 ? 4 : d < 3 ? 5 : d < 6 ? 3 : 2;
            return fadeLevel(level, t, 0.5);
        }
        if (d < -1.5 || d > 6) return 0;
        int level = d < 0.5 ? 5 : d < 2 ? 4 : d < 4 ? 3 : 2;
        return fadeLevel(level, t, 0.55);
    };
}

// Beam for a 20 by 80 picture that rises from the bottom to full height by t = 0.4. Motes are
// tested before the beam width, so they show both over the beam and beside it, and they do not
// fade.
Painter lightPillar() {
    return [](double x, double y, double t, int frame) {
        double cx = 10;
        double grow = std::min(1.0, t * 2.5);
        double top = 80 - grow * 80;
        if (y < top) return 0;
        // Half the width grows from about 4.5 to 8; from t = 0.7 the last factor narrows it to
        // about 4.9.
        double width = 3 + 5 * std::sin(std::min(1.0, t * 1.2) * kPi * 0.5 + 0.3) * (1 - std::max(0.0, t - 0.7) * 2);
        double d = std::fabs(x - cx);
        for (int k = 0; k < 8; ++k) {
            double sx = cx + (hashUnit(k, 0, 12) - 0.5) * 18;
            double sy = 80 - std::fmod(hashUnit(k, 1, 12) * 80 + frame * 7, 80);
            if (std::fabs(x - sx) + std::fabs(y - sy) < 1.2) return 5;
        }
        if (d > width) return 0;
        return fadeLevel(d < width * 0.35 ? 5 : d < width * 0.7 ? 4 : 3, t, 0.7);
    };
}

// Nine small crosses drifting upward in a 20 by 40 picture. Each one runs through four arm
// lengths, offset by its number so that they twinkle out of step, and wraps to the bottom when it
// leaves the top.
Painter sparkles() {
    return [](double x, double y, double t, int frame) {
        for (int k = 0; k < 9; ++k) {
            double sx = 3 + hashUnit(k, 0, 14) * 14;
            double sy = 38 - std::fmod(hashUnit(k, 1, 14) * 38 + t * 30, 38);
            int phase = (frame + k) % 4;
            double size = phase == 0 ? 0.6 : phase == 1 ? 1.6 : phase == 2 ? 2.6 : 1.2;
            double dx = std::fabs(x - sx), dy = std::fabs(y - sy);
            if ((dx < 0.6 && dy < size) || (dy < 0.6 && dx < size)) return dx + dy < 1 ? 5 : 4;
        }
        return 0;
    };
}

// Circle for a 40 by 40 picture that opens to full size by about t = 0.3 and dims from t = 0.75.
// The tests run from the rings inward to the star, and the first hit decides the pixel. Runes and
// star turn the same way at different speeds, 0.25 and 0.15 radians per frame.
Painter magicCircle() {
    return [](double x, double y, double t, int frame) {
        double cx = 20, cy = 20, dx = x - cx, dy = y - cy;
        double r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx) + frame * 0.25;
        double scale = std::min(1.0, 0.35 + t * 2.2);
        double fade = t > 0.75 ? std::max(0.25, (1 - t) / 0.25) : 1.0;
        auto lvl = [&](int l) { return int(std::ceil(l * fade)); };
        double R = 18 * scale;
        if (std::fabs(r - R) < 0.8) return lvl(5);
        if (std::fabs(r - R * 0.8) < 0.6) return lvl(4);
        if (std::fabs(r - R * 0.45) < 0.6) return lvl(3);
        // runes between the two outer rings
        if (r > R * 0.82 && r < R * 0.98) {
            // Divides the circle into eight parts and marks the stretch from 0.3 to 0.5 of each.
            // Adding 16 keeps the value positive, since fmod would keep a negative sign.
            double seg = std::fmod(a * 8 / (2 * kPi) + 16, 1.0);
            if (seg > 0.3 && seg < 0.5) return lvl(4);
        }
        // a six-pointed star inside
        for (int k = 0; k < 2; ++k) {
            for (int e = 0; e < 3; ++e) {
                // `k` picks one of two triangles turned 60 degrees against each other, `e` one of
                // its three sides; each side joins corners 120 degrees apart.
                double a0 = frame * -0.15 + k * kPi / 3 + e * 2 * kPi / 3, a1 = a0 + 2 * kPi / 3;
                double x0 = cx + R * 0.8 * std::cos(a0), y0 = cy + R * 0.8 * std::sin(a0);
                double x1 = cx + R * 0.8 * std::cos(a1), y1 = cy + R * 0.8 * std::sin(a1);
                double lx = x1 - x0, ly = y1 - y0, len = std::hypot(lx, ly);
                double dist = std::fabs((x - x0) * ly - (y - y0) * lx) / len;
                // Position along the side, 0 at one corner and 1 at the other. Without this limit
                // the endless line through both corners would be drawn.
                double u = ((x - x0) * lx + (y - y0) * ly) / (len * len);
                if (u >= 0 && u <= 1 && dist < 0.6) return lvl(3);
            }
        }
        return 0;
    };
}

// One animation. The painters have their centre and extent built in, so `w` and `h` must agree
// with them: slash() expects 48 by 48, burst() and shards() 50 by 50.
struct EffectDef {
    std::string name;
    int frames;
    int w, h;  // art pixels
    Ramp ramp;
    Painter painter;
};

}  // namespace

// Renders each animation into an atlas of its own, with frames numbered from 0 as in light_0.png.
// Painters that use the frame number as well as t turn or flicker by a fixed step per frame, so
// changing a frame count alters their motion, not just its smoothness.
void makeEffects(Context& ctx) {
    const Ramp ice{teal, ltblue, pale, white}, fire = embers, holy{tan, yellow, ltyellow, white};
    const Ramp wind{dkgreen, ltgreen, lime, ltyellow}, shade{dkpurple, purple, ltpurple, magenta};
    const Ramp steel{navy, ltblue, pale, white};
    std::vector<EffectDef> defs = {
        {"Effect_Arm_1", 10, 48, 48, steel, slash(1)},
        {"Effect_Arm_2", 10, 48, 48, {dkred, orange, yellow, ltyellow}, slash(2)},
        {"Effect_Arm_3", 10, 40, 60, steel, thrust(false)},
        {"Effect_Arm_4", 10, 40, 60, wind, thrust(true)},
        {"Effect_Arm_5", 7, 50, 50, fire, burst(1)},
        {"Effect_Arm_6", 7, 50, 50, shade, burst(4)},
        {"Effect_Arm_7", 9, 40, 70, holy, column(false)},
        {"Effect_Arm_8", 9, 40, 70, holy, column(true)},
        {"Effect_Arm_9", 7, 50, 50, ice, shards(10, 1)},
        {"Effect_Arm_10", 7, 50, 50, wind, shards(7, 5)},
        {"Effect_Arm_11", 8, 80, 40, {teal, cyan, pale, white}, wave(false)},
        {"Effect_Arm_12", 8, 80, 40, fire, wave(true)},
        {"light", 10, 20, 80, holy, lightPillar()},
        {"lightSmall", 10, 20, 40, holy, sparkles()},
        {"magicCircle", 11, 40, 40, {dkpurple, ltpurple, cyan, white}, magicCircle()},
    };
    char name[96];
    for (const EffectDef& d : defs) {
        Atlas atlas(d.name + ".plist", d.name + ".png");
        for (int f = 0; f < d.frames; ++f) {
            std::snprintf(name, sizeof name, "%s_%d.png", d.name.c_str(), f);
            atlas.add(name, paint(d.w, d.h, f, d.frames, d.ramp, d.painter).hd(kSpriteScale));
        }
        ctx.atlas(atlas);
    }
}

}  // namespace assetgen
