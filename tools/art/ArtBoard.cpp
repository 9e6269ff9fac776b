// Pictures of the board: the stars, ice, power stars, their effects' parts and the tool bar.
#include <cmath>

#include "Icons.h"
#include "PictureMaker.h"
#include "Widgets.h"

namespace art {
namespace {
// The index is the star's colour code: addBoardPictures passes the same number to drawColourStar
// for the picture and uses it here for the file name. The order green, red, yellow, purple, blue
// must therefore stay in step with the codes, and kParticleNames must keep it too.
const char* kStarNames[5] = {"star_green.png", "star_red.png", "star_yellow.png", "star_purple.png",
                             "star_blue.png"};
const char* kParticleNames[5] = {"bomb_green.png", "bomb_red.png", "bomb_yellow.png",
                                 "bomb_purple.png", "bomb_blue.png"};

// The ice block laid over a star: translucent so the colour and emblem still show, with a
// frosted rim and a few cracks.
void drawIce(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    // The inset of 2.5 leaves room for half of the 3-wide rim stroke. In a 65-pixel picture the
    // block runs from 2.5 to 62.5 and its rim from 1 to 64, so the edge of the canvas does not
    // shave it.
    PathFn block = [&](cairo_t* k) { roundRect(k, 2.5, 2.5, w - 5, h - 5, 11); };
    block(cr);
    // Thin enough over the star's body that its colour still reads: the rim, the frost and the
    // facet say "ice", the fill only tints.
    c.setLinear(0, 0, w, h,
                {{0, hex(0xf4fdff, 0.4)}, {0.45, hex(0xbfeeff, 0.16)}, {1, hex(0x7fcff2, 0.34)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    c.setColour(hex(0x3c9fd6, 0.95));
    // The path has to survive both the fill and this stroke, because the clip below is made from
    // it. A plain cairo_stroke would empty the path, and clipping to an empty path would hide the
    // frost, the facet and the cracks.
    cairo_stroke_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // Frost along the rim.
    roundRect(cr, 6, 6, w - 12, h - 12, 8);
    // Centred on an inset of 6, this stroke covers 3.5 to 8.5, just overlapping the rim's inner
    // edge at 4, so no bare gap shows between the two.
    cairo_set_line_width(cr, 5);
    c.setColour(hex(0xffffff, 0.45));
    cairo_stroke(cr);
    // Facet highlight, upper left.
    cairo_move_to(cr, 8, 8);
    cairo_line_to(cr, w * 0.62, 8);
    cairo_line_to(cr, 8, h * 0.62);
    cairo_close_path(cr);
    // The gradient runs down the diagonal and is almost spent where the triangle ends. At 65
    // pixels the slanted edge lies on x + y = 48.3 and the gradient ends on x + y = 52, which
    // leaves an opacity of about 0.05 there and no hard line across the ice.
    c.setLinear(0, 0, w * 0.4, h * 0.4, {{0, hex(0xffffff, 0.65)}, {1, hex(0xffffff, 0.0)}});
    cairo_fill(cr);
    // Cracks.
    cairo_move_to(cr, w * 0.68, h * 0.16);
    cairo_line_to(cr, w * 0.6, h * 0.36);
    cairo_line_to(cr, w * 0.74, h * 0.5);
    // The branch starts again from the first crack's middle joint. All the cracks are gathered
    // into one path and stroked once, so the joint is not painted twice and does not look brighter
    // than the rest.
    cairo_move_to(cr, w * 0.6, h * 0.36);
    cairo_line_to(cr, w * 0.44, h * 0.42);
    cairo_move_to(cr, w * 0.2, h * 0.78);
    cairo_line_to(cr, w * 0.34, h * 0.66);
    cairo_line_to(cr, w * 0.3, h * 0.86);
    cairo_set_line_width(cr, 1.6);
    c.setColour(hex(0xffffff, 0.9));
    cairo_stroke(cr);
    // This drops the clip to the block before the sparkle is drawn, and leaves the canvas state as
    // the caller gave it.
    cairo_restore(cr);
    drawSparkle(c, w * 0.26, h * 0.24, 14, pal::white);
}

// Kind 0 is used for row_missile.png, 1 for col_missile.png and 2 for the bomb. A value other than
// 2 gets the double arrow, whose last argument is true just for kind 0. Sizes come from the width
// alone, so the canvas must be square.
void drawPowerStar(Canvas& c, int kind) {
    double s = c.width();
    drawPowerOrb(c, s / 2, s / 2, s * 0.96);
    if (kind == 2)
        drawBomb(c, s / 2, s / 2 + 1, s * 0.62);
    else
        drawDoubleArrow(c, s / 2, s / 2 + 1, s * 0.6, kind == 0);
}

// The colour panel of the recolouring tool; the notch points up at the chosen star.
void drawColourPanel(Canvas& c, double notchX) {
    // notchX is in picture pixels. At a width of 340 the straight part of the panel's top edge
    // runs from 26 to 312, and the notch takes 16 on either side, so notchX should stay between 42
    // and 296 to keep clear of the rounded corners.
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    double top = 14;
    PathFn shape = [&](cairo_t* k) {
        roundRect(k, 4, top, w - 10, h - top - 8, 22);
        cairo_new_sub_path(k);
        cairo_move_to(k, notchX - 16, top + 2);
        cairo_line_to(k, notchX, 3);
        cairo_line_to(k, notchX + 16, top + 2);
        cairo_close_path(k);
    };
    cairo_save(cr);
    // The shadow and the panel are made from the same path function, so the shadow follows the
    // notch as well. It goes first so that the panel covers it.
    c.shadow(shape, 4, 0.4);
    shape(cr);
    c.setLinear(0, 0, 0, h, {{0, hex(0x5a4fa8)}, {1, hex(0x2d2668)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    c.setColour(hex(0xffffff, 0.85));
    cairo_stroke(cr);
    // A pale sheen over the upper part: with the 96-high picture it runs from y = 20 to about y =
    // 49, inside the outline on both sides.
    roundRect(cr, 12, top + 6, w - 26, (h - top) * 0.35, 14);
    c.setColour(pal::white.withAlpha(0.12));
    cairo_fill(cr);
    cairo_restore(cr);
}

// One half of a fired missile star: a rocket pointing away from the star's centre.
void drawRocket(Canvas& c, double angleDeg) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    // Taking the longer side as the length lets one drawing serve both shapes: 60 × 44 and 44 × 60
    // both give a length of 60 and a thickness of 44. The angle must suit the canvas, 0 or 180 for
    // a wide one and 90 or -90 for a tall one, or the nose and tail are cut off.
    double len = std::max(w, h), thick = std::min(w, h);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    // Cairo's y axis points down, so a positive angle turns clockwise: 90 points the rocket down
    // and -90 points it up.
    cairo_rotate(cr, angleDeg * M_PI / 180);
    // Drawn pointing right: nose at +x, tail at -x.
    double L = len / 2 - 2, T = thick / 2 - 4;
    // With a 60 × 44 canvas L is 28 and T is 18. The body then reaches from -22 to the nose at 28
    // and is about 11 high on each side of the axis, while the fins use the full 18.
    PathFn body = [&](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, -L + 6, -T * 0.62);
        cairo_line_to(k, L * 0.35, -T * 0.62);
        cairo_curve_to(k, L * 0.8, -T * 0.62, L, -T * 0.2, L, 0);
        cairo_curve_to(k, L, T * 0.2, L * 0.8, T * 0.62, L * 0.35, T * 0.62);
        cairo_line_to(k, -L + 6, T * 0.62);
        cairo_close_path(k);
    };
    // Fins.
    for (int side : {-1, 1}) {
        // The fins come before the body, which then covers their inner edges. Their front corner
        // at 0.55 T lies inside the body's 0.62 T, so no seam shows along the hull. The sign in
        // side mirrors the fin across the axis.
        cairo_move_to(cr, -L + 4, side * T * 0.4);
        cairo_line_to(cr, -L, side * T);
        cairo_line_to(cr, -L * 0.35, side * T * 0.55);
        cairo_close_path(cr);
        c.setColour(pal::starRed);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2);
        c.setColour(hex(0x6e0f22));
        cairo_stroke(cr);
    }
    body(cr);
    c.setLinear(0, -T, 0, T, {{0, hex(0xffffff)}, {0.5, hex(0xffd36a)}, {1, hex(0xe2801a)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    c.setColour(hex(0x7a3a08));
    cairo_stroke(cr);
    cairo_arc(cr, L * 0.2, 0, T * 0.28, 0, 2 * M_PI);
    c.setColour(pal::starBlue);
    cairo_fill_preserve(cr);
    c.setColour(pal::ink);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawParticle(Canvas& c, const Rgba& colour) {
    double s = c.width();
    cairo_t* cr = c.cr();
    // The glow is painted over the whole canvas, so it must reach zero opacity at radius s / 2.
    // Otherwise the square edge of the picture would show around the particle.
    c.setRadial(s / 2, s / 2, 0, s / 2, s / 2, s / 2,
                {{0, colour.shade(0.6)}, {0.5, colour.withAlpha(0.6)}, {1, colour.withAlpha(0)}});
    cairo_paint(cr);
    // cairo_paint ignores the current path and leaves it in place, so it is cleared before the
    // star is added.
    cairo_new_path(cr);
    starPolygon(cr, s / 2, s / 2, s * 0.46, s * 0.2, 5);
    c.setColour(colour.shade(0.55));
    cairo_fill(cr);
    drawSparkle(c, s / 2, s / 2, s * 0.5, pal::white, 0.9);
}

// Round an armed tool's plate: a bright ring with a soft glow, a little larger than the plate.
void drawArmedRing(Canvas& c) {
    double s = c.width();
    cairo_t* cr = c.cr();
    PathFn ring = [&](cairo_t* k) {
        // A new subpath keeps cairo_arc from drawing a line to the circle from a point left by
        // earlier drawing.
        cairo_new_sub_path(k);
        cairo_arc(k, s / 2, s / 2, s / 2 - 16, 0, 2 * M_PI);
    };
    // A wide warm glow, then a bright band edged in ink, so it reads on sky and cloud alike.
    cairo_set_line_width(cr, 16);
    ring(cr);
    c.setColour(hex(0xffb020, 0.8));
    cairo_stroke(cr);
    // The blur works on what is already on the canvas, so it has to come after the glow and before
    // the ink and the yellow band, which must stay sharp.
    c.blur(6);
    ring(cr);
    // In the 140-pixel picture the circle's radius is 54. The ink covers 48.5 to 59.5 and the
    // yellow band, 7 wide, covers 50.5 to 57.5, leaving 2 of ink on each side. The ink begins
    // where the rim of the 104-pixel tool plate ends (46 + 2.5), so the ring surrounds the plate
    // when both are shown at one scale.
    cairo_set_line_width(cr, 11);
    c.setColour(pal::ink);
    cairo_stroke(cr);
    ring(cr);
    cairo_set_line_width(cr, 7);
    c.setColour(hex(0xffe14a));
    cairo_stroke(cr);
}

void drawToolPlate(Canvas& c) {
    double s = c.width();
    cairo_t* cr = c.cr();
    // The centre is moved 1 up and left, leaving more room at the right and below. At 104 pixels
    // the rim spans 2.5 to 99.5.
    PathFn disc = [&](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_arc(k, s / 2 - 1, s / 2 - 1, s / 2 - 6, 0, 2 * M_PI);
    };
    c.shadow(disc, 4, 0.4);
    disc(cr);
    c.setLinear(0, 0, 0, s, {{0, hex(0x4b9cff)}, {1, hex(0x1d4fb8)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 5);
    c.setLinear(0, 0, 0, s, {{0, hex(0xfff3b0)}, {1, pal::goldDeep}});
    cairo_stroke_preserve(cr);
    // The ink follows the same circle as the gold stroke, so it runs as a thin line down the
    // middle of the rim with 1.75 of gold on either side.
    cairo_set_line_width(cr, 1.5);
    c.setColour(pal::ink);
    cairo_stroke(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, s / 2 - 1, s / 2 - 1, s / 2 - 13, 0, 2 * M_PI);
    // The inner circle of the gradient is off centre, which puts the brightest spot at the upper
    // left. The disc it fills stops short of the rim, so the gold is not washed out.
    c.setRadial(s * 0.4, s * 0.3, 0, s / 2, s / 2, s / 2,
                {{0, hex(0xffffff, 0.35)}, {1, hex(0xffffff, 0)}});
    cairo_fill(cr);
}

void drawBadge(Canvas& c) {
    double s = c.width();
    PathFn disc = [&](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_arc(k, s / 2 - 1, s / 2 - 1, s / 2 - 3.5, 0, 2 * M_PI);
    };
    c.glossy(disc, pal::red, 2.5, true, 0.45);
}

void drawGuide(Canvas& c, bool tailLeft, const char* l1, const char* l2) {
    drawBubble(c, 0, 0, c.width(), c.height(), tailLeft, l1, l2, 25);
}
}  // namespace

void addBoardPictures(std::vector<Picture>& out) {
    // The lambda takes code by value, so each picture keeps its own colour whenever it is drawn.
    // The centre 32.5 is half of 65 and must be changed along with the size.
    for (int code = 0; code < 5; ++code)
        out.push_back(frame(kStarNames[code], 65, 65, Sheet::Game,
                            [code](Canvas& c) { drawColourStar(c, 32.5, 32.5, 62, code); }));
    out.push_back(both("ice.png", 65, 65, Sheet::Game, "iphone", drawIce));
    out.push_back(
        frame("row_missile.png", 65, 65, Sheet::Game, [](Canvas& c) { drawPowerStar(c, 0); }));
    out.push_back(
        frame("col_missile.png", 65, 65, Sheet::Game, [](Canvas& c) { drawPowerStar(c, 1); }));
    out.push_back(
        frame("bomb_missile.png", 65, 65, Sheet::Game, [](Canvas& c) { drawPowerStar(c, 2); }));
    out.push_back(frame("light.png", 40, 40, Sheet::Menu, [](Canvas& c) {
        c.setRadial(20, 20, 0, 20, 20, 20,
                    {{0, hex(0xffffff, 0.9)}, {0.35, hex(0xfff6c0, 0.35)}, {1, hex(0xffffff, 0)}});
        cairo_paint(c.cr());
        drawSparkle(c, 20, 20, 40, pal::white);
    }));
    out.push_back(both("icon_bullet.png", 40, 40, Sheet::Game, "iphone", [](Canvas& c) {
        c.setRadial(20, 20, 0, 20, 20, 20,
                    {{0, hex(0xffffff)},
                     {0.3, hex(0xfff08a)},
                     {0.7, hex(0xff9a2e, 0.5)},
                     {1, hex(0xff6a00, 0)}});
        cairo_paint(c.cr());
        cairo_new_path(c.cr());
        starPolygon(c.cr(), 20, 20.5, 12, 5.5, 5);
        c.setColour(pal::white);
        cairo_fill(c.cr());
    }));
    // The three panels differ just in where the notch stands: the middle at 170, and 110 to either
    // side at 60 and 280.
    out.push_back(frame("colorful_bg_m.png", 340, 96, Sheet::Game,
                        [](Canvas& c) { drawColourPanel(c, 170); }));
    out.push_back(frame("colorful_bg_l.png", 340, 96, Sheet::Game,
                        [](Canvas& c) { drawColourPanel(c, 170 - 110); }));
    out.push_back(frame("colorful_bg_r.png", 340, 96, Sheet::Game,
                        [](Canvas& c) { drawColourPanel(c, 170 + 110); }));
    // The canvas shape and the angle change together here: wide pictures for the rockets flying
    // left and right, tall ones for up and down.
    out.push_back(
        both("row_left.png", 60, 44, Sheet::Game, "iphone", [](Canvas& c) { drawRocket(c, 180); }));
    out.push_back(
        both("row_right.png", 60, 44, Sheet::Game, "iphone", [](Canvas& c) { drawRocket(c, 0); }));
    out.push_back(
        both("col_up.png", 44, 60, Sheet::Game, "iphone", [](Canvas& c) { drawRocket(c, -90); }));
    out.push_back(
        both("col_down.png", 44, 60, Sheet::Game, "iphone", [](Canvas& c) { drawRocket(c, 90); }));
    for (int code = 0; code < 5; ++code)
        out.push_back(both(kParticleNames[code], 24, 24, Sheet::Game, "iphone",
                           [code](Canvas& c) { drawParticle(c, starColour(code)); }));
    out.push_back(both("particle_star.png", 32, 32, Sheet::Panels, "public",
                       [](Canvas& c) { drawParticle(c, pal::gold); }));
    out.push_back(both("guide_miss.png", 380, 112, Sheet::Game, "iphone", [](Canvas& c) {
        drawGuide(c, true, "Tap two or more touching", "stars of one colour!");
    }));
    // The numbers 5 here and 8 in the bomb's guide are part of the picture's words, so a change to
    // what earns a power star needs new text here as well.
    out.push_back(both("guide_missile.png", 380, 112, Sheet::Game, "iphone", [](Canvas& c) {
        drawGuide(c, true, "Clear 5 or more stars", "to make a missile!");
    }));
    out.push_back(both("guide_bomb.png", 380, 112, Sheet::Game, "iphone", [](Canvas& c) {
        drawGuide(c, false, "Clear 8 or more stars", "to make a bomb!");
    }));
    out.push_back(both("guide_use.png", 300, 82, Sheet::Game, "iphone",
                       [](Canvas& c) { drawGuide(c, true, "Tap it to fire!", ""); }));

    // Tool bar.
    out.push_back(
        frame("star_bomb_s.png", 84, 84, Sheet::Game, [](Canvas& c) { drawBomb(c, 42, 42, 80); }));
    out.push_back(both("star_bomb.png", 120, 120, Sheet::Panels, "iphone",
                       [](Canvas& c) { drawBomb(c, 60, 60, 114); }));
    out.push_back(
        frame("changecolor.png", 84, 84, Sheet::Game, [](Canvas& c) { drawBrush(c, 42, 42, 80); }));
    // The hammer is centred at 44 instead of 42. At size 78 that spans 5 to 83, still within the
    // 84-pixel picture.
    out.push_back(
        frame("cross.png", 84, 84, Sheet::Game, [](Canvas& c) { drawHammer(c, 44, 44, 78); }));
    out.push_back(frame("samecolorcolor.png", 84, 84, Sheet::Game,
                        [](Canvas& c) { drawWand(c, 42, 44, 80); }));
    out.push_back(both("bg_tool.png", 104, 104, Sheet::Game, "iphone", drawToolPlate));
    out.push_back(both("tool_armed.png", 140, 140, Sheet::Game, "iphone", drawArmedRing));
    out.push_back(both("bg_bomb_num.png", 40, 40, Sheet::Game, "iphone", drawBadge));
}

}  // namespace art
