// Animation strips: equal frames side by side, as the board and screens cut them.
#include <cmath>
#include <functional>
#include <random>

#include "Icons.h"
#include "PictureMaker.h"

namespace art {
namespace {
using FrameFn = std::function<void(Canvas& f, int i, double t)>;

// The painter holds its own copies of count and fn, so it stays valid after this call returns. The
// count must be at least 1, and the picture's width a multiple of it, because the integer division
// drops any remainder and leaves it unpainted on the right.
std::function<void(Canvas&)> strip(int count, FrameFn fn) {
    return [count, fn](Canvas& c) {
        int fw = c.width() / count, fh = c.height();
        for (int i = 0; i < count; ++i) {
            // A fresh canvas for each frame cuts off whatever overshoots the frame, so a wide
            // spark can't spill into its neighbour, and no path, transform or colour carries over
            // to the next frame.
            Canvas f(fw, fh);
            // Time runs from 0 to 1 with both ends included: of 9 frames, frame 4 gets 4 / 8 =
            // 0.5. A single frame gets 0 instead of a division by zero.
            fn(f, i, count > 1 ? static_cast<double>(i) / (count - 1) : 0.0);
            c.paint(f, i * fw, 0);
        }
    };
}

// Fast at first, slowing to a stop: 0.5 gives 0.75. Past 1 the curve would turn back down, so
// callers that speed t up clamp it to 1 first.
double easeOut(double t) {
    return 1 - (1 - t) * (1 - t);
}

void disc(const Canvas& c, double x, double y, double r) {
    // Starts a separate sub-path, so no line joins the circle to an earlier point. Whatever is
    // already in the path stays, which lets several discs share one fill.
    cairo_new_sub_path(c.cr());
    cairo_arc(c.cr(), x, y, std::max(0.1, r), 0, 2 * M_PI);
}

// Sparks thrown out from the centre; positions are fixed per seed so frames agree.
void sparks(const Canvas& c, double cx, double cy, double reach, double size, int count,
            const std::vector<Rgba>& colours, double alpha, unsigned seed, double fall = 0) {
    // Restarting the generator on each call gives the same sparks for the same seed. Each spark
    // takes three draws in turn (angle, distance, size), so an extra draw would shift all the
    // later ones.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    for (int k = 0; k < count; ++k) {
        // Each spark stays in the first 60% of its own slice of the circle: with 10 sparks a slice
        // is 36 degrees and the shift is below 21.6, so they never bunch up.
        double a = (k + u(rng) * 0.6) * 2 * M_PI / count;
        double d = reach * (0.75 + 0.25 * u(rng));
        // The colours are handed out in turn, so the list must not be empty.
        Rgba col = colours[k % colours.size()];
        double x = cx + d * std::cos(a), y = cy + d * std::sin(a) + fall;
        drawSparkle(c, x, y, size * (0.8 + 0.4 * u(rng)), col, alpha);
    }
}

// Layers the blast from back to front: smoke, fireball, petals, sparks. Sizes follow grow and
// opacity follows fade, so at t = 1 all of it has faded out. The radius comes from the frame's
// width, which lets one routine serve frames of 120 and 200.
void explosion(Canvas& f, double t, double scale, unsigned seed) {
    cairo_t* cr = f.cr();
    double cx = f.width() / 2.0, cy = f.height() / 2.0;
    double R = f.width() * 0.46 * scale;
    // Full size is reached at t = 0.625, while the fade starts at 0.5, so the blast is still
    // spreading slightly as it begins to vanish.
    double grow = easeOut(std::min(1.0, t * 1.6));
    double fade = t < 0.5 ? 1.0 : 1.0 - (t - 0.5) / 0.5;
    // Smoke ring lingering at the end.
    if (t > 0.35) {
        double sr = R * (0.6 + 0.4 * t);
        for (int k = 0; k < 9; ++k) {
            // The seed only turns the smoke ring, as an angle in radians.
            double a = k * 2 * M_PI / 9 + seed;
            disc(f, cx + sr * 0.75 * std::cos(a), cy + sr * 0.75 * std::sin(a), sr * 0.28);
        }
        // All nine puffs are one path filled once, so the translucent smoke doesn't get denser
        // where they overlap.
        f.setColour(hex(0x6a6488, 0.45 * fade));
        cairo_fill(cr);
    }
    disc(f, cx, cy, R * (0.3 + 0.7 * grow));
    // The gradient ends at the disc's own radius with zero opacity, so the fireball has no hard
    // rim. Change both radii together.
    f.setRadial(cx, cy, 0, cx, cy, R * (0.3 + 0.7 * grow),
                {{0, hex(0xffffff, fade)},
                 {0.3, hex(0xfff07a, fade)},
                 {0.65, hex(0xff9a2e, 0.85 * fade)},
                 {1, hex(0xe23a1a, 0)}});
    cairo_fill(cr);
    // Flame petals.
    int petals = 8;
    cairo_new_path(cr);
    for (int k = 0; k < petals; ++k) {
        double a = k * 2 * M_PI / petals + t * 0.5;
        // At t = 0 the inner radius is 0 and the petals have no area, so the first frame shows
        // just the fireball and sparks. Fully grown in a 120 frame, R is 55.2 and a petal runs
        // from about 19 to 50.
        double r0 = R * 0.35 * grow, r1 = R * (0.55 + 0.35 * grow);
        cairo_move_to(cr, cx + r0 * std::cos(a - 0.3), cy + r0 * std::sin(a - 0.3));
        cairo_line_to(cr, cx + r1 * std::cos(a), cy + r1 * std::sin(a));
        cairo_line_to(cr, cx + r0 * std::cos(a + 0.3), cy + r0 * std::sin(a + 0.3));
        cairo_close_path(cr);
    }
    f.setColour(hex(0xffb02e, 0.75 * fade));
    cairo_fill(cr);
    // The seed is the same in each frame while the reach grows from 0.4 R to R, so the same sparks
    // travel outwards instead of jumping about.
    sparks(f, cx, cy, R * (0.4 + 0.6 * grow), f.width() * 0.14, 10,
           {hex(0xfff6a0), hex(0xffffff), hex(0xffb02e)}, fade, seed);
}

// Takes its pose from tables of nine entries, so i must be 0 to 8 and the strip must have exactly
// nine frames.
void hammerFrame(Canvas& f, int i, double t) {
    double cx = f.width() / 2.0, cy = f.height() / 2.0;
    // The grip stays right of the star; the head swings down from above onto the centre
    // (frame 3), then bounces back a little and fades.
    const double angles[9] = {-8, -28, -58, -90, -80, -86, -78, -70, -64};
    const double alpha[9] = {1, 1, 1, 1, 1, 1, 0.85, 0.6, 0.3};
    // The pivot lies 50 right of the centre. At -90 degrees the upright hammer points left, and
    // its head, 0.69 * 72 = 49.7 from the pivot, lands almost exactly on the centre.
    const double px = cx + 50, py = cy + 4, s = 72;
    if (i >= 3) {
        // Runs from 0 at the hit in frame 3 to 1 in frame 8, taking the shock ring from radius 14
        // to 48 while it thins and fades out.
        double k = (i - 3) / 5.0;
        cairo_t* cr = f.cr();
        disc(f, cx, cy, 14 + 34 * k);
        cairo_set_line_width(cr, 6 * (1 - k) + 1);
        f.setColour(hex(0xffffff, 0.95 * (1 - k)));
        cairo_stroke(cr);
        sparks(f, cx, cy, 20 + 28 * k, 18, 6, {hex(0xfff07a), hex(0xffffff)}, 1 - k * 0.8, 7);
    }
    // The hammer gets a canvas of its own so that it can fade as one picture; fading its parts
    // singly would let them show through each other.
    Canvas h(f.width(), f.height());
    cairo_t* hc = h.cr();
    // The move comes before the turn, so the hammer swings about the grip and not about the
    // frame's corner.
    cairo_translate(hc, px, py);
    cairo_rotate(hc, angles[i] * M_PI / 180);
    // Drawn upright with the handle's end at the pivot; the head sits 0.69 s above it.
    drawHammer(h, 0, -0.46 * s, s, 0);
    f.paint(h, 0, 0, alpha[i]);
    (void)t;
}

// Draws the flame along the x axis and lets the transform place it: it grows from the left or top
// edge when tipAtEnd is true, otherwise from the right or bottom. Its size depends on i and seed
// alone, so opposite halves with the same seed match in length.
void flame(Canvas& f, int i, bool horizontal, bool tipAtEnd, unsigned seed) {
    cairo_t* cr = f.cr();
    double w = f.width(), h = f.height();
    std::mt19937 rng(seed + i * 31);
    std::uniform_real_distribution<double> u(0.85, 1.1);
    // The factors range over 0.64 to 0.80 and 0.85 to 1.1, so the flame flickers between about 54%
    // and 88% of the frame and its tip stays inside.
    double len = (horizontal ? w : h) * (0.72 + 0.08 * std::sin(i * 1.9)) * u(rng);
    double thick = (horizontal ? h : w) * 0.42;
    cairo_save(cr);
    if (horizontal) {
        cairo_translate(cr, tipAtEnd ? 0 : w, h / 2);
        // Mirrors the x axis after moving to the right edge, so the same outline points left.
        if (!tipAtEnd) cairo_scale(cr, -1, 1);
    } else {
        cairo_translate(cr, w / 2, tipAtEnd ? 0 : h);
        cairo_rotate(cr, tipAtEnd ? M_PI / 2 : -M_PI / 2);
    }
    // Base at x = 0, tip at x = len.
    for (int layer = 0; layer < 3; ++layer) {
        // The layers shrink to 1, 0.7 and 0.4 of the size about the shared base. The largest must
        // come first, or it would cover the hot core.
        double k = 1 - layer * 0.3;
        cairo_new_path(cr);
        cairo_move_to(cr, 0, -thick * k);
        cairo_curve_to(cr, len * 0.35 * k, -thick * k, len * 0.7 * k, -thick * 0.25 * k, len * k,
                       0);
        cairo_curve_to(cr, len * 0.7 * k, thick * 0.25 * k, len * 0.35 * k, thick * k, 0,
                       thick * k);
        cairo_close_path(cr);
        const Rgba cols[3] = {hex(0xff5a1a, 0.85), hex(0xffb02e, 0.95), hex(0xfffbe0)};
        f.setColour(cols[layer]);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void swirl(Canvas& f, int i, double t) {
    cairo_t* cr = f.cr();
    double cx = f.width() / 2.0, cy = f.height() / 2.0;
    double R = f.width() * (0.22 + 0.24 * easeOut(t));
    double fade = t < 0.7 ? 1.0 : 1 - (t - 0.7) / 0.3;
    for (int k = 0; k < 5; ++k) {
        // The arcs start 1.26 radians apart and span 0.9, leaving gaps of about 0.36. Turning by
        // 0.55 a frame makes slightly more than one full turn over 13 frames.
        double a0 = i * 0.55 + k * 2 * M_PI / 5;
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, R, a0, a0 + 0.9);
        cairo_set_line_width(cr, 7);
        f.setColour(starColour(k).withAlpha(0.9 * fade));
        cairo_stroke(cr);
    }
    f.setRadial(cx, cy, 0, cx, cy, R, {{0, hex(0xffffff, 0.7 * fade)}, {1, hex(0xffffff, 0)}});
    disc(f, cx, cy, R);
    cairo_fill(cr);
    // The seed changes with the frame, so these sparks twinkle at new places each time instead of
    // flying outwards.
    sparks(f, cx, cy, R * 1.15, 14, 6, {hex(0xffffff), hex(0xfff07a)}, fade, 40 + i);
}

void glowBurst(Canvas& f, int i, double t) {
    cairo_t* cr = f.cr();
    double cx = f.width() / 2.0, cy = f.height() / 2.0;
    double fade = t < 0.6 ? 1.0 : 1 - (t - 0.6) / 0.4;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, t * 0.8);
    // Drawn around the origin, since the canvas has been moved to the centre and turned. The
    // restore must follow before the ring, which uses plain frame coordinates.
    drawRays(f, 0, 0, f.width() * (0.3 + 0.2 * t), 12, hex(0xfff2a0, 0.9 * fade));
    cairo_restore(cr);
    disc(f, cx, cy, f.width() * 0.18 + f.width() * 0.22 * easeOut(t));
    cairo_set_line_width(cr, 6 * (1 - t) + 1);
    f.setColour(hex(0xffffff, 0.9 * fade));
    cairo_stroke(cr);
    // The sparkle swells from 0.5 to 0.8 of the frame's width at half time and shrinks back.
    drawSparkle(f, cx, cy, f.width() * (0.5 + 0.3 * std::sin(t * M_PI)), hex(0xffffff), fade);
    (void)i;
}

void iceBreak(Canvas& f, int i, double t) {
    cairo_t* cr = f.cr();
    double cx = f.width() / 2.0, cy = f.height() / 2.0;
    double fade = 1 - t * 0.85;
    // A constant seed gives each frame the same nine shards, so they appear to move. Each shard
    // takes its angle, size and spin in that order.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0, 1);
    for (int k = 0; k < 9; ++k) {
        double a = k * 2 * M_PI / 9 + u(rng) * 0.4;
        double d = 6 + 40 * easeOut(t);
        // The drop grows with the square of time, as in a fall: 3.5 at half time, 14 at the end.
        double x = cx + d * std::cos(a), y = cy + d * std::sin(a) + 14 * t * t;
        double s = 9 + 6 * u(rng);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, a + t * 3 * (u(rng) - 0.5));
        cairo_move_to(cr, -s, -s * 0.6);
        cairo_line_to(cr, s, -s * 0.3);
        cairo_line_to(cr, s * 0.2, s * 0.8);
        cairo_close_path(cr);
        // Set while the shard's transform is in force, so the shading turns with the shard.
        f.setLinear(-s, -s, s, s, {{0, hex(0xffffff, fade)}, {1, hex(0x7fd4f6, fade * 0.9)}});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.5);
        f.setColour(hex(0x3c9fd6, fade));
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    // The flash lasts three frames, growing through radius 20, 32 and 44 while its opacity falls
    // through 0.8, 0.55 and 0.3.
    if (i < 3) {
        disc(f, cx, cy, 20 + 12 * i);
        f.setRadial(cx, cy, 0, cx, cy, 20 + 12 * i,
                    {{0, hex(0xffffff, 0.8 - i * 0.25)}, {1, hex(0xc9f2ff, 0)}});
        cairo_fill(cr);
    }
}

