// The two boss figures, each cut into body, head and hands with matching hurt overlays, the
// blood bar the boss layer drives, and the banner of the boss's defeat.
#include <cmath>

#include "Icons.h"
#include "PictureMaker.h"
#include "Widgets.h"

namespace art {
namespace {
// One boss's colours and build. The body and head choose their outlines by horns, and the head
// also chooses its eyes and brows by it; the hand uses just the skin colour. A third kind of boss
// would need more than this one flag.
struct BossLook {
    Rgba skin;
    Rgba belly;
    bool horns;  // boss 1 is a horned blob, boss 2 a one-eyed rock golem
};

// The index is the boss number less one: entry 0 makes the boss1_ pictures and entry 1 the boss2_
// pictures.
const BossLook kLooks[2] = {{hex(0x9b5cff), hex(0xd9b8ff), true},
                            {hex(0x5d8fb8), hex(0xb8d8ee), false}};

// Hurt overlays are the same outline in a hot red wash, so they sit exactly over the part.
void wash(Canvas& c, const PathFn& shape) {
    // The shape is added to the current path, which must be empty here, and the fill then clears
    // it. The caller passes the path function it uses for the unhurt part, which is what keeps the
    // two outlines equal.
    shape(c.cr());
    c.setColour(hex(0xff2a2a, 0.55));
    cairo_fill(c.cr());
}

void body(Canvas& c, const BossLook& look, bool hurt) {
    double w = c.width(), h = c.height();
    PathFn shape = [&](cairo_t* k) {
        if (look.horns)
            ellipsePath(k, w / 2, h * 0.56, w * 0.46, h * 0.42);
        else
            roundRect(k, 8, 10, w - 16, h - 18, 30);
    };
    // The overlay stops at the wash. It has no belly or cracks of its own, and being translucent
    // it lets those of the body beneath show through.
    if (hurt) {
        wash(c, shape);
        return;
    }
    c.glossy(shape, look.skin, 4, true, 0.35);
    ellipsePath(c.cr(), w / 2, h * 0.66, w * 0.28, h * 0.24);
    c.setColour(look.belly.withAlpha(0.85));
    cairo_fill(c.cr());
    // The cracks are drawn last, over skin and belly. They are for the rock golem; in the 170 ×
    // 140 picture they run from (34, 42) through (51, 63) to about (41, 84).
    if (!look.horns) {
        // Cracks in the rock.
        cairo_move_to(c.cr(), w * 0.2, h * 0.3);
        cairo_line_to(c.cr(), w * 0.3, h * 0.45);
        cairo_line_to(c.cr(), w * 0.24, h * 0.6);
        cairo_set_line_width(c.cr(), 3);
        c.setColour(look.skin.shade(-0.5));
        cairo_stroke(c.cr());
    }
}

void head(Canvas& c, const BossLook& look, bool hurt) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    double cx = w / 2, cy = h * 0.58;
    PathFn shape = [&](cairo_t* k) {
        if (look.horns)
            ellipsePath(k, cx, cy, w * 0.4, h * 0.36);
        else
            roundRect(k, w * 0.12, h * 0.22, w * 0.76, h * 0.7, 22);
    };
    // Horns are drawn before the head so that the head hides their roots. At 150 × 130 a root's
    // corners are at (105, 41.6) and (123, 52), and the head's ellipse begins above both, at about
    // y = 35 and y = 47. The hurt overlay has no horns, so the wash leaves them untinted.
    if (!hurt && look.horns) {
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, cx + side * w * 0.2, cy - h * 0.26);
            cairo_curve_to(cr, cx + side * w * 0.3, cy - h * 0.5, cx + side * w * 0.42,
                           cy - h * 0.56, cx + side * w * 0.46, cy - h * 0.5);
            cairo_curve_to(cr, cx + side * w * 0.38, cy - h * 0.4, cx + side * w * 0.36,
                           cy - h * 0.3, cx + side * w * 0.32, cy - h * 0.18);
            cairo_close_path(cr);
            c.setLinear(0, 0, 0, h, {{0, hex(0xfff6d0)}, {1, hex(0xd9a860)}});
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 3);
            c.setColour(pal::ink);
            cairo_stroke(cr);
        }
    }
    if (hurt) {
        wash(c, shape);
    } else {
        c.glossy(shape, look.skin.shade(0.08), 4, true, 0.4);
    }
    // Face: angry eyes and a toothy grin; hurt shows squeezed-shut eyes.
    auto eye = [&](double ex, double ey, double r) {
        // A shut eye is a bent line whose point faces right, toward the nose for the left eye. It
        // returns early, so the open eye's white, pupil and glint are skipped.
        if (hurt) {
            cairo_new_path(cr);
            cairo_move_to(cr, ex - r, ey - r * 0.6);
            cairo_line_to(cr, ex + r * 0.6, ey);
            cairo_line_to(cr, ex - r, ey + r * 0.6);
            cairo_set_line_width(cr, 4);
            c.setColour(pal::ink);
            cairo_stroke(cr);
            return;
        }
        cairo_new_sub_path(cr);
        cairo_arc(cr, ex, ey, r, 0, 2 * M_PI);
        c.setColour(pal::white);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 3);
        c.setColour(pal::ink);
        cairo_stroke(cr);
        // The pupil sits a little right and down of the eye's centre. The glint's centre is about
        // 0.28 r from the pupil's and its radius is 0.15 r; together that is 0.43 r, within the
        // pupil's 0.45 r, so the glint stays on the dark.
        cairo_arc(cr, ex + r * 0.15, ey + r * 0.15, r * 0.45, 0, 2 * M_PI);
        c.setColour(pal::ink);
        cairo_fill(cr);
        cairo_arc(cr, ex - r * 0.05, ey - r * 0.05, r * 0.15, 0, 2 * M_PI);
        c.setColour(pal::white);
        cairo_fill(cr);
    };
    if (look.horns) {
        eye(cx - w * 0.15, cy - h * 0.06, w * 0.1);
        cairo_save(cr);
        // Moving by 2 · cx and then flipping x sends x to 2 · cx - x. The same eye call, centred
        // at 52.5 in a 150-wide picture, therefore lands at 97.5, with its pupil or its shut line
        // also turned toward the nose. The restore must come before the brows, or they would be
        // mirrored too.
        cairo_translate(cr, 2 * cx, 0);
        cairo_scale(cr, -1, 1);
        eye(cx - w * 0.15, cy - h * 0.06, w * 0.1);
        cairo_restore(cr);
        // Brows.
        cairo_new_path(cr);
        // The outer ends are higher than the inner ones, which gives the frown. These lines are
        // just added to the path here; the stroke after the branches draws them, as it does the
        // golem's single slanted brow.
        cairo_move_to(cr, cx - w * 0.28, cy - h * 0.2);
        cairo_line_to(cr, cx - w * 0.06, cy - h * 0.12);
        cairo_move_to(cr, cx + w * 0.28, cy - h * 0.2);
        cairo_line_to(cr, cx + w * 0.06, cy - h * 0.12);
    } else {
        eye(cx, cy - h * 0.08, w * 0.15);
        cairo_new_path(cr);
        cairo_move_to(cr, cx - w * 0.2, cy - h * 0.26);
        cairo_line_to(cr, cx + w * 0.2, cy - h * 0.2);
    }
    cairo_set_line_width(cr, 5);
    c.setColour(pal::ink);
    cairo_stroke(cr);
    // Mouth.
    cairo_new_path(cr);
    // Both branches leave a closed mouth in the current path for the shared fill and outline
    // below: an open oval when hurt, a grin with a flat top otherwise.
    if (hurt) {
        ellipsePath(cr, cx, cy + h * 0.2, w * 0.12, h * 0.09);
    } else {
        cairo_move_to(cr, cx - w * 0.2, cy + h * 0.14);
        cairo_curve_to(cr, cx - w * 0.1, cy + h * 0.28, cx + w * 0.1, cy + h * 0.28, cx + w * 0.2,
                       cy + h * 0.14);
        cairo_close_path(cr);
    }
    c.setColour(hex(0x5a0a2a));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    c.setColour(pal::ink);
    cairo_stroke(cr);
    if (!hurt)
        for (int t = -1; t <= 1; t += 2) {
            // t is -1 and then 1, placing one tooth on each side of the middle, at x = 60 and x =
            // 90 in the 150-wide head. The tooth's width is a fixed 10 pixels, while its place and
            // height follow the canvas. Teeth come after the mouth's outline so that they lie on
            // top.
            cairo_move_to(cr, cx + t * w * 0.1 - 5, cy + h * 0.16);
            cairo_line_to(cr, cx + t * w * 0.1 + 5, cy + h * 0.16);
            cairo_line_to(cr, cx + t * w * 0.1, cy + h * 0.24);
            cairo_close_path(cr);
            c.setColour(pal::white);
            cairo_fill(cr);
        }
}

