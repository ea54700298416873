// The battle field and what lies on it: floor tile and its decorations, the boss arena, the
// gate, treasure chest, items, weapon icons and the weapons' projectiles.
#include "Canvas.h"
#include "Generator.h"
#include "Rng.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <cstdio>

namespace assetgen {

namespace {

using namespace pal;

// A value that depends only on the position inside the repeating tile, so edges match.
int cellNoise(int x, int y, int salt) {
    // The three inputs seed a fresh generator and its first number is reduced to 0..99, so a test
    // such as "< 30" reads as roughly 30 in 100. Equal arguments give the same answer on each run,
    // and a different salt gives an unrelated pattern.
    Rng r(uint64_t(x * 73856093) ^ uint64_t(y * 19349663) ^ uint64_t(salt * 83492791));
    return int(r.next() % 100);
}

Canvas floorTile() {
    // Calm grass, so monsters and shots stand out: a few light tufts and dark blades on green.
    Canvas c(22, 22);
    c.rect(0, 0, 22, 22, green);
    for (int k = 0; k < 9; ++k) {
        // k serves as an index here, and the second arguments 5 and 6 give unrelated values for x
        // and y. The remainder by 21 stops at 20, so the tuft's pixels at x + 1 and y + 1 stay
        // within the 22-pixel tile and no tuft is cut at a seam.
        int x = cellNoise(k, 5, 1) % 21, y = cellNoise(k, 6, 1) % 21;
        c.set(x, y, ltgreen);
        c.set(x + 1, y, ltgreen);
        c.set(x, y + 1, ltgreen);
    }
    for (int k = 0; k < 8; ++k) {
        // y runs from 1 to 20 because the blade's tip is drawn one row higher. Blades come after
        // the tufts and win where they meet.
        int x = cellNoise(k, 0, 3) % 21, y = 1 + cellNoise(k, 1, 3) % 20;
        c.set(x, y, dkgreen);
        c.set(x + 1, y - 1, dkgreen);
    }
    return c;
}

Canvas flowers() {
    Canvas c(12, 12);
    // Stems and leaves for the blooms placed below. Each pair here matches a bloom one row higher,
    // (2, 6) with bloom(2, 5), so the lowest petal lands just above the stem. Move both together.
    for (auto [x, y] : {std::pair{2, 6}, {6, 3}, {8, 8}}) {
        c.line(x + 1, y + 2, x + 1, y + 4, dkgreen);
        c.set(x, y + 3, ltgreen);
        c.set(x + 2, y + 4, ltgreen);
    }
    auto bloom = [&](int x, int y, Rgba col) {
        c.set(x + 1, y, col);
        c.set(x, y + 1, col);
        c.set(x + 2, y + 1, col);
        c.set(x + 1, y + 2, col);
        c.set(x + 1, y + 1, yellow);
    };
    bloom(2, 5, white);
    bloom(6, 2, magenta);
    bloom(8, 7, ltblue);
    return c;
}

Canvas rock() {
    Canvas c(12, 12);
    c.ellipse(6, 7, 5, 4, grey2);
    c.ellipse(4, 5.5, 2, 1.5, grey3);
    c.set(3, 5, grey4);
    c.hline(2, 9, 10, dkgreen);
    c.outline(ink);
    c.shade(grey2, grey3, grey1);
    return c;
}

// The boss arena, a full-screen picture: castle wall with torches and banners above, stone
// floor with a carpet leading to the gate below. Row 78 is where the gate stands.
Canvas arena() {
    Canvas c(160, 284);
    // wall
    for (int y = 0; y < 79; ++y)
        for (int x = 0; x < 160; ++x) {
            // Bricks are 12 wide and 6 high, and every odd course is shifted by half a brick.
            int row = y / 6, off = (row & 1) * 6;
            // Mortar is the last row and last column of each brick. At y = 8 the course is 1 and
            // the shift 6, so x = 5 gives 11 and is mortar.
            bool mortar = y % 6 == 5 || (x + off) % 12 == 11;
            // The noise takes the brick's index, not the pixel's position, so a whole brick gets a
            // single shade. About 30 in 100 are the lighter one.
            Rgba base = cellNoise((x + off) / 12, row, 7) < 30 ? grey1 : night;
            c.set(x, y, mortar ? ink : base);
            // A lighter top row on each brick gives it a lit edge.
            if (!mortar && y % 6 == 0) c.set(x, y, grey1);
        }
    // banners
    for (int bx : {16, 130}) {
        // The banners mirror each other: 14 wide at 16 and at 160 - 16 - 14 = 130. The torches
        // below do the same with 33 and 124, so a change on one side needs its counterpart.
        c.rect(bx, 14, 14, 34, red);
        // The casts are required because a braced list does not accept an int variable where a
        // double is expected.
        c.polygon({{double(bx), 48}, {double(bx + 14), 48}, {double(bx + 7), 55}}, red);
        c.vline(bx + 1, 14, 48, ltred);
        c.rect(bx + 4, 24, 6, 6, yellow);
        c.rect(bx - 1, 12, 16, 2, brown);
    }
    // torches
    for (int tx : {33, 124}) {
        c.rect(tx, 40, 3, 8, brown);
        c.ellipse(tx + 1.5, 37, 3, 4, orange);
        c.ellipse(tx + 1.5, 38, 1.5, 2.5, yellow);
        c.set(tx + 1, 36, ltyellow);
        for (int r = 6; r <= 10; r += 2) c.ring(tx + 1.5, 38, r, r, 1, withAlpha(orange, 0));
    }
    // Covers rows 76 to 78, hiding the partial brick course at the foot of the wall and separating
    // it from the floor that starts at row 79.
    c.rect(0, 76, 160, 3, ink);
    // floor slabs
    for (int y = 79; y < 284; ++y)
        for (int x = 0; x < 160; ++x) {
            // Rows are counted from 79 so that the first slab is whole at the wall. Slabs are 20
            // wide and 14 high, with odd rows shifted by 10.
            int row = (y - 79) / 14, off = (row & 1) * 10;
            bool joint = (y - 79) % 14 == 13 || (x + off) % 20 == 19;
            Rgba base = cellNoise((x + off) / 20, row, 11) < 40 ? grey2 : grey1;
            c.set(x, y, joint ? night : base);
            // Here the noise is taken for each pixel instead of each slab, which scatters light
            // specks over about 3 in 100. Joints are left out so their lines stay unbroken.
            if (!joint && cellNoise(x, y, 12) < 3) c.set(x, y, grey3);
        }
    // carpet to the gate
    c.rect(62, 79, 36, 205, dkred);
    c.rect(64, 79, 32, 205, red);
    for (int y = 79; y < 284; y += 8) {
        // Both columns of yellow dots lie four pixels inside the red strip, which spans 64 to 95.
        c.set(68, y, yellow);
        c.set(91, y, yellow);
    }
    c.vline(64, 79, 283, ltred);
    return c;
}

// Both states share the size, the stonework and the doorway shape, so one picture can replace the
// other without anything shifting. Only the filling of the doorway, the doors and the keystone's
// colour depend on open.
Canvas gate(bool open) {
    Canvas c(80, 50);
    // stone frame with an arched doorway
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 80; ++x) {
            // The same brick pattern as the arena wall on a smaller grid, 8 by 5 with a shift of
            // 4.
            int row = y / 5, off = (row & 1) * 4;
            bool mortar = y % 5 == 4 || (x + off) % 8 == 7;
            c.set(x, y, mortar ? grey1 : (cellNoise((x + off) / 8, row, 21) < 40 ? grey3 : grey2));
        }
    for (int x = 0; x < 80; x += 8) c.rect(x, 0, 5, 3, grey3);
    // True inside the opening: columns 22 to 57, straight below row 30 and a half circle of radius
    // 18 above it. The added 0.5 measures from pixel centres, so columns 22 and 57 both lie 17.5
    // from the middle and the arch is symmetric. Pixel (22, 29) is inside with a sum of about
    // 0.95, while (22, 12) at about 1.89 is stone.
    auto doorway = [&](int x, int y) {
        if (x < 22 || x > 57 || y < 12) return false;
        double dx = (x + 0.5 - 40) / 18.0, dy = (y + 0.5 - 30) / 18.0;
        return y >= 30 || dx * dx + dy * dy <= 1.0;
    };
    c.fillWhere(doorway, ink);
    if (open) {
        // light from beyond the gate
        for (int y = 12; y < 50; ++y)
            for (int x = 22; x <= 57; ++x) {
                if (!doorway(x, y)) continue;
                // A brightness distance: columns away from the middle, plus half the rows above
                // 30. The top of the arch at (40, 12) gives 9 and is yellow, while the edge at
                // (22, 40) gives 18 and is tan.
                int d = std::abs(x - 40) + std::max(0, 30 - y) / 2;
                Rgba col = d < 5 ? white : d < 9 ? ltyellow : d < 13 ? yellow : d < 16 ? orange : tan;
                c.set(x, y, col);
            }
        // doors swung to the sides
        c.rect(17, 16, 5, 34, brown);
        c.rect(58, 16, 5, 34, brown);
        c.vline(19, 16, 49, dkbrown);
        c.vline(60, 16, 49, dkbrown);
    } else {
        // Columns 39 and 40 keep the ink laid down earlier, which shows as the gap between the two
        // door leaves.
        c.fillWhere([&](int x, int y) { return doorway(x, y) && x != 40 && x != 39; }, brown);
        // Plank seams fall on every sixth column from 22. Column 40 would be one of them and is
        // skipped to keep the gap intact.
        for (int y = 14; y < 50; ++y)
            for (int x = 22; x <= 57; ++x)
                if (doorway(x, y) && (x - 22) % 6 == 0 && x != 40 && x != 39) c.set(x, y, dkbrown);
        // The bands are painted after the planks and do not skip the middle columns, so they run
        // across the gap and bar the gate.
        for (int y : {22, 36})
            c.fillWhere([&](int x, int yy) { return doorway(x, yy) && yy >= y && yy < y + 2; }, grey1);
        c.ellipse(36, 33, 1.5, 1.5, yellow);
        c.ellipse(44, 33, 1.5, 1.5, yellow);
    }
    // keystone and torches
    c.rect(37, 9, 6, 4, grey4);
    c.rect(38, 10, 4, 2, open ? yellow : red);
    c.outline(ink);
    return c;
}

Canvas chest() {
    Canvas c(18, 16);
    c.roundRect(1, 2, 16, 6, 2, brown);
    c.rect(1, 7, 16, 8, brown);
    c.hline(1, 16, 7, dkbrown);
    // The straps cross the lid seam at row 7 because they are drawn after it. The tan lines at
    // rows 14 and 3 come later and run over the straps.
    for (int x : {4, 13}) c.rect(x, 2, 2, 13, yellow);
    c.hline(1, 16, 14, tan);
    // The lock spans rows 6 to 9, across the seam between lid and box.
    c.rect(8, 6, 3, 4, yellow);
    c.set(9, 8, ink);
    c.hline(3, 14, 3, tan);
    c.outline(ink);
    c.shade(yellow, ltyellow, tan);
    return c;
}

// Draws the icon for an item id. The cases only paint shapes, and the outline after the switch is
// shared, so a new item needs no outline of its own. Id 0 and unknown ids give the pebble.
Canvas item(int id) {
    Canvas c(16, 16);
    switch (id) {
        case 1:  // herb
            c.line(8, 14, 8, 6, green);
            c.ellipse(5, 6, 3, 2, ltgreen);
            c.ellipse(11, 5, 3, 2, ltgreen);
            c.ellipse(8, 3, 2, 2.5, lime);
            c.ellipse(6, 10, 2.5, 1.5, ltgreen);
            c.set(4, 5, lime);
            break;
        case 2:  // meat on the bone
            c.ellipse(7, 7, 5.5, 4.5, ltred);
            c.ellipse(6, 6, 3, 2, pink);
            c.line(10, 10, 13, 13, grey4);
            c.ellipse(13.5, 13.5, 1.5, 1.5, white);
            c.ellipse(12, 14.5, 1, 1, white);
            break;
        case 3:  // magical apple
            c.ellipse(8, 9, 5.5, 5, ltred);
            c.ellipse(6, 7, 1.5, 1.5, pink);
            c.line(8, 4, 9, 2, brown);
            c.ellipse(11, 3, 2, 1, ltgreen);
            c.set(13, 6, ltyellow);
            c.set(14, 5, white);
            break;
        case 4:  // miracle potion
            c.rect(6, 1, 4, 2, tan);
            c.rect(7, 3, 2, 3, pale);
            c.ellipse(8, 10, 5, 5, ltblue);
            // The liquid sits low in the glass: the light rim around it is half a pixel at the
            // bottom and 2.5 at the top.
            c.ellipse(8, 11, 4, 3.5, blue);
            c.set(6, 8, white);
            c.set(10, 11, cyan);
            break;
        case 5:  // warp scroll
            c.rect(3, 3, 10, 10, ltyellow);
            c.rect(3, 12, 10, 1, tan);
            c.ellipse(3, 8, 1.5, 5.5, tan);
            c.ellipse(13, 8, 1.5, 5.5, tan);
            c.ring(8, 8, 3, 3, 1, purple);
            c.set(8, 8, magenta);
            c.rect(7, 1, 2, 14, purple);
            c.set(14, 2, white);
            break;
        case 6:  // lucky coin
            c.ellipse(8, 8, 7, 7, tan);
            // The face is smaller than the tan disc and half a pixel up and left, so the rim is
            // 0.5 wide on the left and 1.5 on the right, like a shaded edge.
            c.ellipse(7.5, 7.5, 6, 6, yellow);
            // Four leaves, each two pixels from (8, 7), form a clover whose stem is drawn below
            // them.
            c.ellipse(6, 7, 1.6, 1.6, ltgreen);
            c.ellipse(10, 7, 1.6, 1.6, ltgreen);
            c.ellipse(8, 5, 1.6, 1.6, ltgreen);
            c.ellipse(8, 9, 1.6, 1.6, ltgreen);
            c.line(8, 10, 9, 13, green);
            c.set(4, 4, ltyellow);
            break;
        case 7:  // power seed: a glowing almond-shaped seed with a sprout
            c.set(2, 8, ltyellow), c.set(14, 10, ltyellow), c.set(13, 4, white);
            c.polygon({{8, 4}, {11.5, 8}, {11, 13}, {8, 15}, {5, 13}, {4.5, 8}}, tan);
            c.polygon({{8, 4}, {10, 7}, {9, 13}, {7, 13}, {6, 7}}, orange);
            c.vline(7, 7, 11, ltyellow);
            c.line(8, 4, 8, 2, green);
            c.ellipse(10.5, 2, 2, 1.2, ltgreen);
            c.ellipse(5.5, 2.5, 1.8, 1, ltgreen);
            break;
        default:  // nothing: a plain pebble
            c.ellipse(8, 10, 5, 3.5, grey2);
            c.ellipse(6, 9, 2, 1, grey3);
            break;
    }
    c.outline(ink);
    return c;
}

// Weapon icons: the shape follows what the weapon is (its name in the data, else its attack
// version), the material follows the name's element (else the weapon id), so no two icons are
// alike.
struct Material {
    // The drawing code uses four tones of it: dark for guards, mid for the far side, light for the
    // body and shine for the lit edge.
    Ramp metal;
    // The gem appears only on swords. Shuriken, bow and crossbow use neither of these colours, so
    // their icons differ by metal and name alone.
    Rgba grip, gem;
};

enum class WeaponKind { Sword, Axe, Spear, Knife, Mace, Hammer, Rod, Wand, Shuriken, Bow, Crossbow, Orb, Scythe };

// The search is case-sensitive and matches anywhere in the name. "Bow" is therefore not found in
// "Crossbow", which has a small b.
bool has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

// Picks the shape from the first table word found in the name, whatever the word order in the name
// itself. "Slayer Axe" would be a sword, because Slayer stands before Axe in the table.
WeaponKind weaponKind(const std::string& name, int version) {
    static const std::pair<const char*, WeaponKind> words[] = {
        {"Crossbow", WeaponKind::Crossbow}, {"Bow", WeaponKind::Bow},     {"Sword", WeaponKind::Sword},
        {"Blade", WeaponKind::Sword},       {"Slayer", WeaponKind::Sword}, {"Axe", WeaponKind::Axe},
        {"Spear", WeaponKind::Spear},       {"Lance", WeaponKind::Spear},  {"Knife", WeaponKind::Knife},
        {"Mace", WeaponKind::Mace},         {"Hammer", WeaponKind::Hammer}, {"Rod", WeaponKind::Rod},
        {"Wand", WeaponKind::Wand},         {"Shuriken", WeaponKind::Shuriken}, {"Orb", WeaponKind::Orb},
        {"Scythe", WeaponKind::Scythe},
    };
    for (auto [word, kind] : words)
        if (has(name, word)) return kind;
    static const WeaponKind byVersion[] = {WeaponKind::Sword,  WeaponKind::Sword,    WeaponKind::Spear,  WeaponKind::Spear,
                                           WeaponKind::Axe,    WeaponKind::Axe,      WeaponKind::Hammer, WeaponKind::Mace,
                                           WeaponKind::Rod,    WeaponKind::Rod,      WeaponKind::Scythe, WeaponKind::Scythe,
                                           WeaponKind::Knife,  WeaponKind::Bow,      WeaponKind::Orb,    WeaponKind::Shuriken,
                                           WeaponKind::Crossbow, WeaponKind::Wand,   WeaponKind::Orb,    WeaponKind::Spear};
    // The table starts at version 1 and values outside 1 to 20 take the nearest end, so 0 gives a
    // sword and 25 a spear. Entries 13, 14, 16 and 17 are knife, bow, shuriken and crossbow,
    // matching the shots projectile() draws for those versions; keep the two in step.
    return byVersion[std::clamp(version, 1, 20) - 1];
}

// Chooses colours independently of the shape, so any element can go with any kind of weapon.
Material material(int id, const std::string& name) {
    static const std::pair<const char*, Material> words[] = {
        {"Ice", {frost, navy, cyan}},
        {"Flame", {embers, dkbrown, yellow}},
        {"Fire", {embers, dkbrown, yellow}},
        {"Thunder", {{navy, blue, yellow, ltyellow}, dkbrown, yellow}},
        {"Storm", {{navy, blue, ltblue, yellow}, dkbrown, yellow}},
        {"Chaos", {{ink, dkpurple, magenta, pink}, ink, ltred}},
        {"Dark", {shadows, dkred, ltred}},
        {"Holy", {{tan, yellow, ltyellow, white}, grey4, ltblue}},
        {"Rune", {teals, navy, cyan}},
        {"Legend", {golds, dkred, ltred}},
        {"Dragon", {reds, ink, yellow}},
        {"Magic", {purples, brown, magenta}},
        {"Star", {purples, navy, yellow}},
        {"Meteor", {{dkpurple, purple, orange, yellow}, night, yellow}},
        {"Wind", {greens, dkgreen, lime}},
    };
    // The first match wins here too: "Dark Flame" takes the Flame colours, as Flame is listed
    // earlier.
    for (auto& [word, m] : words)
        if (has(name, word)) return m;
    static const Material m[] = {
        {greys, brown, ltblue},    {golds, dkbrown, ltred},  {frost, navy, white},     {shadows, dkred, ltred},
        {embers, dkbrown, yellow}, {greens, brown, lime},    {purples, night, magenta}, {teals, dkbrown, pale},
        {reds, ink, yellow},       {blues, tan, cyan},       {roses, purple, white},   {browns, dkbrown, lime},
    };
    // Unnamed weapons step through the twelve sets by id, which must be at least 1. Id 13 gets the
    // same set as id 1, and weaponIcon then makes unnamed swords and axes above 12 heavier to tell
    // them apart. A name without an element word gets plain grey.
    return name.empty() ? m[(id - 1) % 12] : m[0];
}

void blade(Canvas& c, int len, int width, const Material& m) {
    // a straight blade from the bottom-left grip to the top-right point
    for (int i = 0; i < len; ++i) {
        // Each step goes one pixel right and one up from (6, 17), so a length of 13 ends at (18,
        // 5).
        int x = 6 + i, y = 17 - i;
        // Thickness is built from parallel strips towards the lower right: shine first, then
        // light, and one mid strip after the loop. Width 2 therefore gives three strips and width
        // 3 gives four.
        for (int w = 0; w < width; ++w) c.set(x + w, y + w, w == 0 ? m.metal.shine : m.metal.light);
        c.set(x + width, y + width, m.metal.mid);
    }
}

// Two copies of a line one column apart, which thickens it sideways only.
void shaft(Canvas& c, int x0, int y0, int x1, int y1, Rgba col) {
    c.line(x0, y0, x1, y1, col);
    c.line(x0 + 1, y0, x1 + 1, y1, col);
}

// Builds an icon in layers, later shapes covering earlier ones: first the body for the weapon's
// kind in its material, then extra marks for certain words in the name. The outline comes last so
// that it follows the finished shape.
Canvas weaponIcon(int id, int version, const std::string& name) {
    Canvas c(24, 24);
    Material m = material(id, name);
    // Only swords and axes look at this flag: a sword gets a longer and wider blade, an axe a
    // second head.
    bool heavy = has(name, "Battle") || has(name, "Broad") || has(name, "Slayer") || has(name, "Legend") ||
                 has(name, "Chaos") || has(name, "Storm") || has(name, "Long") || (name.empty() && id > 12);
    switch (weaponKind(name, version)) {
        case WeaponKind::Sword:
            blade(c, heavy ? 16 : 13, heavy ? 3 : 2, m);
            c.line(3, 16, 8, 21, m.metal.dark);
            c.line(3, 17, 7, 21, yellow);
            // Grip and gem lie on one diagonal where x + y = 24, with the guard crossing it at a
            // right angle.
            c.line(2, 22, 5, 19, m.grip);
            c.set(1, 23, m.gem);
            if (has(name, "Flame")) c.line(12, 6, 20, 0, orange), c.line(14, 9, 22, 3, yellow);
            if (has(name, "Rune")) c.set(12, 11, cyan), c.set(15, 8, cyan), c.set(18, 5, cyan);
            break;
        case WeaponKind::Knife:
            blade(c, 8, 2, m);
            c.line(4, 16, 8, 20, m.metal.dark);
            c.line(3, 21, 5, 19, m.grip);
            break;
        case WeaponKind::Spear:
            shaft(c, 2, 21, 16, 7, m.grip);
            // The two triangles share the edge from (15, 9) to the point (22, 2), giving the
            // spearhead a plain half and a bright half.
            c.polygon({{15, 9}, {22, 2}, {19, 11}}, m.metal.light);
            c.polygon({{15, 9}, {22, 2}, {13, 5}}, m.metal.shine);
            if (has(name, "Holy")) c.line(12, 6, 18, 12, yellow), c.set(22, 1, white);
            break;
        case WeaponKind::Axe:
            shaft(c, 4, 21, 16, 4, m.grip);
            c.polygon({{12, 4}, {20, 2}, {22, 10}, {15, 11}}, m.metal.light);
            c.line(20, 2, 22, 10, m.metal.shine);
            if (heavy) c.polygon({{12, 8}, {6, 3}, {5, 10}}, m.metal.mid);
            if (has(name, "Storm")) c.line(19, 4, 17, 7, yellow), c.line(17, 7, 20, 8, yellow);
            break;
        case WeaponKind::Hammer:
            shaft(c, 3, 21, 14, 9, m.grip);
            c.polygon({{10, 6}, {16, 0}, {23, 7}, {17, 13}}, m.metal.light);
            c.line(16, 0, 23, 7, m.metal.shine);
            if (has(name, "Thunder")) c.line(15, 4, 17, 7, ltyellow), c.line(17, 7, 15, 9, ltyellow);
            break;
        case WeaponKind::Mace:
            shaft(c, 3, 21, 14, 9, m.grip);
            c.ellipse(16, 7, 5, 5, m.metal.light);
            for (auto [x, y] : {std::pair{16, 1}, {22, 7}, {16, 13}, {10, 7}, {20, 3}}) c.set(x, y, m.metal.shine);
            break;
        case WeaponKind::Rod:
            shaft(c, 3, 22, 14, 11, m.grip);
            // Only the word Fire switches the head to orange and yellow; a rod named Flame gets
            // its colours from the material.
            c.ellipse(17, 7, 5, 5, has(name, "Fire") ? orange : m.metal.light);
            c.ellipse(17, 8, 3, 3, has(name, "Fire") ? yellow : m.metal.shine);
            c.set(16, 7, white);
            break;
        case WeaponKind::Wand:
            shaft(c, 3, 21, 14, 10, m.grip);
            // The star is yellow for every material, so wands differ only in the colour of the
            // grip.
            c.polygon({{17, 2}, {18.5, 6}, {23, 7}, {19, 9.5}, {20, 14}, {17, 11}, {13, 13}, {14.5, 9}, {11, 6}, {15.5, 6}}, yellow);
            c.set(17, 7, white);
            break;
        case WeaponKind::Orb:
            c.rect(8, 19, 8, 3, m.grip);
            // Painted from large to small, with the highlights moved up and left so the ball looks
            // round.
            c.ellipse(12, 11, 8, 8, m.metal.mid);
            c.ellipse(12, 11, 5, 5, m.metal.light);
            c.ellipse(10, 8, 2, 2, m.metal.shine);
            c.set(9, 7, white);
            break;
        case WeaponKind::Shuriken:
            c.polygon({{12, 1}, {14, 10}, {23, 12}, {14, 14}, {12, 23}, {10, 14}, {1, 12}, {10, 10}}, m.metal.light);
            c.ellipse(12, 12, 2, 2, ink);
            c.line(12, 2, 12, 9, m.metal.shine);
            break;
        case WeaponKind::Bow: {
            Rgba wood = has(name, "Meteor") ? purple : brown;
            c.ring(8, 16, 14, 14, 2, wood);
            // Erases the ring's lower left part, leaving the arc of the bow. The arrow starts at
            // (4, 19), where 4 + 4 = 8 is inside the erased area, so it must be drawn after this.
            c.fillWhere([](int x, int y) { return x + (23 - y) < 20; }, clear);
            c.line(3, 3, 21, 21, grey4);
            c.line(4, 19, 18, 5, tan);
            c.polygon({{17, 3}, {21, 3}, {21, 7}}, m.metal.light);
            if (has(name, "Meteor")) c.ellipse(20, 4, 2, 2, orange);
            break;
        }
        case WeaponKind::Crossbow: {
            // stock along the diagonal, the bow across its head, a bolt laid on it
            shaft(c, 3, 21, 16, 8, brown);
            const std::vector<std::pair<int, int>> arc = {{7, 6}, {10, 6}, {13, 7}, {16, 9}, {18, 12}, {19, 15}, {19, 18}};
            // Joins the seven points with six segments. The mid-toned copy one row higher is drawn
            // second and wins where the two overlap.
            for (size_t i = 0; i + 1 < arc.size(); ++i) {
                c.line(arc[i].first, arc[i].second, arc[i + 1].first, arc[i + 1].second, m.metal.light);
                c.line(arc[i].first, arc[i].second - 1, arc[i + 1].first, arc[i + 1].second - 1, m.metal.mid);
            }
            // The string runs between the two ends of the arc, and the bolt is laid over it next.
            c.line(7, 7, 18, 18, grey4);
            c.line(13, 13, 20, 6, tan);
            c.polygon({{19, 4}, {22, 3}, {21, 7}}, grey4);
            break;
        }
        case WeaponKind::Scythe:
            shaft(c, 3, 22, 18, 3, m.grip);
            c.ring(11, 7, 9, 6, 2, m.metal.light);
            // Keeps only the upper right part of the ring as the blade. This also wipes most of
            // the shaft, which is why the shaft is drawn again afterwards.
            c.fillWhere([](int x, int y) { return y > 8 || x < 9; }, clear);
            shaft(c, 3, 22, 18, 3, m.grip);
            if (has(name, "Chaos")) c.set(18, 3, ltred), c.set(19, 2, ltred);
            break;
    }
    c.outline(ink);
    return c;
}

// Projectiles fly straight up; drawn pointing up.
Canvas projectile(int version) {
    // Each case chooses its own canvas size and does its own outlining, because the shots differ
    // in length and in outline colour. Tips are at the top edge to match the direction of flight.
    switch (version) {
        case 13: {  // throwing knife
            Canvas c(6, 14);
            c.polygon({{3, 0}, {5, 6}, {1, 6}}, grey4);
            c.vline(2, 1, 6, white);
            c.hline(0, 5, 7, yellow);
            c.rect(2, 8, 2, 5, brown);
            c.outline(ink);
            return c;
        }
        case 14: {  // arrow
            Canvas c(6, 16);
            // The shaft is two columns, light on the left and dark on the right, on either side of
            // the tip at x = 3.
            c.vline(2, 3, 13, tan);
            c.vline(3, 3, 13, brown);
            c.polygon({{3, 0}, {6, 4}, {0, 4}}, grey4);
            c.rect(0, 12, 2, 3, white);
            c.rect(4, 12, 2, 3, white);
            c.outline(ink);
            return c;
        }
        case 17: {  // crossbow bolt: short and heavy
            Canvas c(6, 12);
            c.rect(2, 3, 2, 7, brown);
            c.polygon({{3, 0}, {6, 4}, {0, 4}}, grey3);
            c.rect(1, 9, 4, 2, ltred);
            c.outline(ink);
            return c;
        }
        case 16:    // shuriken
        case 18: {  // star
            Canvas c(12, 12);
            // Both shapes share the canvas and outline, so only the body and its highlight are
            // chosen here.
            if (version == 16) {
                c.polygon({{6, 0}, {7.5, 4.5}, {12, 6}, {7.5, 7.5}, {6, 12}, {4.5, 7.5}, {0, 6}, {4.5, 4.5}}, lime);
                c.ellipse(6, 6, 1.2, 1.2, ink);
                c.set(6, 2, white);
            } else {
                c.polygon({{6, 0}, {7.5, 4}, {12, 4.5}, {8.5, 7.5}, {9.5, 12}, {6, 9.5}, {2.5, 12}, {3.5, 7.5}, {0, 4.5}, {4.5, 4}}, yellow);
                c.set(5, 4, white);
            }
            c.outline(ink);
            return c;
        }
        case 20: {  // lightning
            Canvas c(8, 18);
            c.polygon({{5, 0}, {8, 0}, {5, 7}, {8, 7}, {2, 18}, {3, 10}, {0, 10}}, yellow);
            c.polygon({{5.5, 1}, {6.5, 1}, {4, 8}, {6, 8}, {3, 14}}, white);
            // Orange instead of ink makes the bolt glow rather than look solid.
            c.outline(orange);
            return c;
        }
        default: {  // orbs: the magic orb (15), the holy orb (19) and any further version
            // Versions other than 15 and 19 alternate by parity: an odd one such as 21 is teal and
            // an even one such as 2 is ember-coloured.
            const Ramp r = version == 15 ? purples : version == 19 ? golds : version % 2 ? teals : embers;
            Canvas c(10, 16);
            // The tail goes first so that the ball covers its blunt upper end. The outline below
            // uses the ramp's own dark tone and so changes with the version.
            c.polygon({{2, 6}, {8, 6}, {5, 16}}, r.mid);
            c.ellipse(5, 5, 4.5, 4.5, r.light);
            c.ellipse(5, 5, 2.5, 2.5, r.shine);
            c.set(4, 4, white);
            c.outline(r.dark);
            return c;
        }
    }
}

}  // namespace