void colourFlash(Canvas& f, int i, double t, const Rgba& colour) {
    cairo_t* cr = f.cr();
    double cx = f.width() / 2.0, cy = f.height() / 2.0;
    double fade = 1 - t * 0.85;
    double grow = easeOut(t);
    // A white-hot core that gives way to a ring of the star's colour.
    disc(f, cx, cy, 14 + 22 * grow);
    f.setRadial(cx, cy, 0, cx, cy, 14 + 22 * grow,
                {{0, hex(0xffffff, 0.95 * (1 - t))},
                 {0.55, colour.shade(0.5).withAlpha(0.8 * fade)},
                 {1, colour.withAlpha(0)}});
    cairo_fill(cr);
    disc(f, cx, cy, 16 + 30 * grow);
    cairo_set_line_width(cr, 9 * (1 - t) + 1.5);
    f.setColour(colour.shade(0.25).withAlpha(fade));
    cairo_stroke(cr);
    // Little stars of the colour thrown outwards.
    for (int k = 0; k < 6; ++k) {
        double a = k * M_PI / 3 + 0.3 + t * 0.6;
        double d = 12 + 34 * grow;
        double r = 8.5 * (1 - t * 0.45);
        double sx = cx + d * std::cos(a), sy = cy + d * std::sin(a);
        cairo_new_path(cr);
        starPolygon(cr, sx, sy, r, r * 0.45, 5, -90 + t * 90);
        f.setColour(colour.shade(-0.45).withAlpha(fade));
        cairo_set_line_width(cr, 2);
        // The outline is stroked first and the fill then covers its inner half, leaving a rim 1
        // wide outside the star.
        cairo_stroke_preserve(cr);
        f.setColour(colour.shade(0.3).withAlpha(fade));
        cairo_fill(cr);
    }
    if (i < 3) drawSparkle(f, cx, cy, 40 - i * 8, pal::white, 1 - i * 0.3);
}