// A hand as a mitten whose wrist is at the picture's left edge centre (its rotation anchor
// in the layout), the fist to the right.
void hand(Canvas& c, const BossLook& look, bool hurt) {
    double w = c.width(), h = c.height();
    // The wrist and the fist overlap so that the hand reads as one piece. At 76 × 56 the wrist bar
    // spans 4 to 42 and the fist about 27 to 73. They share one path and one fill, so the
    // translucent wash is not laid twice where they meet.
    PathFn shape = [&](cairo_t* k) {
        roundRect(k, 4, h * 0.3, w * 0.5, h * 0.4, h * 0.18);
        ellipsePath(k, w * 0.66, h / 2, w * 0.3, h * 0.4);
    };
    if (hurt) {
        wash(c, shape);
        return;
    }
    c.glossy(shape, look.skin.shade(-0.05), 3, true, 0.35);
    // Two short lines at 0.62 and 0.74 of the width part the fingers. They are gathered first and
    // stroked together after the loop.
    for (int k = 0; k < 2; ++k) {
        cairo_move_to(c.cr(), w * (0.62 + k * 0.12), h * 0.2);
        cairo_line_to(c.cr(), w * (0.62 + k * 0.12), h * 0.38);
    }
    cairo_set_line_width(c.cr(), 2.5);
    c.setColour(look.skin.shade(-0.55));
    cairo_stroke(c.cr());
}

