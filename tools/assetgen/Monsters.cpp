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

struct AreaStyle {
    Ramp body, accent;
    int tier;     // 0..3
    int variant;  // 0..4
    Rgba eye;
};

AreaStyle areaStyle(int area) {
    static const Ramp bodies[20] = {greens, blues,  browns,  teals,   purples, reds,   greys, golds,  roses, frost,
                                    embers, shadows, greens, blues,   purples, reds,   golds, frost,  shadows, embers};
    static const Ramp accents[20] = {browns, greys, greens, golds,  roses,  golds,  reds,  browns, purples, blues,
                                     shadows, reds, golds,  embers, frost,  shadows, reds, purples, embers, golds};
    int i = (area - 1) % 20;
    AreaStyle s{bodies[i], accents[i], i / 5, i % 5, i / 5 >= 3 ? ltred : ink};
    return s;
}

void eyes(Canvas& c, int x0, int x1, int y, const AreaStyle& s, bool angry) {
    for (int x : {x0, x1}) {
        c.rect(x, y, 2, 3, white);
        c.rect(x + (x == x0 ? 1 : 0), y + 1, 1, 2, s.eye == ink ? ink : s.eye);
        if (angry) c.set(x == x0 ? x : x + 1, y, s.body.dark);
    }
}

void hornsTop(Canvas& c, int cx, int y, int spread, Rgba col) {
    c.polygon({{double(cx - spread), double(y + 3)}, {double(cx - spread - 2), double(y - 1)}, {double(cx - spread + 2), double(y + 2)}}, col);
    c.polygon({{double(cx + spread), double(y + 3)}, {double(cx + spread + 2), double(y - 1)}, {double(cx + spread - 2), double(y + 2)}}, col);
}

void crown(Canvas& c, int cx, int y) {
    c.rect(cx - 3, y + 1, 6, 2, yellow);
    for (int x : {cx - 3, cx - 1, cx, cx + 2}) c.set(x, y, yellow);
    c.set(cx - 1, y + 1, ltred);
}