// Firework bursts: 1 a round gold peony, 2 a multicolour star-shaped burst, 3 a blue-violet
// ring with glitter. Frames 0-1 flash, 2-5 open, 6-8 fade and droop.
void firework(Canvas& f, int i, double t, int type) {
    cairo_t* cr = f.cr();
    double cx = f.width() / 2.0, cy = f.height() / 2.0;
    // The burst is fully open at t = 2/3, so of nine frames the last three hold their radius and
    // just sink and fade.
    double open = easeOut(std::min(1.0, t * 1.5));
    double fade = t < 0.55 ? 1.0 : 1 - (t - 0.55) / 0.45;
    double droop = 18 * t * t;
    double R = f.width() * 0.44 * open;
    if (i <= 2) {
        double g = 18 + i * 14;
        disc(f, cx, cy, g);
        f.setRadial(cx, cy, 0, cx, cy, g,
                    {{0, hex(0xffffff, 1 - i * 0.3)},
                     {0.4, hex(0xfff2a0, 0.7 - i * 0.2)},
                     {1, hex(0xfff2a0, 0)}});
        cairo_fill(cr);
    }
    int rays = type == 3 ? 24 : 16;
    for (int k = 0; k < rays; ++k) {
        double a = k * 2 * M_PI / rays + (type == 3 ? 0.13 : 0);
        double r = R;
        // Every second ray stops at 62%, which gives the 16 rays the outline of an eight-pointed
        // star.
        if (type == 2) r *= (k % 2 == 0) ? 1.0 : 0.62;
        Rgba col = type == 1   ? (k % 2 ? hex(0xffd23f) : hex(0xff6a3a))
                   : type == 2 ? starColour(k % 5).shade(0.25)
                               : (k % 2 ? hex(0x7fb8ff) : hex(0xd08aff));
        double x1 = cx + r * std::cos(a), y1 = cy + r * std::sin(a) + droop;
        // The inner end sinks 0.4 as far as the tip, 7.2 against 18 at the end, so the rays tilt
        // downwards as they droop.
        double x0 = cx + r * 0.45 * std::cos(a), y0 = cy + r * 0.45 * std::sin(a) + droop * 0.4;
        cairo_new_path(cr);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_set_line_width(cr, type == 3 ? 4 : 5.5);
        f.setLinear(
            x0, y0, x1, y1,
            {{0, col.withAlpha(0)}, {0.6, col.withAlpha(0.7 * fade)}, {1, col.withAlpha(fade)}});
        cairo_stroke(cr);
        double head = type == 3 ? 4 : 5.5;
        disc(f, x1, y1, head * 1.8);
        f.setRadial(x1, y1, 0, x1, y1, head * 1.8,
                    {{0, col.shade(0.7).withAlpha(fade)},
                     {0.5, col.withAlpha(0.6 * fade)},
                     {1, col.withAlpha(0)}});
        cairo_fill(cr);
    }
    // The glitter waits until the flash is over, then alternates between full and 0.6 strength and
    // changes its seed, so it flickers from frame to frame.
    if (type == 3 && i >= 3)
        sparks(f, cx, cy + droop, R * 0.8, 16, 10, {hex(0xffffff), hex(0xcfe6ff)},
               fade * (i % 2 ? 1 : 0.6), 90 + i);
    if (type == 2 && i >= 2) drawSparkle(f, cx, cy + droop * 0.3, 48 * fade, hex(0xffffff), fade);
    if (type == 1 && i >= 3)
        sparks(f, cx, cy + droop, R * 0.55, 12, 8, {hex(0xfff2a0)}, fade * 0.8, 120 + i);
}