void cloudPlate(Canvas& c) {
    double w = c.width(), h = c.height();
    PathFn shape = [&](cairo_t* k) {
        // Each row is a bump's centre x as a share of the width, its centre y as a share of the
        // height, and its radius as a share of the height. The first row in the 460 × 110 picture
        // gives a centre of (64.4, 66) and a radius of 33, widened to 52.8.
        const double bumps[7][3] = {{0.14, 0.6, 0.3},  {0.3, 0.42, 0.38}, {0.5, 0.36, 0.42},
                                    {0.7, 0.42, 0.38}, {0.86, 0.6, 0.3},  {0.5, 0.64, 0.34},
                                    {0.3, 0.66, 0.3}};
        for (const auto& b : bumps) {
            cairo_new_sub_path(k);
            // The save and restore keep the widening by 1.6 to this one bump. Cairo does not keep
            // the path in the saved state, so the arc stays in it after the restore.
            cairo_save(k);
            cairo_translate(k, b[0] * w, b[1] * h);
            cairo_scale(k, 1.6, 1);
            cairo_arc(k, 0, 0, b[2] * h, 0, 2 * M_PI);
            cairo_restore(k);
        }
    };
    c.shadow(shape, 5, 0.3);
    shape(c.cr());
    // The bumps are filled as one path with one gradient over the full height, so no edges show
    // where they overlap.
    c.setLinear(0, 0, 0, h, {{0, hex(0xffffff)}, {1, hex(0xcdeeff)}});
    cairo_fill(c.cr());
}

