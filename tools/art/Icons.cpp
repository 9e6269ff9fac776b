/*
 * Paints the artwork's icons as vector shapes on the cairo context behind a Canvas. Each drawing
 * routine takes a centre and a size and expresses its offsets and radii as fractions of that size,
 * so one set of proportions serves every scale. Layers go down back to front: shadow, body,
 * outline, then highlights and small parts. Because cairo's fill and stroke use up the current
 * path, shapes needed more than once are kept as PathFn lambdas and replayed, or held with the
 * `_preserve` calls. Bigger icons reuse smaller ones, so a change to the star helpers or to the
 * sparkle shows up in several pictures. Save and restore bring back transforms, clips and line
 * settings but not the path, so several routines clear the path themselves.
 */
#include "Icons.h"

#include <cmath>
#include <vector>

namespace art {
namespace {
// A point in user space, where y grows downwards, so "up" in the shapes below is a smaller y.
struct Pt {
    double x, y;
};

// A closed polygon whose corners are rounded by `round` (0..0.5 of each adjacent edge).
void roundedPolygon(cairo_t* cr, const std::vector<Pt>& p, double round) {
    // The path starts halfway along the first edge, a spot no rounding reaches, so the closing
    // line lands on a straight stretch and leaves no seam at a corner. `p` must hold at least two
    // points, since p[0] and p[1] are read straight away. The outline is added to the current path
    // and nothing is cleared or painted; callers do both.
    size_t n = p.size();
    auto lerp = [](Pt a, Pt b, double t) {
        return Pt{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    };
    cairo_new_sub_path(cr);
    Pt start = lerp(p[0], p[1], 0.5);
    cairo_move_to(cr, start.x, start.y);
    for (size_t i = 1; i <= n; ++i) {
        // Corners are visited as 1, 2, ..., n-1, 0: at i == n the modulo brings back p[0], the
        // corner skipped at the start, while p[i - 1] is still the last point.
        Pt v = p[i % n];
        Pt prev = p[i - 1];
        Pt next = p[(i + 1) % n];
        Pt a = lerp(v, prev, round);
        Pt b = lerp(v, next, round);
        cairo_line_to(cr, a.x, a.y);
        // Both control points sit on the corner itself, so the curve leaves along one edge and
        // arrives along the other. With `round` 0 it shrinks to a sharp corner; above 0.5 the
        // curves of neighbouring corners would overlap on their shared edge.
        cairo_curve_to(cr, v.x, v.y, v.x, v.y, b.x, b.y);
    }
    cairo_close_path(cr);
}

// Returns 2 * points corners that alternate between the outer and inner radius, ready for
// roundedPolygon. The default rotation of -90 degrees puts the first tip straight up. With points
// = 5 the step is 36 degrees: an outer tip at -90, an inner corner at -54, the next tip at -18.
std::vector<Pt> starPoints(double cx, double cy, double outer, double inner, int points,
                           double rotDeg = -90) {
    std::vector<Pt> p;
    for (int i = 0; i < points * 2; ++i) {
        double a = (rotDeg + i * 180.0 / points) * M_PI / 180.0;
        double r = (i % 2 == 0) ? outer : inner;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

// Builds the moon as one closed outline from two arcs that meet where the circles cross, so it can
// be filled and stroked without the bite circle showing. All distances scale with r, which must be
// above zero because the code divides by d.
void crescentPath(cairo_t* cr, double cx, double cy, double r) {
    // Outer circle A at (cx, cy) radius r; bite circle B offset up-right.
    double bx = cx + r * 0.55, by = cy - r * 0.35, br = r * 0.82;
    double dx = bx - cx, dy = by - cy, d = std::hypot(dx, dy);
    // `a` is the distance from A's centre to the chord through both crossing points, and `h` is
    // half that chord. For r = 1, d is about 0.652, a about 0.577 and h about 0.817, which gives
    // crossings near (0.05, -1.00) and (0.93, 0.38) relative to the centre. The max() keeps a tiny
    // negative rounding error out of the square root.
    double a = (r * r - br * br + d * d) / (2 * d);
    double h = std::sqrt(std::max(0.0, r * r - a * a));
    double mx = cx + a * dx / d, my = cy + a * dy / d;
    Pt p1{mx + h * dy / d, my - h * dx / d};
    Pt p2{mx - h * dy / d, my + h * dx / d};
    double a1 = std::atan2(p1.y - cy, p1.x - cx), a2 = std::atan2(p2.y - cy, p2.x - cx);
    double b1 = std::atan2(p1.y - by, p1.x - bx), b2 = std::atan2(p2.y - by, p2.x - bx);
    cairo_new_sub_path(cr);
    // This arc takes the long way round A, from p2 through the bottom and left to p1. For r = 1 it
    // runs from about 22 to 273 degrees; adding a full turn to a1 keeps the end angle above the
    // start.
    cairo_arc(cr, cx, cy, r, a2, a1 + (a1 < a2 ? 2 * M_PI : 0));
    // Going backwards from p1 to p2 follows the side of B that lies inside A, which forms the
    // hollow edge. The ordinary cairo_arc would bulge out along the far side instead.
    cairo_arc_negative(cr, bx, by, br, b1, b2);
    cairo_close_path(cr);
}

// Only adds the emblem's outline to the current path, so drawEmblem can use it for both the rim
// and the face. Any code outside 0 to 3 gives the diamond. The shape differs per code, so stars
// can be told apart without relying on colour.
void emblemPath(cairo_t* cr, double cx, double cy, double s, int code) {
    switch (code) {
        case 0:  // green: triangle
            roundedPolygon(
                cr,
                {{cx, cy - s * 0.48}, {cx + s * 0.5, cy + s * 0.4}, {cx - s * 0.5, cy + s * 0.4}},
                0.18);
            break;
        case 1:  // red: heart
            heartPath(cr, cx, cy + s * 0.02, s * 1.05);
            break;
        case 2:  // yellow: circle
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy, s * 0.4, 0, 2 * M_PI);
            break;
        case 3:  // purple: crescent moon
            crescentPath(cr, cx - s * 0.06, cy, s * 0.48);
            break;
        default:  // blue: diamond
            roundedPolygon(cr,
                           {{cx, cy - s * 0.52},
                            {cx + s * 0.42, cy},
                            {cx, cy + s * 0.52},
                            {cx - s * 0.42, cy}},
                           0.14);
            break;
    }
}
}  // namespace

void drawEmblem(const Canvas& cv, double cx, double cy, double s, int code, const Rgba& fill) {
    cairo_t* cr = cv.cr();
    Rgba base = starColour(code);
    cairo_save(cr);
    // emblemPath adds to whatever path exists, and cairo_save does not set the path aside, so
    // leftovers from earlier drawing would be filled along with the emblem.
    cairo_new_path(cr);
    // A sunken look: dark rim below-right, then the light face.
    cairo_save(cr);
    // The rim is the same shape moved by (0.03s, 0.05s). The inner save and restore limit the
    // shift to this layer, and the face painted next covers all but the lower right edge.
    cairo_translate(cr, s * 0.03, s * 0.05);
    emblemPath(cr, cx, cy, s, code);
    cv.setColour(base.shade(-0.55).withAlpha(0.55));
    cairo_fill(cr);
    cairo_restore(cr);
    emblemPath(cr, cx, cy, s, code);
    cv.setLinear(0, cy - s / 2, 0, cy + s / 2, {{0, fill}, {1, fill.shade(-0.12)}});
    cairo_fill_preserve(cr);
    // The lower limit keeps outlines visible on small icons: at s = 10, 0.06s is only 0.6, so 1.0
    // is used. The same pattern recurs through the other routines.
    cairo_set_line_width(cr, std::max(1.0, s * 0.06));
    cv.setColour(base.shade(-0.5).withAlpha(0.8));
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawColourStar(const Canvas& cv, double cx, double cy, double s, int code) {
    cairo_t* cr = cv.cr();
    Rgba base = starColour(code);
    // A five-pointed star reaches further above its centre than below, so the centre is lowered by
    // 0.03s. Before rounding, the tips then span about -0.49s to +0.45s around cy instead of
    // -0.52s to +0.42s.
    auto pts = starPoints(cx, cy + s * 0.03, s * 0.52, s * 0.29, 5);
    PathFn shape = [&](cairo_t* c) { roundedPolygon(c, pts, 0.22); };
    cairo_save(cr);
    cv.shadow(shape, s * 0.04, 0.35, s * 0.025, s * 0.04);
    shape(cr);
    cv.setRadial(cx - s * 0.18, cy - s * 0.22, s * 0.02, cx, cy, s * 0.6,
                 {{0, base.shade(0.55)}, {0.45, base}, {1, base.shade(-0.38)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(1.2, s * 0.035));
    cv.setColour(base.shade(-0.6));
    cairo_stroke_preserve(cr);
    // Clipping to the star keeps the gloss ellipse from spilling over the edge. cairo_clip also
    // uses up the path that stroke_preserve kept.
    cairo_clip(cr);
    // Gloss band over the upper left.
    cairo_save(cr);
    cairo_translate(cr, cx - s * 0.07, cy - s * 0.2);
    cairo_rotate(cr, -0.35);
    // Scaling turns the unit circle into a tilted ellipse. Points are fixed in device space as
    // they are added, so the restore after the arc keeps the ellipse while the gradient below is
    // placed in plain, untilted coordinates.
    cairo_scale(cr, s * 0.3, s * 0.14);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cv.setLinear(0, cy - s * 0.34, 0, cy - s * 0.06,
                 {{0, pal::white.withAlpha(0.75)}, {1, pal::white.withAlpha(0.05)}});
    cairo_fill(cr);
    // Ends the clip, so the emblem and the glint are drawn without being cut by the star's
    // outline.
    cairo_restore(cr);
    drawEmblem(cv, cx, cy + s * 0.06, s * 0.3, code);
    // A small glint on the top point.
    drawSparkle(cv, cx - s * 0.02, cy - s * 0.3, s * 0.16, pal::white, 0.9);
}

// Builds the coin from outside in: shaded disc with a dark edge, a thinner inner ring at 0.72r,
// then an embossed star. The sparkle comes last so that nothing covers it.
void drawCoin(const Canvas& cv, double cx, double cy, double s) {
    cairo_t* cr = cv.cr();
    double r = s * 0.46;
    PathFn disc = [&](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, cx, cy, r, 0, 2 * M_PI);
    };
    cairo_save(cr);
    cv.shadow(disc, s * 0.05, 0.3, s * 0.02, s * 0.04);
    disc(cr);
    cv.setRadial(cx - r * 0.4, cy - r * 0.5, r * 0.1, cx, cy, r * 1.1,
                 {{0, hex(0xfff2a8)}, {0.5, pal::gold}, {1, pal::goldDeep}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(1.2, s * 0.05));
    cv.setColour(hex(0x9a5a10));
    cairo_stroke(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r * 0.72, 0, 2 * M_PI);
    cairo_set_line_width(cr, std::max(1.0, s * 0.045));
    cv.setColour(hex(0xd98512, 0.8));
    cairo_stroke(cr);
    // The star's centre is lowered slightly for the same reason as in drawColourStar: its top tip
    // reaches further than its two lower ones.
    auto pts = starPoints(cx, cy + r * 0.04, r * 0.5, r * 0.22, 5);
    roundedPolygon(cr, pts, 0.15);
    cv.setLinear(0, cy - r * 0.5, 0, cy + r * 0.5, {{0, hex(0xfff7c8)}, {1, hex(0xffd23f)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(1.0, s * 0.035));
    cv.setColour(hex(0xc27410));
    cairo_stroke(cr);
    drawSparkle(cv, cx - r * 0.5, cy - r * 0.55, s * 0.28, pal::white, 0.9);
    cairo_restore(cr);
}

// The body comes from diamondGemPath, but the facets are laid out by hand with their own fractions
// of w and h. Nothing ties the two together, so a change to the outline's proportions means
// adjusting `top`, `girdle` and `tip` as well.
void drawDiamond(const Canvas& cv, double cx, double cy, double s) {
    cairo_t* cr = cv.cr();
    double w = s * 0.92, h = s * 0.8;
    PathFn gem = [&](cairo_t* c) { diamondGemPath(c, cx, cy + s * 0.02, w, h); };
    cairo_save(cr);
    cv.shadow(gem, s * 0.05, 0.3, s * 0.02, s * 0.04);
    gem(cr);
    cv.setLinear(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2,
                 {{0, hex(0xd9fbff)}, {0.4, pal::diamond}, {1, pal::diamondDeep}});
    cairo_fill(cr);
    // Facets: the crown band and two pavilion planes.
    double top = cy + s * 0.02 - h * 0.42, girdle = cy + s * 0.02 - h * 0.12,
           tip = cy + s * 0.02 + h * 0.5;
    cairo_move_to(cr, cx - w * 0.28, top);
    cairo_line_to(cr, cx - w * 0.12, girdle);
    cairo_line_to(cr, cx, tip);
    cairo_line_to(cr, cx + w * 0.12, girdle);
    cairo_line_to(cr, cx + w * 0.28, top);
    cairo_close_path(cr);
    cv.setColour(pal::white.withAlpha(0.28));
    cairo_fill(cr);
    cairo_move_to(cr, cx - w * 0.5, girdle);
    cairo_line_to(cr, cx + w * 0.5, girdle);
    cairo_move_to(cr, cx - w * 0.12, girdle);
    cairo_line_to(cr, cx - w * 0.28, top);
    cairo_move_to(cr, cx + w * 0.12, girdle);
    cairo_line_to(cr, cx + w * 0.28, top);
    cairo_set_line_width(cr, std::max(1.0, s * 0.025));
    cv.setColour(pal::white.withAlpha(0.7));
    cairo_stroke(cr);
    // The first fill used up the gem path, so it is built again. Stroking it after the facets
    // covers the ends of the white lines where they meet the edge.
    gem(cr);
    cairo_set_line_width(cr, std::max(1.2, s * 0.045));
    cv.setColour(hex(0x1c3a9a));
    cairo_stroke(cr);
    drawSparkle(cv, cx - w * 0.22, cy - h * 0.28, s * 0.3, pal::white, 0.95);
    cairo_restore(cr);
}

void drawBomb(const Canvas& cv, double cx, double cy, double s, bool spark) {
    cairo_t* cr = cv.cr();
    double r = s * 0.34;
    // Lowering the ball by 0.1s makes room for the fuse and balances the icon: the ball ends at
    // 0.44s below cy and the fuse at about 0.44s above it.
    double by = cy + s * 0.1;
    cairo_save(cr);
    PathFn ball = [&](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, cx, by, r, 0, 2 * M_PI);
    };
    cv.shadow(ball, s * 0.05, 0.35, s * 0.02, s * 0.04);
    // Fuse first so the cap covers its root.
    cairo_move_to(cr, cx + r * 0.45, by - r * 0.95);
    cairo_curve_to(cr, cx + r * 0.7, by - r * 1.5, cx + r * 1.1, by - r * 1.2, cx + r * 1.15,
                   by - r * 1.6);
    cairo_set_line_width(cr, s * 0.07);
    cv.setColour(pal::ink);
    // Stroking one path twice, wide dark then narrow light, gives an outlined cord. Widths of
    // 0.07s and 0.035s leave 0.0175s of ink on each side.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, s * 0.035);
    cv.setColour(hex(0xd9b07a));
    cairo_stroke(cr);
    ball(cr);
    cv.setRadial(cx - r * 0.35, by - r * 0.4, r * 0.05, cx, by, r * 1.05,
                 {{0, hex(0x8a86b8)}, {0.35, hex(0x3b3768)}, {1, hex(0x141230)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(1.2, s * 0.035));
    cv.setColour(hex(0x0c0a20));
    cairo_stroke(cr);
    // Cap.
    cairo_save(cr);
    cairo_translate(cr, cx + r * 0.42, by - r * 0.84);
    cairo_rotate(cr, 0.6);
    roundRect(cr, -r * 0.28, -r * 0.2, r * 0.56, r * 0.36, r * 0.08);
    // Undoing the tilt here leaves the cap's path tilted but lets its gradient run straight down
    // the picture, measured from the ball's centre.
    cairo_restore(cr);
    cv.setLinear(0, by - r, 0, by - r * 0.6, {{0, hex(0xc8c4e0)}, {1, hex(0x6c6890)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(1.0, s * 0.03));
    cv.setColour(hex(0x0c0a20));
    cairo_stroke(cr);
    // Gloss.
    ellipsePath(cr, cx - r * 0.38, by - r * 0.42, r * 0.32, r * 0.2);
    cv.setColour(pal::white.withAlpha(0.55));
    cairo_fill(cr);
    // A golden star on the belly ties the bomb to the game's stars.
    auto pts = starPoints(cx + r * 0.05, by + r * 0.12, r * 0.42, r * 0.19, 5);
    roundedPolygon(cr, pts, 0.15);
    cv.setLinear(0, by - r * 0.3, 0, by + r * 0.55, {{0, hex(0xfff0a0)}, {1, pal::goldDeep}});
    cairo_fill(cr);
    if (spark) {
        // The spark sits on the end of the fuse. Its glow reaches about 0.61s above cy and 0.55s
        // to the right of cx, beyond the half-size that the rest of the bomb keeps to, so callers
        // need extra room when `spark` is set.
        double sx = cx + r * 1.15, sy = by - r * 1.62;
        cv.setRadial(sx, sy, 0, sx, sy, s * 0.16,
                     {{0, hex(0xffffff)}, {0.3, hex(0xffe066)}, {1, hex(0xff8a00, 0)}});
        cairo_arc(cr, sx, sy, s * 0.16, 0, 2 * M_PI);
        cairo_fill(cr);
        drawSparkle(cv, sx, sy, s * 0.28, hex(0xfff6c0));
    }
    cairo_restore(cr);
}

// Everything is drawn around a local origin placed at (cx, cy), which lies on the handle just
// below the head. The hammer therefore swings about that point, and a positive angle turns it
// clockwise on screen.
void drawHammer(const Canvas& cv, double cx, double cy, double s, double angleDeg) {
    cairo_t* cr = cv.cr();
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angleDeg * M_PI / 180);
    // Handle.
    PathFn handle = [&](cairo_t* c) {
        roundRect(c, -s * 0.06, -s * 0.12, s * 0.12, s * 0.58, s * 0.05);
    };
    PathFn head = [&](cairo_t* c) {
        roundRect(c, -s * 0.36, -s * 0.38, s * 0.72, s * 0.3, s * 0.1);
    };
    // The handle goes first because the head overlaps it by 0.04s: the handle starts at -0.12s and
    // the head ends at -0.08s.
    handle(cr);
    cv.setLinear(-s * 0.06, 0, s * 0.06, 0, {{0, hex(0xf0c080)}, {1, hex(0xa8672a)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(1.0, s * 0.03));
    cv.setColour(hex(0x5a3214));
    cairo_stroke(cr);
    head(cr);
    cv.setLinear(0, -s * 0.38, 0, -s * 0.08,
                 {{0, hex(0xff9a9a)}, {0.45, pal::red}, {1, pal::redDeep}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(1.2, s * 0.035));
    cv.setColour(hex(0x6e0f22));
    cairo_stroke(cr);
    // Golden bands at both faces.
    for (double x : {-s * 0.3, s * 0.22}) {
        cairo_rectangle(cr, x, -s * 0.38, s * 0.08, s * 0.3);
        cv.setLinear(0, -s * 0.38, 0, -s * 0.08, {{0, hex(0xfff0a0)}, {1, pal::goldDeep}});
        cairo_fill(cr);
    }
    // The bands are as tall as the head and paint over the inner half of its outline, so the
    // outline is stroked again on top.
    head(cr);
    cairo_set_line_width(cr, std::max(1.2, s * 0.035));
    cv.setColour(hex(0x6e0f22));
    cairo_stroke(cr);
    roundRect(cr, -s * 0.3, -s * 0.35, s * 0.6, s * 0.08, s * 0.04);
    cv.setColour(pal::white.withAlpha(0.5));
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawBrush(const Canvas& cv, double cx, double cy, double s) {
    cairo_t* cr = cv.cr();
    cairo_save(cr);
    // Paint splashes in the five star colours behind the brush.
    const double spots[5][3] = {{-0.3, 0.28, 0.11},
                                {-0.08, 0.36, 0.09},
                                {0.16, 0.34, 0.1},
                                {0.34, 0.2, 0.08},
                                {-0.38, 0.06, 0.08}};
    for (int i = 0; i < 5; ++i) {
        cairo_arc(cr, cx + spots[i][0] * s, cy + spots[i][1] * s, spots[i][2] * s, 0, 2 * M_PI);
        cv.setColour(starColour(i));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, std::max(1.0, s * 0.02));
        cv.setColour(starColour(i).shade(-0.5));
        cairo_stroke(cr);
    }
    // The splashes are placed in plain coordinates, so this transform must come after them. The
    // turn of 0.75 radians, about 43 degrees, points the handle up to the right and the bristles
    // down to the left.
    cairo_translate(cr, cx + s * 0.04, cy - s * 0.04);
    cairo_rotate(cr, 0.75);
    // Handle.
    roundRect(cr, -s * 0.06, -s * 0.5, s * 0.12, s * 0.5, s * 0.06);
    cv.setLinear(-s * 0.06, 0, s * 0.06, 0, {{0, hex(0x7fd0ff)}, {1, hex(0x1f6ad0)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(1.0, s * 0.03));
    cv.setColour(hex(0x123a80));
    cairo_stroke(cr);
    // Ferrule.
    roundRect(cr, -s * 0.08, -s * 0.02, s * 0.16, s * 0.1, s * 0.02);
    cv.setLinear(-s * 0.08, 0, s * 0.08, 0, {{0, hex(0xf4f4ff)}, {1, hex(0x8a8aa8)}});
    cairo_fill_preserve(cr);
    // No width is set here: the ferrule's outline uses the one left over from the handle, so a
    // change there alters both.
    cv.setColour(hex(0x40405a));
    cairo_stroke(cr);
    // Bristles with a rainbow tip.
    cairo_move_to(cr, -s * 0.08, s * 0.08);
    cairo_curve_to(cr, -s * 0.12, s * 0.22, -s * 0.04, s * 0.34, s * 0.0, s * 0.4);
    cairo_curve_to(cr, s * 0.04, s * 0.34, s * 0.12, s * 0.22, s * 0.08, s * 0.08);
    cairo_close_path(cr);
    // The gradient runs along the brush from the ferrule's lower edge at 0.08s to the tip at 0.4s,
    // and it turns with the brush because it is set while the rotation is still active.
    cv.setLinear(0, s * 0.08, 0, s * 0.4,
                 {{0, pal::starRed},
                  {0.3, pal::starYellow},
                  {0.55, pal::starGreen},
                  {0.8, pal::starBlue},
                  {1, pal::starPurple}});
    cairo_fill_preserve(cr);
    cv.setColour(pal::ink);
    cairo_set_line_width(cr, std::max(1.0, s * 0.03));
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawWand(const Canvas& cv, double cx, double cy, double s) {
    cairo_t* cr = cv.cr();
    cairo_save(cr);
    // Rainbow arc behind.
    const Rgba bands[5] = {pal::starRed, pal::starYellow, pal::starGreen, pal::starBlue,
                           pal::starPurple};
    for (int i = 0; i < 5; ++i) {
        cairo_new_path(cr);
        // Angles from 1.05 to 1.95 pi lie in the upper half because y grows downwards. Each radius
        // is 0.055s smaller than the last, 0.42s down to 0.2s, and the line width is the same
        // 0.055s, so the bands touch without gaps or overlap.
        cairo_arc(cr, cx + s * 0.05, cy + s * 0.18, s * (0.42 - i * 0.055), M_PI * 1.05,
                  M_PI * 1.95);
        cairo_set_line_width(cr, s * 0.055);
        cv.setColour(bands[i]);
        cairo_stroke(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, cx - s * 0.04, cy + s * 0.08);
    cairo_rotate(cr, -0.7);
    roundRect(cr, -s * 0.045, -s * 0.05, s * 0.09, s * 0.5, s * 0.04);
    cv.setColour(hex(0x3b3768));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(1.0, s * 0.025));
    cv.setColour(pal::ink);
    cairo_stroke(cr);
    cairo_rectangle(cr, -s * 0.045, s * 0.34, s * 0.09, s * 0.08);
    cv.setColour(pal::white);
    cairo_fill(cr);
    cairo_restore(cr);
    // Star tip.
    double tx = cx - s * 0.2, ty = cy - s * 0.1;
    auto pts = starPoints(tx, ty, s * 0.26, s * 0.12, 5);
    PathFn star = [&](cairo_t* c) { roundedPolygon(c, pts, 0.18); };
    cv.glow(star, hex(0xfff2a0, 0.8), s * 0.08);
    star(cr);
    cv.setRadial(tx - s * 0.05, ty - s * 0.06, 0, tx, ty, s * 0.3,
                 {{0, hex(0xfffbe0)}, {0.5, pal::gold}, {1, pal::goldDeep}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(1.0, s * 0.03));
    cv.setColour(hex(0x8a4a08));
    cairo_stroke(cr);
    drawSparkle(cv, cx + s * 0.28, cy - s * 0.3, s * 0.2, pal::white);
    drawSparkle(cv, cx + s * 0.36, cy + s * 0.02, s * 0.14, hex(0xfff2a0));
    cairo_restore(cr);
}

// The lid is wider than the body and overlaps it by 0.04s, so it has to be drawn second. For s =
// 100 and cy = 0, the lid spans -8 to 8 and the body 4 to 54.
void drawGift(const Canvas& cv, double cx, double cy, double s, const Rgba& box) {
    cairo_t* cr = cv.cr();
    cairo_save(cr);
    double w = s * 0.78, h = s * 0.5, top = cy - s * 0.08;
    PathFn body = [&](cairo_t* c) {
        roundRect(c, cx - w * 0.46, top + s * 0.12, w * 0.92, h, s * 0.05);
    };
    PathFn lid = [&](cairo_t* c) { roundRect(c, cx - w / 2, top, w, s * 0.16, s * 0.05); };
    cv.glossy(body, box, std::max(1.2, s * 0.035));
    cv.glossy(lid, box.shade(0.1), std::max(1.2, s * 0.035), false);
    // Ribbon.
    cairo_rectangle(cr, cx - s * 0.07, top, s * 0.14, h + s * 0.12);
    cv.setLinear(cx - s * 0.07, 0, cx + s * 0.07, 0, {{0, hex(0xfff0a0)}, {1, pal::goldDeep}});
    cairo_fill(cr);
    // Bow.
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx, top);
        // Each loop leaves the knot and returns to it; `side` mirrors the control points to make
        // the left and right halves.
        cairo_curve_to(cr, cx + side * s * 0.32, top - s * 0.3, cx + side * s * 0.36,
                       top + s * 0.02, cx, top);
        cv.setLinear(0, top - s * 0.25, 0, top, {{0, hex(0xfff3b0)}, {1, pal::gold}});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, std::max(1.0, s * 0.03));
        cv.setColour(hex(0x9a5a10));
        cairo_stroke(cr);
    }
    // The knot is painted last to hide the point where both loops meet.
    cairo_arc(cr, cx, top, s * 0.055, 0, 2 * M_PI);
    cv.setColour(pal::goldDeep);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawVideo(const Canvas& cv, double cx, double cy, double s) {
    cairo_t* cr = cv.cr();
    PathFn body = [&](cairo_t* c) {
        roundRect(c, cx - s * 0.42, cy - s * 0.3, s * 0.84, s * 0.6, s * 0.14);
    };
    cv.glossy(body, pal::pink, std::max(1.2, s * 0.04));
    cairo_save(cr);
    // The corners lie at -0.1s, -0.1s and 0.2s, which average to zero, so the triangle's centre of
    // mass falls on cx and it looks centred in the body.
    cairo_move_to(cr, cx - s * 0.1, cy - s * 0.17);
    cairo_line_to(cr, cx + s * 0.2, cy);
    cairo_line_to(cr, cx - s * 0.1, cy + s * 0.17);
    cairo_close_path(cr);
    cv.setColour(pal::white);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(1.0, s * 0.03));
    cv.setColour(pal::pinkDeep.shade(-0.3));
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawCheck(const Canvas& cv, double cx, double cy, double s) {
    cairo_t* cr = cv.cr();
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.34, cy + s * 0.0);
    cairo_line_to(cr, cx - s * 0.1, cy + s * 0.26);
    cairo_line_to(cr, cx + s * 0.36, cy - s * 0.28);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, s * 0.26);
    cv.setColour(pal::ink);
    // The wide dark stroke stays visible as a border of 0.055s, half the difference between 0.26s
    // and 0.15s. Round caps and joins keep that border even around the ends and the bend.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, s * 0.15);
    cv.setLinear(0, cy - s * 0.3, 0, cy + s * 0.3, {{0, hex(0xb4ff7a)}, {1, pal::greenDeep}});
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawCloseMark(const Canvas& cv, double cx, double cy, double s) {
    cairo_t* cr = cv.cr();
    cairo_save(cr);
    cairo_new_path(cr);
    double d = s * 0.22;
    cairo_move_to(cr, cx - d, cy - d);
    cairo_line_to(cr, cx + d, cy + d);
    cairo_move_to(cr, cx + d, cy - d);
    cairo_line_to(cr, cx - d, cy + d);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, s * 0.2);
    cv.setColour(hex(0x7a1020));
    // Both diagonals belong to one path, so all the dark border is laid down before any white.
    // Drawing them one after the other would leave a dark edge crossing the first bar.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, s * 0.12);
    cv.setColour(pal::white);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Shared by drawPlus and drawMinus: the horizontal bar is always there and `vertical` adds the
// second one. Stroking both as one path paints the translucent border once, so it does not darken
// at the crossing.
static void bars(const Canvas& cv, double cx, double cy, double s, bool vertical,
                 const Rgba& colour) {
    cairo_t* cr = cv.cr();
    cairo_save(cr);
    cairo_new_path(cr);
    double d = s * 0.26;
    cairo_move_to(cr, cx - d, cy);
    cairo_line_to(cr, cx + d, cy);
    if (vertical) {
        cairo_move_to(cr, cx, cy - d);
        cairo_line_to(cr, cx, cy + d);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, s * 0.22);
    cv.setColour(pal::ink.withAlpha(0.8));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, s * 0.13);
    cv.setColour(colour);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawPlus(const Canvas& cv, double cx, double cy, double s, const Rgba& colour) {
    bars(cv, cx, cy, s, true, colour);
}

void drawMinus(const Canvas& cv, double cx, double cy, double s, const Rgba& colour) {
    bars(cv, cx, cy, s, false, colour);
}

void drawGear(const Canvas& cv, double cx, double cy, double s) {
    cairo_t* cr = cv.cr();
    std::vector<Pt> pts;
    int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        double a = (i + 0.5) * 2 * M_PI / (teeth * 4);
        // Four corners make one tooth: two on the outer radius, then two on the inner. The 32
        // corners are 11.25 degrees apart, so the first tooth has its top from about 5.6 to 16.9
        // degrees and the teeth repeat every 45.
        double r = (i % 4 < 2) ? s * 0.42 : s * 0.32;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    PathFn gear = [&](cairo_t* c) {
        roundedPolygon(c, pts, 0.2);
        cairo_new_sub_path(c);
        // The hub circle runs against the direction of the teeth, so it stays a hole under the
        // winding rule as well as under the even-odd rule set below.
        cairo_arc_negative(c, cx, cy, s * 0.13, 0, -2 * M_PI);
    };
    cairo_save(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cv.glossy(gear, hex(0xeef2ff), std::max(1.2, s * 0.04), true, 0.4);
    cairo_restore(cr);
}

void drawNote(const Canvas& cv, double cx, double cy, double s, bool crossed) {
    cairo_t* cr = cv.cr();
    cairo_save(cr);
    // Heads, stems and beam go into one path so that cv.glossy treats them as a single shape. The
    // outline climbs the outer side of the left stem, crosses the beam, goes down the right stem
    // and returns along the inner sides.
    PathFn note = [&](cairo_t* c) {
        ellipsePath(c, cx - s * 0.16, cy + s * 0.24, s * 0.15, s * 0.11);
        ellipsePath(c, cx + s * 0.22, cy + s * 0.16, s * 0.15, s * 0.11);
        cairo_new_sub_path(c);
        cairo_move_to(c, cx - s * 0.06, cy + s * 0.24);
        cairo_line_to(c, cx - s * 0.06, cy - s * 0.3);
        cairo_line_to(c, cx + s * 0.36, cy - s * 0.38);
        cairo_line_to(c, cx + s * 0.36, cy + s * 0.16);
        cairo_line_to(c, cx + s * 0.28, cy + s * 0.16);
        cairo_line_to(c, cx + s * 0.28, cy - s * 0.2);
        cairo_line_to(c, cx + s * 0.02, cy - s * 0.15);
        cairo_line_to(c, cx + s * 0.02, cy + s * 0.24);
        cairo_close_path(c);
    };
    cv.glossy(note, crossed ? pal::grey : hex(0xffffff), std::max(1.2, s * 0.04), true, 0.3);
    // The slash uses the wide-then-narrow stroke too, and comes after the note so that it lies
    // across it.
    if (crossed) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - s * 0.36, cy - s * 0.36);
        cairo_line_to(cr, cx + s * 0.38, cy + s * 0.38);
        cairo_set_line_width(cr, s * 0.14);
        cv.setColour(pal::ink);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, s * 0.08);
        cv.setColour(pal::red);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void drawHome(const Canvas& cv, double cx, double cy, double s) {
    PathFn house = [&](cairo_t* c) {
        // The roof reaches 0.42s to each side and steps in to walls at 0.28s on the same level,
        // which forms the eaves.
        roundedPolygon(c,
                       {{cx, cy - s * 0.42},
                        {cx + s * 0.42, cy - s * 0.02},
                        {cx + s * 0.28, cy - s * 0.02},
                        {cx + s * 0.28, cy + s * 0.36},
                        {cx - s * 0.28, cy + s * 0.36},
                        {cx - s * 0.28, cy - s * 0.02},
                        {cx - s * 0.42, cy - s * 0.02}},
                       0.12);
    };
    cv.glossy(house, hex(0xffffff), std::max(1.2, s * 0.05), true, 0.3);
    cairo_t* cr = cv.cr();
    // The door ends at 0.1s + 0.26s = 0.36s, level with the bottom of the walls.
    roundRect(cr, cx - s * 0.08, cy + s * 0.1, s * 0.16, s * 0.26, s * 0.04);
    cv.setColour(pal::orangeDeep);
    cairo_fill(cr);
}

void drawClock(const Canvas& cv, double cx, double cy, double s) {
    cairo_t* cr = cv.cr();
    PathFn face = [&](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, cx, cy, s * 0.42, 0, 2 * M_PI);
    };
    cv.glossy(face, hex(0xfff6e0), std::max(1.2, s * 0.05), true, 0.3);
    cairo_save(cr);
    cairo_new_path(cr);
    // Twelve separate short lines, 30 degrees apart, are collected and stroked together. Each has
    // its own move_to, so they are not joined to each other.
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        cairo_move_to(cr, cx + s * 0.3 * std::cos(a), cy + s * 0.3 * std::sin(a));
        cairo_line_to(cr, cx + s * 0.34 * std::cos(a), cy + s * 0.34 * std::sin(a));
    }
    cairo_set_line_width(cr, s * 0.03);
    cv.setColour(pal::inkSoft);
    cairo_stroke(cr);
    // The hands are fixed, about 0.26s and 0.19s long. They are stroked after the marks because
    // they need a heavier line than the marks do.
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, cy - s * 0.26);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + s * 0.18, cy + s * 0.06);
    cairo_set_line_width(cr, s * 0.06);
    cv.setColour(pal::ink);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawQuestion(const Canvas& cv, double cx, double cy, double s) {
    TextStyle st;
    // The text size and its outline both follow s, so the mark keeps its weight at any scale.
    st.size = s * 0.8;
    st.top = hex(0xffffff);
    st.bottom = hex(0xdfe8ff);
    st.outlineWidth = s * 0.1;
    cv.text("?", cx, cy, st);
}

void drawCalendar(const Canvas& cv, double cx, double cy, double s) {
    cairo_t* cr = cv.cr();
    PathFn page = [&](cairo_t* c) {
        roundRect(c, cx - s * 0.38, cy - s * 0.3, s * 0.76, s * 0.68, s * 0.1);
    };
    cv.glossy(page, hex(0xffffff), std::max(1.2, s * 0.04), true, 0.2);
    cairo_save(cr);
    page(cr);
    // The red strip is 0.02s larger than the page at the top and sides. The clip trims it to the
    // page's rounded corners, and the restore lifts the clip before the rings, which stick out
    // above the page.
    cairo_clip(cr);
    cairo_rectangle(cr, cx - s * 0.4, cy - s * 0.32, s * 0.8, s * 0.2);
    cv.setLinear(0, cy - s * 0.32, 0, cy - s * 0.12, {{0, hex(0xff8a8a)}, {1, pal::redDeep}});
    cairo_fill(cr);
    cairo_restore(cr);
    // The strip covers the inner half of the page's upper outline, so the whole outline is drawn
    // again in ink.
    page(cr);
    cairo_set_line_width(cr, std::max(1.2, s * 0.04));
    cv.setColour(pal::ink);
    cairo_stroke(cr);
    for (int side : {-1, 1}) {
        roundRect(cr, cx + side * s * 0.2 - s * 0.04, cy - s * 0.4, s * 0.08, s * 0.18, s * 0.04);
        cv.setColour(pal::inkSoft);
        cairo_fill(cr);
    }
    drawCheck(cv, cx, cy + s * 0.12, s * 0.5);
}

void drawWheelIcon(const Canvas& cv, double cx, double cy, double s) {
    cairo_t* cr = cv.cr();
    cairo_save(cr);
    double r = s * 0.42;
    PathFn disc = [&](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, cx, cy, r, 0, 2 * M_PI);
    };
    cv.shadow(disc, s * 0.04, 0.35);
    const Rgba cols[4] = {pal::starRed, pal::starYellow, pal::starGreen, pal::starBlue};
    for (int i = 0; i < 8; ++i) {
        cairo_move_to(cr, cx, cy);
        // Eight slices of 45 degrees, with -pi/2 starting the first at the top. Four colours used
        // twice give opposite slices the same colour and never put equal ones side by side, not
        // even where the last slice meets the first.
        cairo_arc(cr, cx, cy, r, i * M_PI / 4 - M_PI / 2, (i + 1) * M_PI / 4 - M_PI / 2);
        cairo_close_path(cr);
        cv.setColour(cols[i % 4]);
        cairo_fill(cr);
    }
    disc(cr);
    cv.setRadial(cx - r * 0.4, cy - r * 0.5, 0, cx, cy, r,
                 {{0, pal::white.withAlpha(0.5)}, {1, pal::white.withAlpha(0)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, s * 0.08);
    cv.setColour(pal::gold);
    cairo_stroke_preserve(cr);
    // This time the narrow ink line runs along the middle of the wide gold one. Its 0.025s width
    // also stays in force for the outlines of the hub and the pointer below.
    cairo_set_line_width(cr, s * 0.025);
    cv.setColour(pal::ink);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r * 0.18, 0, 2 * M_PI);
    cv.setColour(pal::gold);
    cairo_fill_preserve(cr);
    cv.setColour(pal::ink);
    cairo_stroke(cr);
    // Pointer at the top.
    cairo_move_to(cr, cx - s * 0.1, cy - r - s * 0.06);
    cairo_line_to(cr, cx + s * 0.1, cy - r - s * 0.06);
    cairo_line_to(cr, cx, cy - r + s * 0.14);
    cairo_close_path(cr);
    cv.setColour(pal::redDeep);
    cairo_fill_preserve(cr);
    cv.setColour(pal::ink);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawSparkle(const Canvas& cv, double cx, double cy, double s, const Rgba& colour,
                 double alpha) {
    cairo_t* cr = cv.cr();
    cairo_save(cr);
    cairo_new_path(cr);
    // `w` sets how far the sides cave in: both control points of each curve lie at (w, w) from the
    // centre. For s = 100 the tips are 50 out and the control points at 9, so the middle of a side
    // passes about (13, 13) instead of the (25, 25) of a straight edge.
    double r = s / 2, w = s * 0.09;
    cairo_move_to(cr, cx, cy - r);
    cairo_curve_to(cr, cx + w, cy - w, cx + w, cy - w, cx + r, cy);
    cairo_curve_to(cr, cx + w, cy + w, cx + w, cy + w, cx, cy + r);
    cairo_curve_to(cr, cx - w, cy + w, cx - w, cy + w, cx - r, cy);
    cairo_curve_to(cr, cx - w, cy - w, cx - w, cy - w, cx, cy - r);
    cairo_close_path(cr);
    cv.setColour(colour.withAlpha(alpha));
    cairo_fill(cr);
    // A soft round core is laid over the star and fades out at 0.45r. The centre is painted twice,
    // so with an alpha below 1 it comes out denser than the tips.
    cv.setRadial(cx, cy, 0, cx, cy, r * 0.45,
                 {{0, colour.withAlpha(alpha)}, {1, colour.withAlpha(0)}});
    cairo_arc(cr, cx, cy, r * 0.45, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawDoubleArrow(const Canvas& cv, double cx, double cy, double s, bool horizontal) {
    cairo_t* cr = cv.cr();
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The vertical form is the same arrow turned by a quarter. The gradient is set under this
    // rotation too, so it always shades across the shaft, and its light side ends up on the right
    // when vertical.
    if (!horizontal) cairo_rotate(cr, M_PI / 2);
    PathFn arrow = [&](cairo_t* c) {
        roundedPolygon(c,
                       {{-s * 0.5, 0},
                        {-s * 0.2, -s * 0.3},
                        {-s * 0.2, -s * 0.12},
                        {s * 0.2, -s * 0.12},
                        {s * 0.2, -s * 0.3},
                        {s * 0.5, 0},
                        {s * 0.2, s * 0.3},
                        {s * 0.2, s * 0.12},
                        {-s * 0.2, s * 0.12},
                        {-s * 0.2, s * 0.3}},
                       0.12);
    };
    cairo_new_path(cr);
    arrow(cr);
    cairo_set_line_width(cr, s * 0.12);
    cv.setColour(hex(0x8a3a00));
    // The stroke comes before the fill, unlike in most icons here, so the fill hides its inner
    // half and 0.06s of border stays visible outside the shape.
    cairo_stroke_preserve(cr);
    cv.setLinear(0, -s * 0.3, 0, s * 0.3, {{0, hex(0xffffff)}, {1, hex(0xffe8b0)}});
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawPowerOrb(const Canvas& cv, double cx, double cy, double s) {
    cairo_t* cr = cv.cr();
    double r = s * 0.45;
    PathFn disc = [&](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, cx, cy, r, 0, 2 * M_PI);
    };
    cairo_save(cr);
    cv.shadow(disc, s * 0.04, 0.35, s * 0.025, s * 0.04);
    // A rainbow rim says "special" without borrowing one star colour.
    for (int i = 0; i < 5; ++i) {
        cairo_move_to(cr, cx, cy);
        // Five sectors of 72 degrees, starting at the top, fill the whole disc out to the centre.
        cairo_arc(cr, cx, cy, r, -M_PI / 2 + i * 2 * M_PI / 5, -M_PI / 2 + (i + 1) * 2 * M_PI / 5);
        cairo_close_path(cr);
        cv.setColour(starColour(i));
        cairo_fill(cr);
    }
    cairo_new_sub_path(cr);
    // The orange disc covers the sectors up to 0.8r, which leaves a coloured rim of 0.2r, or
    // 0.09s.
    cairo_arc(cr, cx, cy, r * 0.8, 0, 2 * M_PI);
    cv.setRadial(cx - r * 0.3, cy - r * 0.35, r * 0.05, cx, cy, r,
                 {{0, hex(0xfff6c8)}, {0.5, hex(0xffb22e)}, {1, hex(0xe2601a)}});
    cairo_fill(cr);
    disc(cr);
    cairo_set_line_width(cr, std::max(1.2, s * 0.035));
    cv.setColour(pal::ink);
    cairo_stroke(cr);
    ellipsePath(cr, cx - r * 0.25, cy - r * 0.5, r * 0.45, r * 0.2);
    cv.setColour(pal::white.withAlpha(0.5));
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawRays(const Canvas& cv, double cx, double cy, double r, int count, const Rgba& colour) {
    cairo_t* cr = cv.cr();
    cairo_save(cr);
    for (int i = 0; i < count; ++i) {
        // Each ray takes half of its step, so rays and gaps are equally wide: with count = 12 the
        // step is 30 degrees and a ray covers 15. A count of zero or less adds no rays.
        double a0 = i * 2 * M_PI / count, a1 = a0 + M_PI / count;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, a0, a1);
        cairo_close_path(cr);
    }
    // All wedges form one path and share one gradient, which fades to clear at r, so the rays end
    // without a visible edge.
    cv.setRadial(cx, cy, 0, cx, cy, r,
                 {{0, colour}, {0.6, colour.withAlpha(colour.a * 0.5)}, {1, colour.withAlpha(0)}});
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace art