void risingSpark(Canvas& f, int i, double t) {
    cairo_t* cr = f.cr();
    double cx = f.width() / 2.0;
    // The head climbs half the frame's height, slowing as it goes: from 166 to 76 in a frame of
    // 180.
    double headY = f.height() - 14 - (f.height() * 0.5) * easeOut(t);
    double wob = 3 * std::sin(i * 1.7);
    cairo_new_path(cr);
    cairo_move_to(cr, cx + wob, headY);
    // The tail stops at the frame's bottom while the spark is low, but its gradient still spans
    // 60, so the colours don't squeeze up. The tail sways opposite to the head.
    cairo_line_to(cr, cx - wob, std::min<double>(f.height(), headY + 60));
    cairo_set_line_width(cr, 4);
    f.setLinear(0, headY, 0, headY + 60, {{0, hex(0xfff2a0, 0.9)}, {1, hex(0xff9a2e, 0)}});
    cairo_stroke(cr);
    disc(f, cx + wob, headY, 9);
    f.setRadial(cx + wob, headY, 0, cx + wob, headY, 9,
                {{0, hex(0xffffff)}, {0.5, hex(0xfff07a)}, {1, hex(0xff9a2e, 0)}});
    cairo_fill(cr);
    drawSparkle(f, cx + wob, headY, 16, hex(0xffffff));
}