// Kind 0: slime.
Canvas slime(const AreaStyle& s, int w) {
    Canvas c(w, w);
    double cx = w / 2.0;
    c.ellipse(cx, 12, 8, 7, s.body.mid);
    c.rect(3, 14, 14, 4, s.body.mid);
    c.hline(2, 17, 17, s.body.dark);
    c.ellipse(7, 8.5, 2, 1.5, s.body.light);
    c.set(6, 8, s.body.shine);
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
    if (s.variant == 2) {
        c.ellipse(10, 11, 3, 3, white);
        c.rect(10, 10, 2, 3, ink);
    } else {
        eyes(c, 6, 12, 10, s, s.tier >= 2);
    }
    c.hline(8, 11, 14, ink);
    if (s.tier >= 1) c.set(8, 15, white), c.set(11, 15, white);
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

// Kind 1: winged flyer.
Canvas flyer(const AreaStyle& s) {
    Canvas c(20, 20);
    Rgba wing = s.accent.mid, wingDark = s.accent.dark;
    if (s.variant == 1) {  // feathered
        c.ellipse(4, 9, 4, 3, wing);
        c.ellipse(16, 9, 4, 3, wing);
        for (int x = 1; x <= 6; x += 2) c.set(x, 12, wingDark), c.set(19 - x, 12, wingDark);
    } else if (s.variant == 2) {  // insect
        c.ellipse(4, 7, 4, 3.5, withAlpha(pale, 255));
        c.ellipse(16, 7, 4, 3.5, pale);
        c.ellipse(4, 12, 3, 2, pale);
        c.ellipse(16, 12, 3, 2, pale);
        c.line(8, 4, 6, 1, ink);
        c.line(11, 4, 13, 1, ink);
    } else {  // membrane wings
        c.polygon({{7, 8}, {2, 3}, {0, 11}, {2, 10}, {3, 13}, {5, 11}, {7, 12}}, wing);
        c.polygon({{13, 8}, {18, 3}, {20, 11}, {18, 10}, {17, 13}, {15, 11}, {13, 12}}, wing);
        c.line(2, 4, 3, 10, wingDark);
        c.line(17, 4, 16, 10, wingDark);
    }
    c.ellipse(10, 9.5, 4.5, 4.5, s.body.mid);
    if (s.variant != 2) {
        c.polygon({{6.5, 7}, {6.5, 2.5}, {9, 6}}, s.body.mid);
        c.polygon({{13.5, 7}, {13.5, 2.5}, {11, 6}}, s.body.mid);
    }
    if (s.variant == 3) {
        c.ellipse(10, 9.5, 3, 3, white);
        c.rect(9, 9, 2, 2, s.eye == ink ? red : s.eye);
    } else {
        c.rect(8, 9, 1, 1, s.tier >= 3 ? ltred : yellow);
        c.rect(11, 9, 1, 1, s.tier >= 3 ? ltred : yellow);
        c.set(8, 12, white);
        c.set(11, 12, white);
    }
    c.set(8, 14, s.body.dark);
    c.set(11, 14, s.body.dark);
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
    if (s.variant == 1 || s.variant == 4) c.rect(7, 2, 6, 2, s.accent.light);  // cap
    if (s.variant == 3) c.set(10, 2, s.accent.light), c.set(10, 1, s.accent.light);
    if (s.tier == 1) c.rect(6, 2, 8, 2, grey3);
    if (s.tier >= 2) hornsTop(c, 10, 1, 3, grey4);
    if (s.tier == 3) crown(c, 10, 0);
    c.outline(ink);
    c.shade(s.body.mid, s.body.light, s.body.dark);
    c.shade(s.accent.mid, s.accent.light, s.accent.dark);
    return c;
}

// Kind 3: armoured soldier with shield and sword.
Canvas knight(const AreaStyle& s) {
    Canvas c(20, 20);
    Ramp metal = s.tier <= 1 ? greys : s.body;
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

// Kind 4: heavy brute (golem, ogre, yeti or treant by variant).
Canvas brute(const AreaStyle& s) {
    Canvas c(20, 20);
    Ramp skin = s.variant == 2 ? frost : s.variant == 3 ? browns : s.body;
    c.rect(5, 15, 4, 4, skin.dark);
    c.rect(11, 15, 4, 4, skin.dark);
    c.ellipse(10, 11, 7.5, 6.5, skin.mid);
    c.ellipse(3, 12, 2.5, 4, skin.mid);
    c.ellipse(17, 12, 2.5, 4, skin.mid);
    c.ellipse(2.5, 16, 2.5, 2, skin.light);
    c.ellipse(17.5, 16, 2.5, 2, skin.light);
    c.ellipse(10, 5.5, 4, 3.5, skin.mid);
    c.rect(8, 5, 1, 2, s.tier >= 3 ? ltred : yellow);
    c.rect(11, 5, 1, 2, s.tier >= 3 ? ltred : yellow);
    c.hline(8, 11, 8, ink);
    if (s.variant == 0 || s.variant == 4) {  // stone golem cracks
        c.line(6, 9, 8, 12, skin.dark);
        c.line(13, 10, 12, 14, skin.dark);
        c.set(10, 13, s.accent.light);
    } else if (s.variant == 1) {  // ogre loincloth and tusks
        c.rect(6, 14, 8, 3, s.accent.mid);
        c.set(8, 9, white), c.set(11, 9, white);
    } else if (s.variant == 3) {  // treant leaves
        c.ellipse(10, 2.5, 5, 2.5, ltgreen);
        c.set(8, 1, lime);
    } else {
        c.dither(6, 10, 8, 5, skin.light);
    }
    if (s.tier >= 1) hornsTop(c, 10, 1, 3, s.tier >= 2 ? grey4 : s.accent.light);
    if (s.tier == 3) crown(c, 10, 0);
    c.outline(ink);
    c.shade(skin.mid, skin.light, skin.dark);
    return c;
}

// Bosses: 50 x 50 art pixels. Four kinds take turns along the areas; the last is the dragon
// that took the princess.
Canvas bossDragon(const AreaStyle& s, bool last) {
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
    for (int x = 6; x < 45; x += 7) c.ellipse(x, 47, 2, 1.5, b.mid);
    c.outline(ink);
    c.shade(b.mid, b.light, b.dark);
    return c;
}

Canvas bossGolem(const AreaStyle& s) {
    Canvas c(50, 50);
    Ramp b = s.tier <= 1 ? greys : s.body;
    c.rect(13, 38, 9, 10, b.dark);
    c.rect(28, 38, 9, 10, b.dark);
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
    hornsTop(c, 25, 2, 7, grey4);
    if (s.tier >= 1) hornsTop(c, 25, -1, 10, a.light);
    c.outline(ink);
    c.shade(b.mid, b.light, b.dark);
    c.shade(a.mid, a.light, a.dark);
    return c;
}

Canvas enemy(int area, int type) {
    AreaStyle s = areaStyle(area);
    switch (type) {
        case 1: return slime(s, 20);
        case 2: return flyer(s);
        case 3: return goblin(s);
        case 4: return knight(s);
        case 5: return brute(s);
        default: break;
    }
    switch (area % 4) {
        case 0: return bossDragon(s, area == 20);
        case 1: return bossSlimeKing(s);
        case 2: return bossGolem(s);
        default: return bossDemon(s);
    }
}

// Enemy shots: small glowing missiles, one look per picture number.
Canvas shot(int n) {
    Canvas c(8, 8);
    static const Ramp looks[] = {reds, frost, greens, purples, embers, shadows, golds, teals};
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
    c.outline(r.dark);
    return c;
}

}  // namespace

Canvas enemyArt(int area, int type) { return enemy(area, type); }

void makeMonsters(Context& ctx) {
    Atlas atlas("Enemy.plist", "Enemy.png");
    char name[64];
    for (auto [area, type] : ctx.data.enemyFrames) {
        if (area < 1 || type < 1 || type > 6) continue;
        std::snprintf(name, sizeof name, "Enemy_%d_%d.png", area, type);
        atlas.add(name, enemy(area, type).hd(kSpriteScale));
    }
    ctx.atlas(atlas);
    for (int n : ctx.data.shotPictures) {
        if (n < 0) continue;
        std::snprintf(name, sizeof name, "EnemyEffect_%d.png", n);
        ctx.picture(name, shot(n).hd(kSpriteScale));
    }
}

}  // namespace assetgen