void bloodFrame(Canvas& c) {
    double w = c.width(), h = c.height();
    // A corner radius of half the height makes both ends round. The inset of 3 holds the outer
    // half of the 4-wide gold stroke, with 1 to spare.
    roundRect(c.cr(), 3, 3, w - 6, h - 6, (h - 6) / 2);
    c.setLinear(0, 0, 0, h, {{0, hex(0x241c5e)}, {1, hex(0x3b2f86)}});
    cairo_fill_preserve(c.cr());
    cairo_set_line_width(c.cr(), 4);
    c.setLinear(0, 0, 0, h, {{0, hex(0xfff3b0)}, {1, pal::goldDeep}});
    cairo_stroke(c.cr());
    // Skull-ish heart at the left marks it as the boss's life.
    heartPath(c.cr(), 18, h / 2 + 1, 20);
    c.setColour(pal::red);
    cairo_fill(c.cr());
}

void bloodFill(Canvas& c) {
    // Full-height, square-ended: the boss layer shows only its left part as damage grows.
    double w = c.width(), h = c.height();
    cairo_rectangle(c.cr(), 0, 0, w, h);
    // The colours change just from top to bottom, and the highlight below spans the full width, so
    // the bar looks the same wherever its right side is cut.
    c.setLinear(0, 0, 0, h, {{0, hex(0xff9a9a)}, {0.45, hex(0xff3b3b)}, {1, hex(0xb0102a)}});
    cairo_fill(c.cr());
    cairo_rectangle(c.cr(), 0, 2, w, h * 0.3);
    c.setColour(pal::white.withAlpha(0.35));
    cairo_fill(c.cr());
}
// A red ribbon over a burst of rays, with sparkles at its ends: the moment the boss falls.
void defeatBanner(Canvas& c) {
    const double w = c.width(), h = c.height();
    // The rays go first so that the ribbon covers their middle, and the sparkles come last so that
    // they lie on top.
    drawRays(c, w / 2, h / 2, h * 0.75, 16, hex(0xfff6c0, 0.5));
    drawRibbon(c, w / 2, h / 2 + 6, w - 8, h * 0.78, pal::red, "BOSS DEFEATED!", 50);
    drawSparkle(c, w * 0.1, h * 0.24, 30, pal::white);
    drawSparkle(c, w * 0.9, h * 0.22, 26, hex(0xfff6a0));
    drawSparkle(c, w * 0.84, h * 0.86, 18, pal::white);
}
}  // namespace

void addBossPictures(std::vector<Picture>& out) {
    for (int b = 0; b < 2; ++b) {
        BossLook look = kLooks[b];
        std::string p = "boss" + std::to_string(b + 1) + "_";
        // A part and its hurt overlay are given the same picture size. Their outlines are worked
        // out from the canvas size, so changing just one of the pair would put the overlay out of
        // line.
        out.push_back(frame(p + "body.png", 170, 140, Sheet::Boss,
                            [look](Canvas& c) { body(c, look, false); }));
        out.push_back(frame(p + "hurt_body.png", 170, 140, Sheet::Boss,
                            [look](Canvas& c) { body(c, look, true); }));
        out.push_back(frame(p + "head.png", 150, 130, Sheet::Boss,
                            [look](Canvas& c) { head(c, look, false); }));
        out.push_back(frame(p + "hurt_head.png", 150, 130, Sheet::Boss,
                            [look](Canvas& c) { head(c, look, true); }));
        out.push_back(frame(p + "hand.png", 76, 56, Sheet::Boss,
                            [look](Canvas& c) { hand(c, look, false); }));
        out.push_back(frame(p + "hurt_hand.png", 76, 56, Sheet::Boss,
                            [look](Canvas& c) { hand(c, look, true); }));
    }
    out.push_back(frame("boss_cloud.png", 460, 110, Sheet::Boss, cloudPlate));
    out.push_back(frame("blood_bar.png", 380, 44, Sheet::Boss, bloodFrame));
    // The fill is 330 × 22 against the frame's 380 × 44, so the frame's rim can show around it and
    // its heart has room at the left.
    out.push_back(frame("blood.png", 330, 22, Sheet::Boss, bloodFill));
    out.push_back(frame("boss_defeated.png", 600, 150, Sheet::Boss, defeatBanner));
}

}  // namespace art