void bossBlast(Canvas& f, int i, double t) {
    explosion(f, t, 1.0, 11);
    // The stars join from the second frame, flying from 51 to 96 out in a 200 frame. They end at
    // 0.3 opacity, so the last frame still shows them after the explosion has faded.
    if (i >= 1) {
        for (int k = 0; k < 6; ++k) {
            double a = k * M_PI / 3 + 0.4;
            double d = f.width() * (0.18 + 0.3 * t);
            cairo_new_path(f.cr());
            starPolygon(f.cr(), f.width() / 2 + d * std::cos(a), f.height() / 2 + d * std::sin(a),
                        12, 5, 5);
            f.setColour(starColour(k % 5).shade(0.2).withAlpha(1 - t * 0.7));
            cairo_fill(f.cr());
        }
    }
}

// The guide's pointing glove; its fingertip is the picture's top-left corner.
void glove(Canvas& f, int i) {
    cairo_t* cr = f.cr();
    // In the pressed frame the glove shifts 5 right and down, while the two tap rings stay around
    // the point 11, 11 beneath it.
    double press = i == 1 ? 5 : 0;
    if (i == 1) {
        disc(f, 11, 11, 10);
        cairo_set_line_width(cr, 3);
        f.setColour(hex(0xffffff, 0.95));
        cairo_stroke(cr);
        disc(f, 11, 11, 17);
        cairo_set_line_width(cr, 2);
        f.setColour(hex(0xffffff, 0.5));
        cairo_stroke(cr);
    }
    // Drawn with the finger pointing up from its tip at the origin, then turned to point up
    // and left.
    auto inHand = [&](cairo_t* k) {
        cairo_translate(k, 10 + press, 10 + press);
        cairo_rotate(k, -M_PI / 4);
        cairo_scale(k, 0.86, 0.86);
    };
    auto part = [&](double x, double y, double w, double h, double r, const Rgba& colour) {
        // Path points keep their place once the transform is restored. The gradient and the line
        // width are therefore in frame units: all parts share one light direction and an outline 3
        // wide.
        PathFn shape = [&](cairo_t* k) {
            cairo_save(k);
            inHand(k);
            roundRect(k, x, y, w, h, r);
            cairo_restore(k);
        };
        shape(cr);
        f.setLinear(0, 0, 100, 110, {{0, colour.shade(0.2)}, {1, colour.shade(-0.12)}});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 3);
        f.setColour(pal::ink);
        cairo_stroke(cr);
    };
    PathFn silhouette = [&](cairo_t* k) {
        cairo_save(k);
        inHand(k);
        roundRect(k, -10, -2, 20, 54, 10);
        roundRect(k, -10, 34, 58, 52, 18);
        roundRect(k, -4, 82, 50, 20, 6);
        cairo_restore(k);
    };
    // One shadow for the joined outline goes under everything, so no part casts a shadow on
    // another.
    f.shadow(silhouette, 3, 0.35);
    const Rgba glove = hex(0xffffff), cuff = hex(0x9fd8ff);
    // Painted from back to front: cuff, hand, the three folded fingers, then the pointing finger
    // and the thumb over them.
    part(-6, 82, 50, 20, 6, cuff);
    part(-10, 34, 58, 52, 18, glove);
    for (int k = 0; k < 3; ++k) part(16, 38 + k * 15, 36, 16, 8, glove);
    part(-10, -2, 20, 56, 10, glove);
    part(-26, 50, 32, 18, 9, glove);
}
}  // namespace