// Draws the whole set and hands it to the context. The map parts are gathered in one atlas, which
// is passed on once all four are added; everything else becomes a separate picture. Each canvas
// goes through hd with the same scale, so the drawing functions can work in small pixel units.
void makeWorld(Context& ctx) {
    Atlas map("Map.plist", "Map.png");
    map.add("Map_Tile_0.png", floorTile().hd(kSpriteScale), 2);
    map.add("Map_Parts_0.png", flowers().hd(kSpriteScale));
    map.add("Map_Parts_1.png", rock().hd(kSpriteScale));
    map.add("Background_1.png", arena().hd(kSpriteScale));
    ctx.atlas(map);

    ctx.picture("BackgroundGate.png", gate(false).hd(kSpriteScale));
    ctx.picture("BackgroundGate_Open.png", gate(true).hd(kSpriteScale));
    ctx.picture("Icon_Treasure.png", chest().hd(kSpriteScale));
    // One buffer is reused for all the names below. The longest possible, with an eleven-character
    // number, takes 26 characters and fits easily.
    char name[64];
    // Starts at 0 on purpose: id 0 has no case in item() and yields the pebble.
    for (int id = 0; id <= 7; ++id) {
        std::snprintf(name, sizeof name, "Item_%d.png", id);
        ctx.picture(name, item(id).hd(kSpriteScale));
    }
    for (auto [id, version] : ctx.data.weaponVersion) {
        std::snprintf(name, sizeof name, "Arm_Icon_%d.png", id);
        // A weapon missing from the name table is passed an empty name, which makes weaponKind go
        // by version and material by id. Using find leaves the table unchanged.
        auto n = ctx.data.weaponName.find(id);
        ctx.picture(name, weaponIcon(id, version, n == ctx.data.weaponName.end() ? "" : n->second).hd(kSpriteScale));
    }
    // Shots are drawn once per version, not per weapon, so weapons of one version share a picture.
    for (int v : ctx.data.projectileVersions()) {
        std::snprintf(name, sizeof name, "Flight_Arm_%d.png", v);
        ctx.picture(name, projectile(v).hd(kSpriteScale));
    }
}

}  // namespace assetgen
