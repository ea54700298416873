// Monsters of the twenty areas: five field kinds and a boss per area. Each kind keeps its
// silhouette across the game; the area decides its colours, and its "tier" (every five areas)
// adds horns, armour, spikes and crowns, so later stages look more dangerous. A variant number
// changes small features from one area to the next.
#include "Canvas.h"
#include "Generator.h"
#include "Rng.h"

#include <cmath>
#include <cstdio>

namespace assetgen {

namespace {

using namespace pal;

// What distinguishes one area's monsters from another's. The drawing functions paint main parts in
// the mid tones, then hand the same ramp to shade, so a part drawn in a colour outside body and
// accent does not belong to either ramp's shading.
struct AreaStyle {
    Ramp body, accent;
    int tier;     // 0..3
    int variant;  // 0..4
    Rgba eye;
};

// The areas in order: Meadow, Forest, River, Cave, Swamp, Desert, Ruins, Snow, Volcano, Grave,
// Jungle, Canyon, Ice, Storm, Shadow, Crystal, Sky, Dark, Flame, Dragon.
AreaStyle areaStyle(int area) {
    static const Ramp moss{dkgreen, teal, ltgreen, lime};
    static const Ramp swamp{dkteal, teal, ltgreen, lime};
    static const Ramp stone{grey1, grey2, tan, ltyellow};
    static const Ramp snow{teal, ltblue, pale, white};
    static const Ramp jungle{green, ltgreen, lime, ltyellow};
    static const Ramp ice{dkteal, teal, cyan, white};
    static const Ramp storm{navy, blue, ltblue, yellow};
    static const Ramp crystal{purple, magenta, pink, white};
    static const Ramp sky{blue, ltblue, pale, white};
    static const Ramp dark{ink, dkpurple, purple, ltpurple};
    static const Ramp flame{dkred, red, ltred, orange};
    static const Ramp dragon{ink, dkred, red, ltred};
    static const Ramp bodies[20] = {greens, moss,  blues,  greys,   swamp,  golds, stone,   snow,   embers, purples,
                                    jungle, browns, ice,   storm,   shadows, crystal, sky,   dark,   flame,  dragon};
    static const Ramp accents[20] = {browns, browns, greys, browns, purples, browns, teals, blues,  shadows, greys,
                                     reds,   reds,   frost, golds,  purples, teals,  golds, reds,   embers,  golds};
    // Areas past 20 start over, so area 21 looks like area 1. The area must be at least 1, because
    // 0 would give index -1. Area 14 gives i = 13: the storm body, golds as accent, tier 2,
    // variant 3 and ink eyes. Red eyes begin with tier 3, at area 16.
    int i = (area - 1) % 20;
    AreaStyle s{bodies[i], accents[i], i / 5, i % 5, i / 5 >= 3 ? ltred : ink};
    return s;
}

// x0 is the left eye and x1 the right one, and they must differ, because the comparison with x0
// decides the side. Pupils sit in the inner columns: for 6 and 12 the whites cover 6 to 7 and 12
// to 13, with pupils at 7 and 12. When angry, the outer top pixel of both eyes is painted over in
// the dark body tone.
void eyes(Canvas& c, int x0, int x1, int y, const AreaStyle& s, bool angry) {
    for (int x : {x0, x1}) {
        c.rect(x, y, 2, 3, white);
        c.rect(x + (x == x0 ? 1 : 0), y + 1, 1, 2, s.eye == ink ? ink : s.eye);
        if (angry) c.set(x == x0 ? x : x + 1, y, s.body.dark);
    }
}

// Two mirrored triangles that lean outwards, with tips two units beyond spread and one row above
// y. For cx 10, y 4, spread 4 the left horn has its base at (6, 7) and (8, 6) and its tip at (4,
// 3). The casts are needed because an int variable may not narrow to double inside braces.
void hornsTop(Canvas& c, int cx, int y, int spread, Rgba col) {
    c.polygon({{double(cx - spread), double(y + 3)}, {double(cx - spread - 2), double(y - 1)}, {double(cx - spread + 2), double(y + 2)}}, col);
    c.polygon({{double(cx + spread), double(y + 3)}, {double(cx + spread + 2), double(y - 1)}, {double(cx + spread - 2), double(y + 2)}}, col);
}

// Uses rows y to y + 2 and columns cx - 3 to cx + 2. The six columns lie evenly around the line x
// = cx, which is why the points sit at -3, -1, 0 and 2 rather than at equal offsets from cx.
void crown(Canvas& c, int cx, int y) {
    c.rect(cx - 3, y + 1, 6, 2, yellow);
    for (int x : {cx - 3, cx - 1, cx, cx + 2}) c.set(x, y, yellow);
    c.set(cx - 1, y + 1, ltred);
}

// Kind 0: slime.
Canvas slime(const AreaStyle& s, int w) {
    // Apart from cx the coordinates are fixed for a canvas of 20, the value enemy() passes;
    // another w would not scale the slime.
    Canvas c(w, w);
    double cx = w / 2.0;
    c.ellipse(cx, 12, 8, 7, s.body.mid);
    c.rect(3, 14, 14, 4, s.body.mid);
    c.hline(2, 17, 17, s.body.dark);
    c.ellipse(7, 8.5, 2, 1.5, s.body.light);
    c.set(6, 8, s.body.shine);
    // The variant picks one body feature: 1 side drops, 2 a single large eye, 3 spots and 4 a
    // stalk. Variant 0 stays plain.
    if (s.variant == 1) {
        c.ellipse(2.5, 16, 1.5, 1.5, s.body.mid);
        c.ellipse(17.5, 15, 1.5, 2, s.body.mid);
    }
    if (s.variant == 3)
        for (auto [x, y] : {std::pair{5, 13}, {14, 12}, {12, 15}, {7, 16}}) c.set(x, y, s.body.dark);
    if (s.variant == 4) {
        c.vline(10, 2, 5, s.body.dark);
        c.rect(9, 1, 3, 2, s.accent.light);
    }
    // The single eye replaces the call to eyes(), so this variant shows neither the area's eye
    // colour nor the angry look that the others get from tier 2.
    if (s.variant == 2) {
        c.ellipse(10, 11, 3, 3, white);
        c.rect(10, 10, 2, 3, ink);
    } else {
        eyes(c, 6, 12, 10, s, s.tier >= 2);
    }
    c.hline(8, 11, 14, ink);
    if (s.tier >= 1) c.set(8, 15, white), c.set(11, 15, white);
    // Headgear is tested with ==, so a slime wears horns, a helmet or a crown, one at a time. The
    // teeth above use >= and stay from tier 1 on. Bat and goblin keep their horns under the crown
    // instead.
    if (s.tier == 1) hornsTop(c, 10, 4, 4, s.accent.light);
    if (s.tier == 2) {
        c.rect(4, 5, 12, 2, grey3);
        for (int x : {5, 8, 11, 14}) c.set(x, 4, grey4);
    }
    if (s.tier == 3) crown(c, 10, 3);
    c.outline(ink);
    c.shade(s.body.mid, s.body.light, s.body.dark);
    return c;
}

// Kind 1: bat. The wings stay; ears, eyes, claws and tails change with the area.
Canvas flyer(const AreaStyle& s) {
    Canvas c(20, 20);
    Rgba wing = s.accent.mid, wingDark = s.accent.dark;
    // The wings mirror about x 10. Polygon corners are edge coordinates, so x becomes 20 - x, as 7
    // and 13 do; lines and single pixels name columns, so there x becomes 19 - x, as 2 and 17 do
    // below. The same two rules hold for mirrored parts on the 50-unit bosses, with 50 and 49.
    c.polygon({{7, 8}, {2, 3}, {0, 11}, {2, 10}, {3, 13}, {5, 11}, {7, 12}}, wing);
    c.polygon({{13, 8}, {18, 3}, {20, 11}, {18, 10}, {17, 13}, {15, 11}, {13, 12}}, wing);
    c.line(2, 4, 3, 10, wingDark);
    c.line(17, 4, 16, 10, wingDark);
    if (s.variant == 1) c.set(2, 2, white), c.set(17, 2, white);  // wing claws
    if (s.variant == 3) {                                          // spade tail
        c.line(10, 13, 12, 17, s.body.dark);
        c.polygon({{11, 16}, {14, 17}, {12, 19}}, s.body.dark);
    }
    c.ellipse(10, 9.5, 4.5, 4.5, s.body.mid);
    // A larger value gives a longer ear: the tip is at y 2.5 for 2 and at 3.5 for 1. Further down,
    // the comparison with variant 4 counts as 0 or 1 and moves both tips one unit outwards, to x
    // 5.5 and 14.5.
    int ear = s.variant == 1 ? 1 : 2;
    c.polygon({{6.5, 7}, {6.5 - (s.variant == 4), 2.5 - ear + 2}, {9, 6}}, s.body.mid);
    c.polygon({{13.5, 7}, {13.5 + (s.variant == 4), 2.5 - ear + 2}, {11, 6}}, s.body.mid);
    Rgba glow = s.tier >= 3 ? ltred : yellow;
    if (s.variant == 2) {  // three eyes
        c.set(8, 9, glow), c.set(11, 9, glow), c.set(9, 7, glow), c.set(10, 7, glow);
    } else {
        // The comparison adds one row, so variant 0 has eyes two pixels tall and the others one.
        c.rect(8, 9, 1, 1 + (s.variant == 0), glow);
        c.rect(11, 9, 1, 1 + (s.variant == 0), glow);
    }
    c.set(8, 12, white);
    c.set(11, 12, white);
    c.set(8, 14, s.body.dark);
    c.set(11, 14, s.body.dark);
    // Horns start at tier 1 and turn grey at tier 2; tier 3 keeps them and adds the crown on top.
    if (s.tier >= 1) hornsTop(c, 10, 3, 2, s.tier >= 2 ? grey4 : s.accent.light);
    if (s.tier >= 3) crown(c, 10, 1);
    c.outline(ink);
    c.shade(s.body.mid, s.body.light, s.body.dark);
    return c;
}

// Kind 2: goblin with a club.
Canvas goblin(const AreaStyle& s) {
    Canvas c(20, 20);
    c.rect(8, 16, 2, 3, s.body.dark);
    c.rect(11, 16, 2, 3, s.body.dark);
    c.rect(7, 11, 6, 6, s.accent.mid);
    c.hline(7, 12, 14, s.accent.dark);
    c.rect(5, 12, 2, 3, s.body.mid);
    c.rect(13, 12, 2, 3, s.body.mid);
    // club or spear in the right hand (viewer's left)
    if (s.tier >= 2) {
        c.vline(4, 4, 17, brown);
        c.polygon({{4.5, 1}, {3, 5}, {6, 5}}, grey4);
    } else {
        c.rect(3, 7, 3, 5, brown);
        c.vline(4, 12, 16, brown);
        c.set(3, 7, tan);
    }
    c.ellipse(10, 7, 5, 4.5, s.body.mid);
    // ears
    c.polygon({{5.5, 6}, {1.5, 4}, {5.5, 8.5}}, s.body.mid);
    c.polygon({{14.5, 6}, {18.5, 4}, {14.5, 8.5}}, s.body.mid);
    c.rect(7, 6, 2, 2, yellow);
    c.rect(11, 6, 2, 2, yellow);
    c.set(8, 7, ink);
    c.set(11, 7, ink);
    c.rect(9, 8, 2, 1, s.body.dark);
    c.hline(8, 11, 10, ink);
    c.set(8, 10, white);
    c.set(11, 10, white);
    // Variant headgear comes first and tier headgear goes over it. The tier 1 helmet spans columns
    // 6 to 13 in rows 2 and 3, so it hides the cap completely, while of variant 3's tuft the pixel
    // at row 1 still shows above it.
    if (s.variant == 1 || s.variant == 4) c.rect(7, 2, 6, 2, s.accent.light);  // cap
    if (s.variant == 3) c.set(10, 2, s.accent.light), c.set(10, 1, s.accent.light);
    if (s.tier == 1) c.rect(6, 2, 8, 2, grey3);
    if (s.tier >= 2) hornsTop(c, 10, 1, 3, grey4);
    if (s.tier == 3) crown(c, 10, 0);
    c.outline(ink);
    c.shade(s.body.mid, s.body.light, s.body.dark);
    // The call before this one names body colours alone, so the clothes need a second one with the
    // accent ramp.
    c.shade(s.accent.mid, s.accent.light, s.accent.dark);
    return c;
}

// Kind 3: armoured soldier with shield and sword.
Canvas knight(const AreaStyle& s) {
    Canvas c(20, 20);
    // The armour takes the area's body ramp, while shield, belt and crest take the accent ramp;
    // both are shaded at the end.
    Ramp metal = s.body;
    c.rect(7, 15, 2, 4, metal.dark);
    c.rect(11, 15, 2, 4, metal.dark);
    c.rect(6, 9, 8, 7, metal.mid);
    c.hline(6, 13, 12, s.accent.mid);
    // sword (viewer's right)
    c.vline(16, 3, 12, grey4);
    c.hline(15, 17, 12, yellow);
    c.vline(16, 13, 14, brown);
    c.rect(14, 10, 2, 4, metal.mid);
    // helmet
    c.roundRect(6, 2, 8, 7, 2, metal.mid);
    c.hline(7, 12, 5, ink);
    c.set(8, 5, s.tier >= 3 ? ltred : yellow);
    c.set(11, 5, s.tier >= 3 ? ltred : yellow);
    // Variants 0, 2 and 4 have a crest in columns 9 and 10, rows 0 and 1. At tier 3 the crown
    // covers exactly these pixels, so the crest then disappears.
    if (s.variant % 2 == 0) c.rect(9, 0, 2, 2, s.accent.light);  // crest
    if (s.tier >= 2) hornsTop(c, 10, 1, 4, s.accent.light);
    // shield (viewer's left)
    if (s.variant == 3)
        c.ellipse(4.5, 12, 3.5, 4, s.accent.mid);
    else {
        c.rect(1, 8, 7, 6, s.accent.mid);
        c.polygon({{1, 14}, {8, 14}, {4.5, 18}}, s.accent.mid);
    }
    c.vline(4, 9, 15, s.accent.light);
    c.hline(2, 6, 11, s.accent.light);
    if (s.tier == 3) crown(c, 10, 0);
    c.outline(ink);
    c.shade(metal.mid, metal.light, metal.dark);
    c.shade(s.accent.mid, s.accent.light, s.accent.dark);
    return c;
}

// Kind 3: skeleton. White bones; the area colours its helmet, shield, rags and eye glow.
Canvas skeleton(const AreaStyle& s) {
    Canvas c(20, 20);
    Rgba bone = grey4, boneDark = grey3;
    // The eyes glow in the area's light body tone, so they differ by area until tier 3 turns them
    // red.
    Rgba glow = s.tier >= 3 ? ltred : s.body.light;
    // legs and pelvis
    c.vline(8, 14, 18, bone);
    c.vline(11, 14, 18, bone);
    c.hline(6, 8, 18, bone);
    c.hline(11, 13, 18, bone);
    c.hline(7, 12, 13, boneDark);
    // rags in the area colour
    c.rect(7, 12, 6, 3, s.body.mid);
    c.set(7, 15, s.body.mid), c.set(10, 15, s.body.mid), c.set(12, 15, s.body.mid);
    // spine and ribs
    c.vline(10, 7, 12, bone);
    for (int y : {8, 10}) c.hline(7, 12, y, bone);
    c.hline(8, 11, 11, boneDark);
    // arms
    c.line(6, 8, 5, 13, bone);
    c.line(13, 8, 14, 13, bone);
    // weapon in the right hand (viewer's left): a blade or a bone club
    if (s.variant % 2 == 0) {
        c.vline(4, 4, 13, s.tier >= 2 ? grey4 : brown);
        c.hline(3, 5, 12, grey2);
        c.set(4, 3, s.tier >= 2 ? white : tan);
    } else {
        c.vline(4, 7, 14, bone);
        c.rect(3, 5, 3, 3, bone);
    }
    // shield on the other arm
    if (s.variant >= 2) {
        c.rect(14, 10, 5, 5, s.accent.mid);
        c.vline(16, 11, 13, s.accent.light);
    }
    // skull
    c.roundRect(6, 1, 8, 7, 2, bone);
    c.rect(7, 4, 2, 2, ink);
    c.rect(11, 4, 2, 2, ink);
    c.set(7, 4, glow), c.set(12, 4, glow);
    c.set(10, 6, ink);
    for (int x = 7; x <= 12; x += 2) c.set(x, 7, ink);
    if (s.variant == 1 || s.variant == 4) c.rect(6, 0, 8, 2, s.accent.mid);  // helmet
    if (s.tier >= 1) hornsTop(c, 10, 0, 4, s.tier >= 2 ? s.accent.light : grey3);
    if (s.tier == 3) crown(c, 10, -1);
    c.outline(ink);
    // Only the rags use body.mid, so this call concerns them; the bones are painted in fixed greys
    // that do not come from the area's ramp.
    c.shade(s.body.mid, s.body.light, s.body.dark);
    return c;
}

// Bosses: 50 x 50 art pixels. Four kinds take turns along the areas; the last is the dragon
// that took the princess.
Canvas bossDragon(const AreaStyle& s, bool last) {
    // Serves areas 17 and 20, with last set for the second. The flag changes the eyes and horn
    // colour and adds a wider pair of horns and the crown; the body is the same. Parts are painted
    // from back to front: wings, tail, body, limbs, then neck and head.
    Canvas c(50, 50);
    Ramp b = s.body, a = s.accent;
    // wings
    c.polygon({{18, 20}, {3, 6}, {0, 26}, {4, 24}, {5, 30}, {9, 27}, {11, 32}, {17, 28}}, a.mid);
    c.polygon({{32, 20}, {47, 6}, {50, 26}, {46, 24}, {45, 30}, {41, 27}, {39, 32}, {33, 28}}, a.mid);
    c.line(3, 7, 5, 24, a.dark);
    c.line(3, 7, 10, 27, a.dark);
    c.line(46, 7, 44, 24, a.dark);
    c.line(46, 7, 39, 27, a.dark);
    // tail
    c.polygon({{30, 44}, {42, 46}, {47, 42}, {44, 48}, {30, 48}}, b.mid);
    // body and belly
    c.ellipse(25, 33, 12, 12, b.mid);
    c.ellipse(25, 35, 7, 9, a.light);
    // Five belly lines, at rows 29, 32, 35, 38 and 41, drawn over the lighter belly ellipse.
    for (int y = 29; y <= 42; y += 3) c.hline(20, 30, y, a.mid);
    // legs and claws
    c.rect(14, 40, 6, 7, b.mid);
    c.rect(30, 40, 6, 7, b.mid);
    for (int x : {14, 16, 18, 30, 32, 34}) c.set(x, 47, white);
    // arms
    c.ellipse(14, 30, 3, 5, b.mid);
    c.ellipse(36, 30, 3, 5, b.mid);
    // neck and head
    c.rect(21, 14, 8, 8, b.mid);
    c.ellipse(25, 12, 8, 7, b.mid);
    c.ellipse(25, 17, 5, 3.5, b.light);
    c.set(23, 17, ink), c.set(27, 17, ink);
    c.rect(19, 10, 3, 2, last ? ltred : yellow);
    c.rect(28, 10, 3, 2, last ? ltred : yellow);
    c.hline(19, 21, 9, b.dark);
    c.hline(29, 31, 9, b.dark);
    for (int x = 21; x <= 29; x += 2) c.set(x, 20, white);
    hornsTop(c, 25, 3, 6, last ? grey4 : a.light);
    if (last) {
        // The second pair stands three rows higher and three units further out than the first, so
        // both remain visible. The crown is drawn last and lies in front of them.
        hornsTop(c, 25, 0, 9, grey4);
        crown(c, 25, 3);
    }
    c.outline(ink);
    c.shade(b.mid, b.light, b.dark);
    c.shade(a.mid, a.light, a.dark);
    return c;
}

Canvas bossSlimeKing(const AreaStyle& s) {
    Canvas c(50, 50);
    Ramp b = s.body;
    // The ellipse is the dome, and the rectangle below squares off its lower part so that the
    // slime rests on a broad, flat foot.
    c.ellipse(25, 32, 22, 17, b.mid);
    c.rect(4, 36, 42, 10, b.mid);
    c.hline(3, 46, 46, b.dark);
    c.ellipse(15, 22, 5, 3, b.light);
    c.ellipse(13, 21, 2, 1, b.shine);
    c.ellipse(17, 30, 4, 5, white);
    c.ellipse(33, 30, 4, 5, white);
    c.rect(17, 29, 3, 4, ink);
    c.rect(31, 29, 3, 4, ink);
    c.line(13, 24, 20, 26, ink);
    c.line(37, 24, 30, 26, ink);
    c.polygon({{16, 38}, {34, 38}, {30, 43}, {20, 43}}, ink);
    for (int x = 18; x <= 32; x += 3) c.set(x, 38, white);
    // crown and cape of the king
    c.rect(16, 11, 18, 5, yellow);
    for (int x : {16, 21, 25, 29, 33}) c.rect(x, 7, 2, 4, yellow);
    c.rect(24, 12, 2, 2, ltred);
    c.set(19, 13, cyan), c.set(30, 13, cyan);
    // Six small drops along the lower edge, seven units apart from x 6 to x 41, break up the
    // straight dark line at row 46. They come before the outline, so they count as part of the
    // silhouette.
    for (int x = 6; x < 45; x += 7) c.ellipse(x, 47, 2, 1.5, b.mid);
    c.outline(ink);
    c.shade(b.mid, b.light, b.dark);
    return c;
}

Canvas bossGolem(const AreaStyle& s) {
    Canvas c(50, 50);
    Ramp b = s.body;
    c.rect(13, 38, 9, 10, b.dark);
    c.rect(28, 38, 9, 10, b.dark);
    // Torso and arms share the mid tone, and the fists are laid over the arm ends in the light
    // one. The head comes later and overlaps the top of the torso by one row, so no gap opens at
    // the neck. Areas 7 and 9 both use this figure and differ through their ramps.
    c.roundRect(11, 17, 28, 23, 5, b.mid);
    c.roundRect(2, 17, 10, 22, 4, b.mid);
    c.roundRect(38, 17, 10, 22, 4, b.mid);
    c.roundRect(1, 34, 12, 10, 3, b.light);
    c.roundRect(37, 34, 12, 10, 3, b.light);
    c.roundRect(17, 4, 16, 14, 4, b.mid);
    c.rect(20, 9, 3, 3, s.accent.light);
    c.rect(27, 9, 3, 3, s.accent.light);
    c.hline(21, 28, 14, ink);
    // glowing core and cracks
    c.ellipse(25, 27, 4, 4, s.accent.mid);
    c.ellipse(25, 27, 2, 2, s.accent.shine);
    c.line(14, 20, 19, 30, b.dark);
    c.line(36, 21, 31, 33, b.dark);
    c.line(6, 20, 8, 30, b.dark);
    for (int x = 13; x < 38; x += 6) c.set(x, 38, ltgreen);
    if (s.tier >= 2) hornsTop(c, 25, 0, 7, s.accent.light);
    c.outline(ink);
    c.shade(b.mid, b.light, b.dark);
    return c;
}

Canvas bossDemon(const AreaStyle& s) {
    Canvas c(50, 50);
    Ramp b = s.body, a = s.accent;
    // cape
    c.polygon({{12, 16}, {38, 16}, {46, 48}, {4, 48}}, a.dark);
    c.polygon({{14, 18}, {36, 18}, {42, 46}, {8, 46}}, a.mid);
    // body
    c.roundRect(16, 17, 18, 20, 4, b.mid);
    c.rect(18, 36, 5, 11, b.dark);
    c.rect(27, 36, 5, 11, b.dark);
    c.hline(16, 33, 30, yellow);
    c.rect(24, 29, 2, 3, ltred);
    // arms raised with claws
    c.polygon({{16, 20}, {6, 12}, {4, 14}, {14, 26}}, b.mid);
    c.polygon({{34, 20}, {44, 12}, {46, 14}, {36, 26}}, b.mid);
    c.ellipse(5, 11, 3, 3, s.tier >= 2 ? ltred : purple);
    c.ellipse(45, 11, 3, 3, s.tier >= 2 ? ltred : purple);
    c.set(5, 11, white), c.set(45, 11, white);
    // head
    c.ellipse(25, 11, 7, 7, b.mid);
    c.rect(20, 10, 3, 2, yellow);
    c.rect(27, 10, 3, 2, yellow);
    c.line(19, 8, 23, 10, ink);
    c.line(31, 8, 27, 10, ink);
    c.hline(22, 28, 15, ink);
    c.set(23, 16, white), c.set(27, 16, white);
    // The inner grey horns are common to this figure; from tier 1 a wider pair in the accent
    // colour rises three rows above them.
    hornsTop(c, 25, 2, 7, grey4);
    if (s.tier >= 1) hornsTop(c, 25, -1, 10, a.light);
    c.outline(ink);
    c.shade(b.mid, b.light, b.dark);
    c.shade(a.mid, a.light, a.dark);
    return c;
}

// ---- further bosses (50 x 50) ----

Canvas bossTreant(const AreaStyle& s) {
    Canvas c(50, 50);
    // The bark is brown in whatever area the tree stands; just the leaves follow the area's ramp.
    // That is why two shade calls with different ramps close the function.
    Ramp bark = browns, leaf = s.body;
    for (int x : {12, 20, 30, 38}) c.polygon({{double(x) - 4, 48}, {double(x) + 4, 48}, {double(x), 40}}, bark.mid);
    c.rect(16, 16, 18, 30, bark.mid);
    for (int y = 18; y < 46; y += 5) c.line(18, y, 20, y + 3, bark.dark), c.line(30, y + 2, 32, y + 4, bark.dark);
    c.polygon({{17, 22}, {4, 12}, {2, 16}, {15, 28}}, bark.mid);
    c.polygon({{33, 22}, {46, 12}, {48, 16}, {35, 28}}, bark.mid);
    // The foliage is drawn after trunk and branches, so it covers the top of the trunk and the
    // branch tips. The red fruits follow the dither, which could otherwise paint over them.
    c.ellipse(25, 11, 20, 11, leaf.mid);
    c.ellipse(5, 11, 5, 4, leaf.mid);
    c.ellipse(45, 11, 5, 4, leaf.mid);
    c.dither(8, 4, 34, 8, leaf.light);
    for (auto [x, y] : {std::pair{14, 6}, {30, 4}, {38, 12}, {20, 14}}) c.set(x, y, ltred);
    c.rect(19, 24, 4, 3, ink);
    c.rect(28, 24, 4, 3, ink);
    c.rect(20, 25, 2, 1, yellow);
    c.rect(29, 25, 2, 1, yellow);
    c.roundRect(21, 32, 8, 4, 1, ink);
    c.outline(ink);
    c.shade(bark.mid, bark.light, bark.dark);
    c.shade(leaf.mid, leaf.light, leaf.dark);
    return c;
}

// Two animals share the canvas and the finishing steps: worm selects the sand worm of area 6,
// otherwise it is the river serpent of area 3. The sand is painted from golds directly, not
// through the area's style.
Canvas bossSerpent(const AreaStyle& s, bool worm) {
    Canvas c(50, 50);
    Ramp b = s.body;
    if (worm) {
        c.ellipse(25, 47, 24, 5, golds.light);
        c.dither(2, 44, 46, 6, golds.mid);
        // Five rings, 7 rows apart but 12 high, so neighbours overlap and the column has no gaps.
        // They run from y 41 with half-width 13 up to y 13 with 10.6. Later rings cover the tops
        // of earlier ones, and the alternating tones keep them apart.
        for (int k = 0; k < 5; ++k) c.ellipse(25, 41 - k * 7, 13 - k * 0.6, 6, k % 2 ? b.mid : b.light);
        c.ellipse(25, 9, 11, 8, b.mid);
        c.ellipse(25, 10, 7, 5.5, ink);
        for (int k = 0; k < 10; ++k) {
            // 0.628 is close to a tenth of a full turn, so the ten teeth go once round the mouth.
            // Their path of 6 by 4.5 lies inside the black opening of 7 by 5.5, which puts the
            // teeth on its rim.
            double a = k * 0.628;
            c.set(int(25 + 6 * std::cos(a)), int(10 + 4.5 * std::sin(a)), white);
        }
        c.ellipse(25, 10, 3, 2.5, dkred);
    } else {
        c.ellipse(25, 46, 24, 4, pale);
        // The coils are stacked from the bottom up and narrow from 20 to 15 units on either side;
        // the neck then covers the middle of the upper one.
        c.ellipse(25, 41, 20, 7, b.mid);
        c.ellipse(25, 31, 15, 6, b.mid);
        c.hline(12, 38, 41, s.accent.light);
        c.hline(14, 36, 31, s.accent.light);
        c.rect(19, 12, 12, 18, b.mid);
        c.vline(25, 14, 29, s.accent.light);
        c.ellipse(25, 11, 10, 8, b.mid);
        c.polygon({{15, 8}, {6, 2}, {12, 12}}, s.accent.mid);
        c.polygon({{35, 8}, {44, 2}, {38, 12}}, s.accent.mid);
        c.rect(19, 8, 3, 3, yellow);
        c.rect(28, 8, 3, 3, yellow);
        c.set(20, 9, ink), c.set(29, 9, ink);
        c.hline(20, 30, 15, ink);
        c.set(21, 16, white), c.set(29, 16, white);
        c.line(25, 16, 25, 19, ltred);
    }
    c.outline(ink);
    c.shade(b.mid, b.light, b.dark);
    return c;
}

// Troll, frost giant and jungle beast: a hulking figure dressed by the area.
Canvas bossGiant(const AreaStyle& s, int kind) {
    Canvas c(50, 50);
    Ramp b = s.body;
    c.rect(14, 38, 8, 10, b.dark);
    c.rect(28, 38, 8, 10, b.dark);
    c.ellipse(25, 29, 15, 13, b.mid);
    c.ellipse(7, 30, 5, 11, b.mid);
    c.ellipse(43, 30, 5, 11, b.mid);
    c.ellipse(7, 42, 5, 4, b.light);
    c.ellipse(43, 42, 5, 4, b.light);
    c.ellipse(25, 12, 9, 8, b.mid);
    if (kind == 2) c.ellipse(25, 14, 6, 5, b.light);  // the beast's face
    c.rect(20, 10, 3, 2, kind == 1 ? cyan : yellow);
    c.rect(27, 10, 3, 2, kind == 1 ? cyan : yellow);
    c.hline(21, 29, 16, ink);
    if (kind == 0) {  // troll: tusks, loincloth and a club
        c.set(21, 15, white), c.set(29, 15, white);
        c.rect(15, 34, 20, 6, s.accent.mid);
        c.rect(44, 14, 4, 26, brown);
        c.ellipse(46, 12, 4, 5, brown);
    } else if (kind == 1) {  // frost giant: icy beard and crown
        c.polygon({{18, 16}, {32, 16}, {25, 28}}, white);
        // Four spikes, each a triangle three units wide with its tip six rows up: x 18 gives a
        // base from 18 to 21 at y 6 and a tip at (19.5, 0).
        for (int x : {18, 22, 26, 30}) c.polygon({{double(x), 6}, {double(x) + 3, 6}, {double(x) + 1.5, 0}}, pale);
        c.rect(15, 30, 20, 3, ltblue);
    } else {  // jungle beast: fur and a chest of stripes
        for (int y = 22; y < 38; y += 4) c.hline(17, 33, y, b.dark);
        hornsTop(c, 25, 2, 8, s.accent.light);
    }
    c.outline(ink);
    c.shade(b.mid, b.light, b.dark);
    return c;
}

Canvas bossHydra(const AreaStyle& s) {
    Canvas c(50, 50);
    Ramp b = s.body;
    c.ellipse(25, 40, 16, 9, b.mid);
    c.ellipse(25, 42, 10, 5, s.accent.light);
    // The pairs are the centres of the three heads, and everything on a head is placed relative to
    // them, so moving a head means changing one pair.
    for (auto [hx, hy] : {std::pair{9, 14}, {25, 8}, {41, 14}}) {
        // Five parallel lines side by side make a neck five columns wide. All necks start around
        // (25, 36) inside the body and end four rows below the head's centre, where the head then
        // covers their ends.
        for (int w = -2; w <= 2; ++w) c.line(25 + w, 36, hx + w, hy + 4, b.mid);
        c.ellipse(hx, hy, 6, 5, b.mid);
        c.set(hx - 3, hy - 1, yellow), c.set(hx + 2, hy - 1, yellow);
        c.hline(hx - 3, hx + 3, hy + 3, ink);
        c.set(hx - 2, hy + 4, white), c.set(hx + 2, hy + 4, white);
        hornsTop(c, hx, hy - 7, 3, s.accent.light);
    }
    c.outline(ink);
    c.shade(b.mid, b.light, b.dark);
    return c;
}

// Lich lord and ice queen: a robed caster with a crown and a staff.
Canvas bossCaster(const AreaStyle& s, bool queen) {
    Canvas c(50, 50);
    Ramp robe = s.body;
    // Twelve sparks, 30 degrees apart, on an ellipse around (25, 28). They are drawn before the
    // figure, so the robe hides those that fall behind it, such as the one for k = 3 near (25,
    // 46).
    for (int k = 0; k < 12; ++k) {
        double a = k * 0.5236;
        c.set(int(25 + 22 * std::cos(a)), int(28 + 18 * std::sin(a)), s.accent.light);
    }
    c.polygon({{18, 16}, {32, 16}, {40, 48}, {10, 48}}, robe.mid);
    c.polygon({{22, 18}, {28, 18}, {30, 48}, {20, 48}}, robe.light);
    c.hline(10, 39, 47, robe.dark);
    c.polygon({{18, 18}, {8, 30}, {12, 32}, {20, 24}}, robe.mid);
    c.polygon({{32, 18}, {42, 30}, {38, 32}, {30, 24}}, robe.mid);
    c.vline(43, 6, 46, queen ? pale : brown);
    c.ellipse(43, 5, 3.5, 3.5, queen ? cyan : magenta);
    c.set(42, 4, white);
    if (queen) {
        // Order matters in both branches: the hair is a block that the face is painted onto, and
        // the hood of the lich is a disc that the skull is painted onto.
        c.rect(17, 6, 16, 16, ltblue);  // hair
        c.ellipse(25, 12, 6, 7, skin);
        c.rect(21, 11, 2, 2, navy), c.rect(27, 11, 2, 2, navy);
        c.hline(23, 27, 16, dkred);
        for (int x : {19, 23, 27, 31}) c.polygon({{double(x), 5}, {double(x) + 3, 5}, {double(x) + 1.5, -1}}, white);
    } else {
        c.ellipse(25, 11, 7, 7, robe.dark);  // hood
        c.roundRect(20, 7, 10, 9, 2, grey4);  // skull
        c.rect(21, 10, 3, 2, ink), c.rect(26, 10, 3, 2, ink);
        c.set(22, 10, ltred), c.set(27, 10, ltred);
        for (int x = 21; x <= 28; x += 2) c.set(x, 15, ink);
        crown(c, 25, 3);
    }
    c.outline(ink);
    // Just the robe is shaded; skin, hair, skull and staff use fixed colours outside the area's
    // ramp.
    c.shade(robe.mid, robe.light, robe.dark);
    return c;
}

// Griffon and thunder bird: a great bird with spread wings.
Canvas bossBird(const AreaStyle& s, bool griffon) {
    Canvas c(50, 50);
    Ramp b = s.body, f = s.accent;
    // One feather per wing on each pass, all starting at the shoulder and fanning downwards. For k
    // = 0 the left one ends at (2, 6) and (6, 12), for k = 4 at (10, 26) and (14, 32); the right
    // wing mirrors x as 50 - x. Alternating tones keep overlapping feathers apart.
    for (int k = 0; k < 5; ++k) {
        c.polygon({{20, 22}, {double(2 + k * 2), double(6 + k * 5)}, {double(6 + k * 2), double(12 + k * 5)}}, k % 2 ? f.mid : f.light);
        c.polygon({{30, 22}, {double(48 - k * 2), double(6 + k * 5)}, {double(44 - k * 2), double(12 + k * 5)}}, k % 2 ? f.mid : f.light);
    }
    // Has to come before the bird's body, which covers the front of the lion part. Its colours are
    // browns in any area.
    if (griffon) {  // lion body behind
        c.ellipse(25, 38, 12, 8, browns.light);
        c.rect(15, 40, 5, 8, browns.mid), c.rect(30, 40, 5, 8, browns.mid);
        c.line(36, 40, 45, 46, browns.mid);
        c.ellipse(45, 46, 2, 2, browns.dark);
    }
    c.ellipse(25, 26, 9, 12, b.mid);
    c.ellipse(25, 29, 5, 7, b.light);
    c.ellipse(25, 12, 7, 7, b.mid);
    c.polygon({{22, 15}, {28, 15}, {25, 22}}, yellow);
    c.set(21, 11, ink), c.set(29, 11, ink);
    c.set(21, 10, s.tier >= 2 ? ltred : white);
    // The offset (x - 25) / 2 spreads the crest: the three feathers start at 21, 25 and 29 and end
    // at 19, 25 and 31.
    for (int x : {21, 25, 29}) c.line(x, 5, x + (x - 25) / 2, 1, f.light);
    if (!griffon) {  // lightning in the wings
        c.line(6, 10, 10, 18, yellow), c.line(10, 18, 7, 22, yellow);
        c.line(44, 10, 40, 18, yellow), c.line(40, 18, 43, 22, yellow);
        c.rect(20, 38, 3, 8, yellow), c.rect(27, 38, 3, 8, yellow);
    }
    c.outline(ink);
    c.shade(b.mid, b.light, b.dark);
    return c;
}

Canvas bossSpider(const AreaStyle& s) {
    Canvas c(50, 50);
    Ramp b = s.body;
    // Four legs a side, each in two lines meeting at a knee. The hips are at rows 22, 27, 32 and
    // 37, the knees at 14, 22, 30 and 38 and the feet at 28, 35, 42 and 49, the bottom row. The
    // body is drawn afterwards and hides where the legs begin.
    for (int k = 0; k < 4; ++k) {
        int y = 22 + k * 5;
        c.line(16, y, 6, y - 8 + k * 3, b.dark);
        c.line(6, y - 8 + k * 3, 1, y + 6 + k * 2, b.dark);
        c.line(34, y, 44, y - 8 + k * 3, b.dark);
        c.line(44, y - 8 + k * 3, 49, y + 6 + k * 2, b.dark);
    }
    c.ellipse(25, 20, 13, 11, b.mid);
    c.ellipse(25, 35, 9, 7, b.mid);
    // Crystals on the back: kites reaching five units up and three to the other sides. The parity
    // of x + y alternates the colour, so (19, 14) with sum 33 is cyan and (27, 11) with 38 is
    // pale.
    for (auto [x, y] : {std::pair{19, 14}, {27, 11}, {31, 20}, {22, 22}})
        c.polygon({{double(x), double(y) - 5}, {double(x) + 3, double(y)}, {double(x), double(y) + 3}, {double(x) - 3, double(y)}},
                  (x + y) % 2 ? cyan : pale);
    for (auto [x, y] : {std::pair{21, 34}, {24, 33}, {26, 33}, {29, 34}, {23, 36}, {27, 36}}) c.set(x, y, ltred);
    c.set(22, 41, white), c.set(28, 41, white);
    c.outline(ink);
    c.shade(b.mid, b.light, b.dark);
    return c;
}

Canvas bossKnight(const AreaStyle& s) {
    Canvas c(50, 50);
    Ramp m = s.body;
    c.polygon({{12, 14}, {38, 14}, {45, 48}, {5, 48}}, s.accent.dark);
    c.rect(17, 38, 6, 10, m.dark);
    c.rect(28, 38, 6, 10, m.dark);
    c.roundRect(14, 15, 22, 24, 4, m.mid);
    c.ellipse(12, 17, 6, 5, m.light);
    c.ellipse(38, 17, 6, 5, m.light);
    c.vline(25, 18, 36, s.accent.mid);
    // greatsword held before the body
    c.rect(24, 2, 3, 30, grey4);
    c.vline(25, 2, 31, white);
    c.hline(19, 31, 32, yellow);
    c.rect(24, 33, 3, 5, brown);
    // The helmet is drawn after the sword and covers rows 3 to 15 of the blade, which keeps the
    // face readable; drawing the sword later would split the visor and its red eyes.
    c.roundRect(17, 3, 16, 13, 3, m.mid);
    c.hline(18, 31, 9, ink);
    c.set(21, 9, ltred), c.set(22, 9, ltred), c.set(28, 9, ltred), c.set(29, 9, ltred);
    hornsTop(c, 25, 0, 9, grey4);
    c.outline(ink);
    c.shade(m.mid, m.light, m.dark);
    return c;
}

// Types 1 to 5 are the field monsters, and any other value ends up at the boss. Bosses are picked
// by the area reduced to 1 to 20, the same wrap that areaStyle uses, so figure and colours stay in
// step: area 21 with type 6 is the slime king in area 1's colours. As there, area must be at least
// 1.
Canvas enemy(int area, int type) {
    AreaStyle s = areaStyle(area);
    switch (type) {
        case 1: return slime(s, 20);
        case 2: return flyer(s);
        case 3: return goblin(s);
        case 4: return skeleton(s);
        case 5: return knight(s);
        default: break;
    }
    // The boss of each area, as the data names them.
    switch ((area - 1) % 20 + 1) {
        case 1: return bossSlimeKing(s);        // King Slime
        case 2: return bossTreant(s);           // Elder Treant
        case 3: return bossSerpent(s, false);   // River Serpent
        case 4: return bossGiant(s, 0);         // Cave Troll
        case 5: return bossHydra(s);            // Swamp Hydra
        case 6: return bossSerpent(s, true);    // Sand Worm
        case 7: return bossGolem(s);            // Stone Golem
        case 8: return bossGiant(s, 1);         // Frost Giant
        case 9: return bossGolem(s);            // Lava Titan
        case 10: return bossCaster(s, false);   // Lich Lord
        case 11: return bossGiant(s, 2);        // Jungle Beast
        case 12: return bossBird(s, true);      // Griffon
        case 13: return bossCaster(s, true);    // Ice Queen
        case 14: return bossBird(s, false);     // Thunder Bird
        case 15: return bossDemon(s);           // Shadow Lord
        case 16: return bossSpider(s);          // Crystal Spider
        case 17: return bossDragon(s, false);   // Sky Wyvern
        case 18: return bossKnight(s);          // Dark Knight
        case 19: return bossDemon(s);           // Flame Demon
        // After the reduction this can be nothing but area 20.
        default: return bossDragon(s, true);    // Black Dragon
    }
}

// Enemy shots: small glowing missiles, one look per picture number.
Canvas shot(int n) {
    Canvas c(8, 8);
    static const Ramp looks[] = {reds, frost, greens, purples, embers, shadows, golds, teals};
    // Adding the divisor before the second % keeps the index from going negative, as C++ gives -1
    // % 8 == -1. Picture 0 therefore takes index 7, teals, and style 5. With 8 ramps and 6 styles
    // the combinations repeat after 24, so pictures 1 and 25 are alike.
    const Ramp& r = looks[((n - 1) % 8 + 8) % 8];
    int style = ((n - 1) % 6 + 6) % 6;
    if (style == 3) {
        c.polygon({{4, 0}, {5, 3}, {8, 4}, {5, 5}, {4, 8}, {3, 5}, {0, 4}, {3, 3}}, r.mid);
    } else if (style == 1) {
        c.polygon({{4, 0}, {6.5, 4}, {4, 8}, {1.5, 4}}, r.mid);
    } else if (style == 4) {
        c.ellipse(4, 5, 3, 3, r.mid);
        c.polygon({{1.5, 4}, {4, 0}, {6.5, 4}}, r.light);
    } else {
        c.ellipse(4, 4, 3.5, 3.5, r.mid);
    }
    c.ellipse(4, 4, 1.5, 1.5, r.light);
    c.set(3, 3, r.shine);
    if (style == 5) c.set(3, 4, ink), c.set(5, 4, ink);
    // Outlined in the ramp's own dark tone, not in ink as the monsters are, which keeps the small
    // missile coloured to its edge.
    c.outline(r.dark);
    return c;
}

}  // namespace

// Makes the file-local enemy() available elsewhere; the splash screen takes its dragon from here.
// The result is unscaled art, so the caller chooses the scale, and it has to pass an area of 1 or
// more, since nothing is checked on this path.
Canvas enemyArt(int area, int type) { return enemy(area, type); }

void makeMonsters(Context& ctx) {
    Atlas atlas("Enemy.plist", "Enemy.png");
    char name[64];
    for (auto [area, type] : ctx.data.enemyFrames) {
        // Skips entries that cannot be drawn properly: an area below 1 would index before the
        // style tables, and a type outside 1 to 6 would silently come out as a boss. Areas above
        // 20 pass and repeat earlier looks under their own names.
        if (area < 1 || type < 1 || type > 6) continue;
        std::snprintf(name, sizeof name, "Enemy_%d_%d.png", area, type);
        atlas.add(name, enemy(area, type).hd(kSpriteScale));
    }
    // Handed over once, after the loop, so that the atlas holds all accepted frames; the shots
    // below are separate pictures instead.
    ctx.atlas(atlas);
    for (int n : ctx.data.shotPictures) {
        // Zero is accepted and drawn, as shot() copes with it; negative numbers get no picture.
        if (n < 0) continue;
        std::snprintf(name, sizeof name, "EnemyEffect_%d.png", n);
        ctx.picture(name, shot(n).hd(kSpriteScale));
    }
}

}  // namespace assetgen