// Each strip states its frame count three times: in the width, to strip and as the last argument.
// The three must agree, or the frames are cut at the wrong places.
void addEffectStrips(std::vector<Picture>& out) {
    out.push_back(loose("ani_bomb2.png", 8 * 120, 120, "iphone",
                        strip(8, [](Canvas& f, int, double t) { explosion(f, t, 1.0, 3); }), 8));
    out.push_back(loose("ani_chuizi.png", 9 * 120, 120, "iphone", strip(9, hammerFrame), 9));
    out.push_back(loose("ani_row.png", 5 * 90, 50, "iphone",
                        strip(5, [](Canvas& f, int i, double) { flame(f, i, true, true, 1); }), 5));
    // The right half plays its strip backwards, so its frames are stored in reverse.
    out.push_back(loose("ani_row2.png", 5 * 90, 50, "iphone",
                        strip(5, [](Canvas& f, int i, double) { flame(f, 4 - i, true, false, 1); }),
                        5));
    out.push_back(loose("ani_col.png", 5 * 50, 90, "iphone",
                        strip(5, [](Canvas& f, int i, double) { flame(f, i, false, true, 2); }),
                        5));
    out.push_back(loose("ani_col_2.png", 5 * 50, 90, "iphone",
                        strip(5, [](Canvas& f, int i, double) { flame(f, i, false, false, 2); }),
                        5));
    out.push_back(loose("ani_samecolor.png", 13 * 100, 100, "iphone", strip(13, swirl), 13));
    out.push_back(loose("ani_toolcreate.png", 8 * 120, 120, "iphone", strip(8, glowBurst), 8));
    out.push_back(loose("ani_ice2.png", 8 * 100, 100, "iphone", strip(8, iceBreak), 8));
    // The order must match the colour codes 0 to 4 passed to starColour, as the index picks both
    // the name and the colour.
    const char* flashes[5] = {"ani_green.png", "ani_red.png", "ani_yellow.png", "ani_purple.png",
                              "ani_blue.png"};
    for (int code = 0; code < 5; ++code)
        out.push_back(loose(flashes[code], 6 * 100, 100, "iphone",
                            strip(6, [code](Canvas& f, int i,
                                            double t) { colourFlash(f, i, t, starColour(code)); }),
                            6));
    out.push_back(loose("ani_bossbomb.png", 5 * 200, 200, "iphone", strip(5, bossBlast), 5));
    for (int type = 1; type <= 3; ++type)
        out.push_back(
            loose("ani_chense" + std::to_string(type) + ".png", 9 * 180, 180, "iphone",
                  strip(9, [type](Canvas& f, int i, double t) { firework(f, i, t, type); }), 9));
    // Same size as the bursts: the game cuts the rising spark with the bursts' frame size.
    out.push_back(loose("ani_chense_fire.png", 9 * 180, 180, "iphone", strip(9, risingSpark), 9));
    out.push_back(loose("shouzhi.png", 2 * 110, 120, "iphone",
                        strip(2, [](Canvas& f, int i, double) { glove(f, i); }), 2));
}

}  // namespace art
