// The hero in his costumes, the eight companions and the princess: one chibi figure template,
// drawn per direction (0 front, 1 left, 2 right, 3 back) and walk frame (0 and 2 steps,
// 1 standing), dressed by a Look.
#include "Canvas.h"
#include "Generator.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <set>

namespace assetgen {

namespace {

using namespace pal;

enum class Hair { Short, Spiky, Long, Ponytail, Bald, Bun };
enum class Hat { None, Wizard, Hood, Veil, Helmet, Crown, Mask, Mitre, Headband };
enum class Held { None, Sword, Staff, Bow, Dagger, Cross };
enum class Garment { Tunic, Robe, Dress, Gi };

// What drawFigure needs to dress the shared template. The defaults give a figure with short brown
// hair, a blue tunic and empty hands, so a look sets just what differs. Some fields matter only
// together with others: heldTip needs a staff, and capeColor and capeDark need cape.
struct Look {
    // The dark and light tones serve the shading pass at the end of drawFigure; hairLight also
    // paints the shine line in head.
    Rgba hair = brown, hairDark = dkbrown, hairLight = tan;
    Hair hairStyle = Hair::Short;
    Ramp top = blues;
    Rgba legs = navy, boots = dkbrown, belt = brown;
    Garment garment = Garment::Tunic;
    Hat hat = Hat::None;
    Ramp hatRamp = purples;
    Rgba hatTrim = yellow;
    Held held = Held::None;
    Rgba heldTip = cyan;
    bool beard = false;
    bool cape = false;
    Rgba capeColor = red, capeDark = dkred;
    bool backSword = false;
    bool blush = false;
};

// The drawing functions use absolute positions on this grid. The head fills columns 5 to 14 from
// row 3 to 11, the trunk starts on row 12 and tunic boots end on row 20, leaving the last row for
// the outline. The head is centred, so mirroring leaves it in place.
constexpr int kW = 20, kH = 22;

// Pixel sets are written in the figure's own frame; side views are drawn facing right and
// mirrored for the left.
void legsTunic(Canvas& c, const Look& l, int dir, int frame) {
    // The lifted leg moves up one pixel: the one at column 11 in frame 0, the one at column 7 in
    // frame 2, neither in frame 1. Boots are painted after the legs because they share row 19.
    if (dir == 0 || dir == 3) {
        int liftL = frame == 2 ? 1 : 0, liftR = frame == 0 ? 1 : 0;
        c.rect(7, 17 - liftL, 2, 3, l.legs);
        c.rect(11, 17 - liftR, 2, 3, l.legs);
        c.rect(6, 19 - liftL, 3, 2, l.boots);
        c.rect(11, 19 - liftR, 3, 2, l.boots);
        return;
    }
    // The far leg takes the dark tone of the top, not the leg colour, so the two legs stay
    // distinct where they pass.
    Rgba far = l.top.dark;
    if (frame == 1) {
        c.rect(8, 17, 4, 3, l.legs);
        c.rect(8, 19, 5, 2, l.boots);
    } else {
        // Frame 0 puts the near leg at column 11, ahead of the right-facing body, and the far leg
        // at column 7; frame 2 swaps them.
        bool fwd = frame == 0;
        // far leg first, then the near leg over it
        int fx = fwd ? 7 : 11, nx = fwd ? 11 : 7;
        c.rect(fx, 17, 2, 3, far);
        c.rect(fx - (fwd ? 1 : 0), 19, 3, 2, l.boots);
        c.rect(nx, 17, 2, 3, l.legs);
        c.rect(nx, 19, 3, 2, l.boots);
    }
}

// Paints the trunk from row 12 down. A tunic or gi ends on row 16 and leaves the legs to
// legsTunic, while a robe or dress runs to row 19 and shows just the feet.
void garmentBody(Canvas& c, const Look& l, int dir, int frame) {
    bool side = dir == 1 || dir == 2;
    int x0 = side ? 7 : 6, w = side ? 6 : 8;
    if (l.garment == Garment::Robe || l.garment == Garment::Dress) {
        // Long garment: feet peek out under the hem in step with the walk.
        int stepL = frame == 0 ? 1 : 0, stepR = frame == 2 ? 1 : 0;
        if (!side) {
            c.rect(7, 20, 2, 1 + stepL, l.boots);
            c.rect(11, 20, 2, 1 + stepR, l.boots);
        } else {
            c.rect(frame == 0 ? 11 : 9, 20, 3, 1, l.boots);
        }
        c.rect(x0, 12, w, 8, l.top.mid);
        int flare = l.garment == Garment::Dress ? 2 : 1;
        for (int y = 16; y <= 19; ++y) {
            // Widens the skirt towards the hem. For rows 16 to 19 the formula gives 1, 1, 2, 2,
            // which a dress uses in full and a robe caps at 1.
            int grow = std::min(flare, (y - 15 + 1) / 2);
            c.hline(x0 - grow, x0 + w - 1 + grow, y, l.top.mid);
        }
        c.hline(x0 - flare, x0 + w - 1 + flare, 19, l.top.light);
        // Drawn at the full flare of 2 on a row where the skirt has grown by 1, so the band stands
        // out one pixel on both sides.
        if (l.garment == Garment::Dress) c.hline(x0 - flare, x0 + w - 1 + flare, 17, l.top.shine);
    } else {
        legsTunic(c, l, dir, frame);
        c.rect(x0, 12, w, 5, l.top.mid);
        if (l.garment == Garment::Gi) {
            c.line(x0 + w / 2 - 1, 12, x0 + w / 2 + 1, 14, l.top.light);
        }
        c.hline(x0, x0 + w - 1, 16, l.belt);
        if (!side && dir == 0) c.set(9, 16, yellow), c.set(10, 16, yellow);
    }
    c.hline(x0 + 1, x0 + w - 2, 12, l.top.light);
}

void arms(Canvas& c, const Look& l, int dir, int frame) {
    if (dir == 0 || dir == 3) {
        // The raised hand is opposite the leg that legsTunic lifts: in frame 0 the left hand goes
        // up with the right leg. The sleeve length is taken from the hand row, 3 or 4 pixels, so
        // no gap opens between them.
        int lh = frame == 0 ? 15 : 16, rh = frame == 2 ? 15 : 16;
        c.rect(4, 12, 2, lh - 12, l.top.mid);
        c.rect(14, 12, 2, rh - 12, l.top.mid);
        c.rect(4, lh, 2, 1, skin);
        c.rect(14, rh, 2, 1, skin);
        return;
    }
    // near arm, swinging forward in frame 0 and back in frame 2
    if (frame == 1) {
        // The sleeve uses the light tone to stand out from the trunk. The shading pass matches the
        // middle tone, so it normally leaves the arm alone.
        c.rect(9, 12, 2, 4, l.top.light);
        c.rect(9, 16, 2, 1, skin);
    } else if (frame == 0) {
        c.rect(10, 12, 2, 2, l.top.light);
        c.rect(11, 14, 2, 1, l.top.light);
        c.rect(12, 15, 2, 1, skin);
    } else {
        c.rect(8, 12, 2, 2, l.top.light);
        c.rect(7, 14, 2, 1, l.top.light);
        c.rect(6, 15, 2, 1, skin);
    }
}

// Paints over the trunk, so long hair and a beard can hang below row 11. The back view fills the
// head with hair colour and returns early; the other views start from skin, then add hair, then
// the face.
void head(Canvas& c, const Look& l, int dir) {
    bool back = dir == 3, side = dir == 1 || dir == 2;
    c.roundRect(5, 3, 10, 9, 3, back ? l.hair : skin);
    if (back) {
        c.hline(8, 11, 11, skinShade);
        if (l.hairStyle == Hair::Bald) {
            // Repaints the whole head in skin, covering the hair fill and neck line from above,
            // and then adds a grey fringe.
            c.roundRect(5, 3, 10, 9, 3, skin);
            c.rect(5, 8, 10, 3, grey4);
        }
        if (l.hairStyle == Hair::Long) c.rect(5, 11, 10, 4, l.hair);
        if (l.hairStyle == Hair::Ponytail) c.rect(9, 11, 2, 5, l.hair);
        if (l.hairStyle == Hair::Bun) c.rect(8, 1, 4, 2, l.hair);
        if (l.hairStyle == Hair::Spiky)
            for (int x : {6, 8, 10, 12}) c.set(x, 2, l.hair);
        return;
    }
    switch (l.hairStyle) {
        case Hair::Bald:
            c.rect(5, 7, 1, 3, grey4);
            if (!side) c.rect(14, 7, 1, 3, grey4);
            break;
        case Hair::Spiky:
            c.rect(5, 3, 10, 3, l.hair);
            for (int x : {6, 8, 10, 12}) c.set(x, 2, l.hair);
            c.set(7, 1, l.hair);
            c.set(11, 1, l.hair);
            // In profile the figure faces right, so hair fills the columns at the left and leaves
            // those from 9 on for the face.
            if (side) {
                c.rect(5, 6, 4, 4, l.hair);
                c.set(4, 5, l.hair);
            } else {
                for (int x : {5, 6, 9, 13, 14}) c.set(x, 6, l.hair);
                c.set(5, 7, l.hair);
                c.set(14, 7, l.hair);
            }
            break;
        // Short, long, ponytail and bun styles share this cap of hair and add their own parts
        // after it. A ponytail has no front part; it appears from the side and from behind.
        default:
            c.rect(5, 3, 10, 3, l.hair);
            if (side) {
                c.rect(5, 6, 4, 5, l.hair);
            } else {
                for (int x : {5, 6, 13, 14}) c.set(x, 6, l.hair);
                c.rect(5, 7, 1, 2, l.hair);
                c.rect(14, 7, 1, 2, l.hair);
            }
            if (l.hairStyle == Hair::Long) {
                if (side)
                    c.rect(4, 6, 5, 8, l.hair);
                else {
                    c.rect(4, 6, 2, 8, l.hair);
                    c.rect(14, 6, 2, 8, l.hair);
                }
            }
            if (l.hairStyle == Hair::Ponytail && side) c.rect(3, 5, 2, 7, l.hair);
            if (l.hairStyle == Hair::Bun) c.rect(8, 1, 4, 2, l.hair);
            break;
    }
    // hair shine
    if (l.hairStyle != Hair::Bald) c.hline(7, 9, 4, l.hairLight);
    // face
    if (side) {
        c.rect(12, 8, 1, 2, ink);
        c.set(9, 9, skinShade);  // ear
        if (l.blush) c.set(13, 10, pink);
    } else {
        c.rect(7, 8, 1, 2, ink);
        c.rect(12, 8, 1, 2, ink);
        if (l.blush) {
            c.set(6, 10, pink);
            c.set(13, 10, pink);
        }
    }
    if (l.beard) {
        if (side)
            c.rect(10, 10, 4, 3, grey4);
        else {
            c.rect(7, 10, 6, 2, grey4);
            c.rect(8, 12, 4, 2, grey4);
        }
    }
}

// Must run after head, since hats cover hair and some cover the face.
void hat(Canvas& c, const Look& l, int dir) {
    bool back = dir == 3, side = dir == 1 || dir == 2;
    const Ramp& r = l.hatRamp;
    switch (l.hat) {
        case Hat::None:
            break;
        case Hat::Wizard:
            c.hline(3, 16, 5, r.dark);
            // The tiers narrow from 14 pixels at the brim to 4 on row 0, and the light pixel at
            // column 13 bends the tip to one side.
            c.rect(5, 3, 10, 2, r.mid);
            c.hline(5, 14, 4, l.hatTrim);
            c.rect(6, 2, 8, 1, r.mid);
            c.rect(7, 1, 6, 1, r.mid);
            c.rect(9, 0, 4, 1, r.mid);
            c.set(13, 0, r.light);
            break;
        case Hat::Hood:
        case Hat::Veil: {
            // This shape is larger than the head and hides it completely, so for the front and
            // side views the face opening and the eyes have to be painted again.
            Rgba main = l.hat == Hat::Veil ? ink : r.mid;
            c.roundRect(4, 2, 12, 11, 4, main);
            if (!back) {
                if (side)
                    c.roundRect(9, 6, 6, 6, 2, skin);
                else
                    c.roundRect(6, 6, 8, 6, 2, skin);
                if (side)
                    c.rect(12, 8, 1, 2, ink);
                else {
                    c.rect(7, 8, 1, 2, ink);
                    c.rect(12, 8, 1, 2, ink);
                }
                if (l.hat == Hat::Veil) c.hline(side ? 9 : 6, side ? 14 : 13, 5, white);
            }
            if (l.hat == Hat::Veil) {
                c.rect(4, 12, 2, 4, ink);
                c.rect(14, 12, 2, 4, ink);
                if (back) c.rect(5, 12, 10, 4, ink);
            }
            break;
        }
        case Hat::Helmet:
            c.roundRect(4, 2, 12, 6, 3, r.mid);
            c.hline(4, 15, 7, r.dark);
            c.rect(9, 0, 2, 3, l.hatTrim);
            if (side) c.rect(6, 0, 4, 1, l.hatTrim);
            break;
        case Hat::Crown:
            c.rect(7, 1, 6, 2, yellow);
            for (int x : {7, 9, 10, 12}) c.set(x, 0, yellow);
            c.set(10, 1, ltred);
            break;
        case Hat::Mask:
            if (!back) {
                if (side)
                    c.rect(10, 10, 5, 2, r.mid);
                else
                    c.rect(5, 10, 10, 2, r.mid);
            }
            c.rect(5, 5, 10, 1, l.hatTrim);
            // The knot sits behind the head in profile, at columns 2 to 4, and at the right edge
            // in the front and back views.
            c.rect(side ? 3 : 15, 5, 2, 1, l.hatTrim);
            c.set(side ? 2 : 16, 6, l.hatTrim);
            break;
        case Hat::Mitre:
            c.rect(7, 0, 6, 4, white);
            c.rect(6, 3, 8, 2, white);
            c.vline(9, 1, 3, yellow);
            c.hline(8, 10, 2, yellow);
            break;
        case Hat::Headband:
            c.hline(5, 14, 6, l.hatTrim);
            if (back) {  // the knot and its two tails
                c.set(9, 6, l.hatTrim);
                c.set(9, 7, l.hatTrim);
                c.set(10, 8, l.hatTrim);
            } else if (side) {
                c.set(4, 6, l.hatTrim);
                c.set(3, 7, l.hatTrim);
                c.set(3, 8, l.hatTrim);
            }
            break;
    }
}

// Items are drawn relative to the hand at (hx, hy), so a new hand position carries the whole item
// along. The back view draws nothing here; drawFigure handles it by asking for the front view on a
// separate canvas.
void heldItem(Canvas& c, const Look& l, int dir, int frame) {
    if (l.held == Held::None || dir == 3) return;
    bool side = dir == 1 || dir == 2;
    // These positions must follow arms. In profile, columns 13, 10 and 7 are the right-hand column
    // of the hand in frames 0, 1 and 2. From the front, column 16 lies just beside the hand at 14
    // and 15.
    int hx = side ? (frame == 0 ? 13 : frame == 2 ? 7 : 10) : 16;
    int hy = side ? (frame == 1 ? 16 : 15) : 16;
    // Matches the row of the right hand in arms, which rises to 15 in frame 2.
    if (!side) hy = frame == 2 ? 15 : 16;
    switch (l.held) {
        case Held::Sword:
            c.vline(hx, hy - 8, hy - 2, grey4);
            c.set(hx, hy - 9, white);
            c.hline(hx - 1, hx + 1, hy - 1, yellow);
            c.set(hx, hy + 1, brown);
            break;
        case Held::Dagger:
            c.vline(hx, hy - 4, hy - 2, grey4);
            c.hline(hx - 1, hx + 1, hy - 1, grey2);
            break;
        case Held::Staff:
        case Held::Cross:
            // The shaft runs from above the head to near the feet. The cross is the tallest item:
            // it reaches hy - 15, which is row 0 when the hand is on row 15, so there is no room
            // to raise it.
            c.vline(hx, hy - 11, hy + 3, brown);
            if (l.held == Held::Staff) {
                c.rect(hx - 1, hy - 14, 3, 3, l.heldTip);
                c.set(hx - 1, hy - 14, white);
            } else {
                c.vline(hx, hy - 15, hy - 11, yellow);
                c.hline(hx - 1, hx + 1, hy - 13, yellow);
            }
            break;
        case Held::Bow:
            c.vline(hx + 1, hy - 7, hy + 1, brown);
            c.set(hx, hy - 8, brown);
            c.set(hx, hy + 2, brown);
            c.vline(hx - 1, hy - 7, hy + 1, grey3);
            break;
        case Held::None:
            break;
    }
}

// Called twice per figure, before the trunk with front false and after the arms with front true. A
// given view draws in one of the two calls: from behind the cape covers the body, otherwise it
// lies beneath it.
void cape(Canvas& c, const Look& l, int dir, bool front) {
    if (!l.cape) return;
    if (dir == 3 && front) {
        c.rect(5, 12, 10, 7, l.capeColor);
        c.hline(5, 14, 18, l.capeDark);
    } else if (dir == 0 && !front) {
        c.rect(4, 12, 12, 7, l.capeDark);
    } else if ((dir == 1 || dir == 2) && !front) {
        c.rect(4, 12, 4, 7, l.capeColor);
        c.rect(3, 16, 2, 3, l.capeDark);
    }
}

// Paints the parts from back to front on a small canvas, later ones covering earlier ones, and
// then outlines and shades the result. The order of the calls therefore decides what hides what.
Canvas drawFigure(const Look& l, int dir, int frame) {
    int d = dir == 1 ? 2 : dir;  // left is the mirrored right
    Canvas c(kW, kH);
    cape(c, l, d, false);
    if (d == 3 && l.held != Held::None) {
        // carried item seen from behind, on the other shoulder
        Look back = l;
        // Needs a canvas of its own because flippedX mirrors the whole picture. The front hand at
        // column 16 lands on column 3, and pasting before the trunk lets the body cover the item.
        Canvas tmp(kW, kH);
        heldItem(tmp, back, 0, frame);
        c.paste(tmp.flippedX(), 0, 0);
    }
    garmentBody(c, l, d, frame);
    arms(c, l, d, frame);
    cape(c, l, d, true);
    // Comes after the cape and arms so that the sword lies on top of them, and before the head so
    // that the head can overlap it.
    if (d == 3 && l.backSword) {
        c.line(14, 10, 7, 17, grey3);
        c.line(14, 9, 15, 8, yellow);
        c.set(13, 10, yellow);
    }
    bool side = d == 2;
    if (side) heldItem(c, l, d, frame);  // held beside the body, behind the head
    head(c, l, d);
    hat(c, l, d);
    // From the front the item goes over everything, hat included. In the back view this call draws
    // nothing.
    if (!side) heldItem(c, l, d, frame);
    c.outline(ink);
    // Each pass recolours pixels of one exact colour, so parts sharing that colour are shaded
    // together. In the ninja look the top, legs and hair are all night, so this first pass already
    // shades the hair and legs.
    c.shade(l.top.mid, l.top.light, l.top.dark);
    // Skin serves as its own light tone, so this pass just darkens lower edges.
    c.shade(skin, skin, skinShade);
    c.shade(l.hair, l.hairLight, l.hairDark);
    // Mirroring comes after shading, so a figure facing left is lit from the upper right.
    if (dir == 1) return c.flippedX();
    return c;
}

Look heroLook(int costume) {
    // Both tables are read with the same index and need eight entries each, matching the modulo
    // below.
    static const Ramp ramps[] = {blues, reds, greens, purples, golds, teals, greys, roses};
    static const Rgba hairs[] = {brown, dkbrown, orange, night, tan, dkred, grey2, brown};
    Look l;
    l.hairStyle = Hair::Spiky;
    // Brings any costume number into 0 to 7, negative ones too: 9 becomes 1, and -1 gives -1 + 8 =
    // 7. Higher numbers thus repeat the eight outfits.
    int k = ((costume % 8) + 8) % 8;
    l.top = ramps[k];
    l.hair = hairs[k];
    // Costume 3 has night hair, so its shadow goes to ink; the orange hair of costume 2 gets a
    // yellow light instead of tan.
    l.hairDark = k == 3 ? ink : dkbrown;
    l.hairLight = k == 2 ? yellow : tan;
    l.legs = k == 1 ? dkbrown : navy;
    l.backSword = true;
    l.hat = Hat::Headband;
    l.hatTrim = k == 1 ? yellow : red;
    return l;
}

// Starts from the defaults of Look and changes what the companion needs. Version 8 has no case of
// its own: it uses the default branch, as does any number outside 1 to 7.
Look companionLook(int version) {
    Look l;
    switch (version) {
        case 1:  // sword woman
            l.hairStyle = Hair::Ponytail;
            l.hair = ltred;
            l.hairDark = red;
            l.hairLight = pink;
            l.top = greys;
            l.legs = red;
            l.held = Held::Sword;
            l.blush = true;
            break;
        case 2:  // wizard
            l.garment = Garment::Robe;
            l.top = purples;
            l.hat = Hat::Wizard;
            l.hatRamp = blues;
            l.held = Held::Staff;
            l.heldTip = ltred;
            l.hair = grey4;
            l.hairDark = grey3;
            l.hairLight = white;
            l.beard = true;
            break;
        case 3:  // priest
            l.garment = Garment::Robe;
            l.top = {grey3, grey4, white, white};
            l.hat = Hat::Mitre;
            l.held = Held::Cross;
            l.hair = yellow;
            l.hairDark = tan;
            l.hairLight = ltyellow;
            break;
        case 4:  // hunter
            l.top = greens;
            l.hat = Hat::Hood;
            l.hatRamp = greens;
            l.held = Held::Bow;
            l.legs = dkbrown;
            l.belt = tan;
            break;
        case 5:  // ninja
            l.top = shadows;
            // Replaces one tone of the copied ramp, so it has to follow the assignment above,
            // which would otherwise overwrite it.
            l.top.mid = night;
            l.legs = night;
            l.boots = ink;
            l.hairStyle = Hair::Ponytail;
            l.hair = night;
            l.hairDark = ink;
            l.hairLight = grey1;
            l.hat = Hat::Mask;
            l.hatRamp = {dkred, red, ltred, pink};
            l.hatTrim = ltred;
            l.held = Held::Dagger;
            l.blush = true;
            break;
        case 6:  // grand master
            l.garment = Garment::Gi;
            l.top = browns;
            l.top.mid = orange;
            l.top.light = ltyellow;
            l.belt = ink;
            l.legs = tan;
            l.boots = dkbrown;
            l.hairStyle = Hair::Bald;
            l.beard = true;
            break;
        case 7:  // sister
            l.garment = Garment::Robe;
            l.top = {ink, night, grey1, grey2};
            l.hat = Hat::Veil;
            l.held = Held::Cross;
            l.blush = true;
            break;
        default:  // man of legend
            l.top = golds;
            l.hat = Hat::Helmet;
            l.hatRamp = golds;
            l.hatTrim = ltred;
            l.cape = true;
            l.held = Held::Sword;
            l.legs = brown;
            l.hair = orange;
            break;
    }
    return l;
}

Look princessLook() {
    Look l;
    l.garment = Garment::Dress;
    // The next three lines replace the middle, light and dark tones, so what remains of this ramp
    // in the drawing is its shine, used for the band on the dress.
    l.top = roses;
    l.top.mid = magenta;
    l.top.light = pink;
    l.top.dark = purple;
    l.hairStyle = Hair::Long;
    l.hair = yellow;
    l.hairDark = tan;
    l.hairLight = ltyellow;
    l.hat = Hat::Crown;
    l.blush = true;
    l.boots = magenta;
    return l;
}

}  // namespace

// These three return figures at art resolution; makeCharacters enlarges its own by kSpriteScale.
Canvas heroArt(int costume, int dir, int frame) { return drawFigure(heroLook(costume), dir, frame); }
Canvas princessArt(int dir, int frame) { return drawFigure(princessLook(), dir, frame); }
Canvas companionArt(int version, int dir, int frame) { return drawFigure(companionLook(version), dir, frame); }

// Builds one atlas each for the hero, the companions and the princess, with twelve frames per look
// from three walk frames and four directions, and then a single silhouette picture.
void makeCharacters(Context& ctx) {
    Atlas player("Player.plist", "Player.png");
    // Works on a copy with 0 to 7 added, so the eight basic outfits exist even if the data names
    // none. The set removes duplicates.
    std::set<int> costumes = ctx.data.costumes;
    for (int k = 0; k < 8; ++k) costumes.insert(k);
    char name[64];
    for (int v : costumes) {
        Look l = heroLook(v);
        for (int f = 0; f < 3; ++f)
            for (int d = 0; d < 4; ++d) {
                // The name puts the walk frame before the direction, while drawFigure takes the
                // direction first. Player_2_0_3.png is costume 2, frame 0, seen from behind.
                std::snprintf(name, sizeof name, "Player_%d_%d_%d.png", v, f, d);
                player.add(name, drawFigure(l, d, f).hd(kSpriteScale));
            }
    }
    ctx.atlas(player);

    Atlas chars("Character.plist", "Character.png");
    for (int v = 1; v <= 8; ++v) {
        Look l = companionLook(v);
        for (int f = 0; f < 3; ++f)
            for (int d = 0; d < 4; ++d) {
                std::snprintf(name, sizeof name, "Character_%d_%d_%d.png", v, f, d);
                chars.add(name, drawFigure(l, d, f).hd(kSpriteScale));
            }
    }
    ctx.atlas(chars);

    Atlas princess("Princess.plist", "Princess.png");
    for (int f = 0; f < 3; ++f)
        for (int d = 0; d < 4; ++d) {
            std::snprintf(name, sizeof name, "Princess_%d_%d.png", f, d);
            princess.add(name, drawFigure(princessLook(), d, f).hd(kSpriteScale));
        }
    ctx.atlas(princess);

    // The hidden companion before it is unlocked: its figure as a dark silhouette with a
    // question mark.
    Canvas shadow = drawFigure(companionLook(8), 0, 1);
    // Turns drawn pixels grey but keeps ink, so the outline and eyes survive. This must happen
    // before the question mark is added, or the mark would be greyed as well.
    for (int y = 0; y < shadow.height(); ++y)
        for (int x = 0; x < shadow.width(); ++x)
            if (shadow.filled(x, y)) shadow.set(x, y, shadow.get(x, y) == ink ? ink : grey1);
    // The hook ends at (9, 8) and the dot is at (9, 10); the free row between them makes the shape
    // readable as a question mark.
    for (auto [x, y] : std::initializer_list<std::pair<int, int>>{
             {8, 5}, {9, 4}, {10, 4}, {11, 5}, {11, 6}, {10, 7}, {9, 8}, {9, 10}})
        shadow.set(x, y, grey4);
    ctx.picture("Character_Shadow.png", shadow.hd(kSpriteScale));
}

}  // namespace assetgen
