// Pictures of the game screen, the pause menu, the exit dialog and the game-over screen.
#include <cmath>
#include <random>

#include "Icons.h"
#include "PictureMaker.h"
#include "Widgets.h"

namespace art {
namespace {

// Builds the cloud on a layer of the picture's own size, so the coordinates carry over unchanged
// and alpha fades puffs and shadow together.
void cloud(const Canvas& c, double cx, double cy, double w, double alpha = 1.0) {
    cairo_t* cr = c.cr();
    PathFn shape = [&](cairo_t* k) {
        // Each bump is an x offset, a y offset and a radius, as fractions of w. The outermost ones
        // reach 0.56 w to either side, so the cloud is about 12% wider than w.
        const double bumps[6][3] = {{-0.36, 0.06, 0.2},  {-0.16, -0.1, 0.27}, {0.1, -0.16, 0.3},
                                    {0.32, -0.02, 0.22}, {0.0, 0.08, 0.26},   {0.42, 0.1, 0.14}};
        for (const auto& b : bumps) {
            cairo_new_sub_path(k);
            cairo_arc(k, cx + b[0] * w, cy + b[1] * w, b[2] * w, 0, 2 * M_PI);
        }
    };
    Canvas layer(c.width(), c.height());
    layer.shadow(shape, w * 0.04, 0.18, 0, w * 0.04);
    shape(layer.cr());
    layer.setLinear(0, cy - w * 0.45, 0, cy + w * 0.3,
                    {{0, hex(0xffffff)}, {0.7, hex(0xf2fbff)}, {1, hex(0xcdeeff)}});
    cairo_fill(layer.cr());
    c.paint(layer, 0, 0, alpha);
    (void)cr;
}

// Scattered twinkles, fixed per seed.
void twinkles(const Canvas& c, int count, unsigned seed, double y0, double y1, double alpha) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    // Places them over the full width between y0 and y1, with sizes from 10 to 28 and 40% to 100%
    // of the given alpha.
    for (int i = 0; i < count; ++i)
        drawSparkle(c, u(rng) * c.width(), y0 + u(rng) * (y1 - y0), 10 + u(rng) * 18, pal::white,
                    alpha * (0.4 + 0.6 * u(rng)));
}

// Fills everything from a wavy ridge down to the picture's bottom, so a later, lower hill covers
// the foot of an earlier one. The two waves weigh 0.6 and 0.4, which keeps the ridge within amp of
// base.
void hills(const Canvas& c, double base, const Rgba& colour, double amp, double phase) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h);
    // Runs one step past the width, so the ridge reaches the right edge even when the width is not
    // a multiple of 8.
    for (double x = 0; x <= w + 8; x += 8)
        cairo_line_to(cr, x,
                      base - amp * (0.6 * std::sin(x / w * 5.2 + phase) +
                                    0.4 * std::sin(x / w * 11 + phase * 2)));
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    c.setLinear(0, base - amp, 0, h,
                {{0, colour.shade(0.25)}, {0.3, colour}, {1, colour.shade(-0.25)}});
    cairo_fill(cr);
}

// Paints from far to near, and the order is what gives depth: sky, rays, twinkles, faint clouds,
// then hills with solid clouds between them, and flowers last.
void drawGameBackground(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    c.setLinear(0, 0, 0, h,
                {{0, hex(0x1b7fe6)}, {0.45, pal::sky}, {0.8, hex(0x7fd8ff)}, {1, hex(0xc4f1ff)}});
    cairo_paint(cr);
    // Soft light rays from the upper left, the shared light source.
    cairo_save(cr);
    for (int i = 0; i < 7; ++i) {
        double a = 0.25 + i * 0.17;
        cairo_move_to(cr, -40, -40);
        // The rays start outside the corner and are 2200 long. The opposite corner of the 768 x
        // 1365 picture is about 1621 away, so their ends are never seen.
        cairo_line_to(cr, -40 + 2200 * std::cos(a - 0.04), -40 + 2200 * std::sin(a - 0.04));
        cairo_line_to(cr, -40 + 2200 * std::cos(a + 0.04), -40 + 2200 * std::sin(a + 0.04));
        cairo_close_path(cr);
    }
    c.setColour(pal::white.withAlpha(0.06));
    cairo_fill(cr);
    cairo_restore(cr);
    twinkles(c, 40, 3, 0, h * 0.75, 0.7);
    cloud(c, w * 0.12, h * 0.2, 260, 0.55);
    cloud(c, w * 0.92, h * 0.12, 300, 0.5);
    cloud(c, w * 0.85, h * 0.5, 200, 0.4);
    hills(c, h - 260, hex(0x7fdc6a), 26, 0.4);
    // These clouds stand between the far hill and the two nearer ones, which are drawn next and
    // hide their lower parts.
    cloud(c, w * 0.05, h - 250, 320);
    cloud(c, w * 0.5, h - 190, 360);
    cloud(c, w * 0.95, h - 240, 330);
    hills(c, h - 150, hex(0x4fc04a), 34, 2.1);
    hills(c, h - 70, hex(0x32a33e), 22, 4.0);
    // Little flowers on the front hill.
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < 24; ++i) {
        double x = u(rng) * w, y = h - 40 + u(rng) * 30;
        for (int p = 0; p < 5; ++p) {
            cairo_new_sub_path(cr);
            // 1.2566 is a fifth of a full turn, so the five petals are evenly spaced.
            cairo_arc(cr, x + 5 * std::cos(p * 1.2566), y + 5 * std::sin(p * 1.2566), 3.6, 0,
                      2 * M_PI);
        }
        c.setColour(starColour(i % 5).shade(0.45));
        cairo_fill(cr);
        // The fill above has emptied the path, so the flower's middle starts clean with no line
        // from the last petal.
        cairo_arc(cr, x, y, 2.6, 0, 2 * M_PI);
        c.setColour(hex(0xfff07a));
        cairo_fill(cr);
    }
}

// The board's plate: a translucent well that frames the 10 x 10 cells.
void drawBoardPlate(Canvas& c, double cellPx) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    double board = cellPx * 10;
    // Centres the ten cells: 644 - 620 leaves 12 a side on the pad, and 612 - 590.9 about 10.5 on
    // the phone. The same margin serves as the top one, so the picture must be square.
    double m = (w - board) / 2;
    // The inset of 3 holds the outer half of the border, which is 5 wide, inside the picture.
    PathFn outer = [&](cairo_t* k) { roundRect(k, 3, 3, w - 6, h - 6, 26); };
    c.shadow(outer, 6, 0.35);
    outer(cr);
    c.setLinear(0, 0, 0, h, {{0, hex(0x2b3a9a, 0.78)}, {1, hex(0x1b2468, 0.82)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 5);
    c.setLinear(0, 0, 0, h, {{0, hex(0xffffff, 0.95)}, {1, hex(0xbfe6ff, 0.8)}});
    cairo_stroke(cr);
    // Cells, in a faint checker so the grid reads without lines.
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            // Each cell is pulled in by 1.5 on all sides, leaving a gap of 3 between neighbours.
            roundRect(cr, m + j * cellPx + 1.5, m + i * cellPx + 1.5, cellPx - 3, cellPx - 3,
                      cellPx * 0.18);
            c.setColour(hex(0xffffff, (i + j) % 2 ? 0.07 : 0.13));
            cairo_fill(cr);
        }
    // The gloss comes after the cells, so it lies over the top row as well.
    roundRect(cr, 10, 8, w - 20, 40, 20);
    c.setLinear(0, 8, 0, 48, {{0, hex(0xffffff, 0.18)}, {1, hex(0xffffff, 0)}});
    cairo_fill(cr);
}

void drawTopPanel(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.width();
    // The top corners are square because the panel sits against the picture's upper edge; just the
    // lower two are rounded. The body ends at 132, which leaves 10 of the 142 high picture for the
    // rim and the shadow.
    PathFn body = [&](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 0, 0);
        cairo_line_to(k, w, 0);
        cairo_line_to(k, w, 104);
        cairo_curve_to(k, w, 126, w - 10, 132, w - 34, 132);
        cairo_line_to(k, 34, 132);
        cairo_curve_to(k, 10, 132, 0, 126, 0, 104);
        cairo_close_path(k);
    };
    c.shadow(body, 6, 0.4, 0, 5);
    body(cr);
    c.setLinear(0, 0, 0, 132, {{0, hex(0x5244b8)}, {1, hex(0x2e2478)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 6);
    // The gradient runs from y 100 to 134 only, so the change to deep gold falls on the lower rim.
    c.setLinear(0, 100, 0, 134, {{0, hex(0xfff3b0)}, {1, pal::goldDeep}});
    cairo_stroke(cr);
    // The stroke used up the path, so it is built again. The dark line, 2 wide, runs along the
    // middle of the golden one, 6 wide, and leaves 2 of gold on each side.
    body(cr);
    cairo_set_line_width(cr, 2);
    c.setColour(pal::ink);
    cairo_stroke(cr);
    // Wells: the target on the left, the level and score in the middle.
    drawWell(c, 18, 14, 214, 106, 20, hex(0x241c5e));
    drawWell(c, 254, 10, 280, 114, 24, hex(0x241c5e));
    twinkles(c, 8, 21, 4, 40, 0.6);
}

void drawRewardBar(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    PathFn band = [&](cairo_t* k) { roundRect(k, 4, 12, w - 8, h - 26, 30); };
    c.shadow(band, 5, 0.4);
    band(cr);
    // Runs from the band's top at 12 to its bottom at h - 14, so keep these in step with the
    // outline above.
    c.setLinear(0, 12, 0, h - 14, {{0, hex(0xff8fc0)}, {0.5, pal::pink}, {1, pal::pinkDeep}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 5);
    c.setLinear(0, 0, 0, h, {{0, hex(0xfff3b0)}, {1, pal::goldDeep}});
    cairo_stroke(cr);
    roundRect(cr, 14, 16, w - 28, 26, 13);
    c.setColour(pal::white.withAlpha(0.3));
    cairo_fill(cr);
    // The middle emblem: a big golden star between the two groups.
    drawColourStar(c, w / 2, h / 2 - 3, 84, 2);
}

void drawShine(Canvas& c) {
    // White light with its strength in alpha. The file keeps straight colour and the game
    // premultiplies what it loads, so the sweep adds alpha·white over the stars; a grey of the
    // alpha's value would be premultiplied a second time and darken them.
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, 0.35);
    for (int i = 0; i < 2; ++i) {
        double bw = i == 0 ? 56 : 16, off = i == 0 ? 0 : 46;
        cairo_rectangle(cr, off - bw / 2, -h, bw, 2 * h);
        cairo_pattern_t* p = cairo_pattern_create_linear(off - bw / 2, 0, off + bw / 2, 0);
        double peak = i == 0 ? 0.45 : 0.3;
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, peak);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
        cairo_set_source(cr, p);
        cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    cairo_restore(cr);
    // Fade the band out at both ends.
    Canvas mask(c.width(), c.height());
    mask.setLinear(0, 0, 0, h,
                   {{0, hex(0, 0)}, {0.2, hex(0, 1)}, {0.8, hex(0, 1)}, {1, hex(0, 0)}});
    cairo_paint(mask.cr());
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
    cairo_set_source_surface(cr, mask.surface(), 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void drawComboWord(Canvas& c, const std::string& word, const Rgba& top, const Rgba& bottom,
                   const Rgba& ink) {
    double w = c.width(), h = c.height();
    // The rays go first so that the word covers their middle; the sparkles come last, over the
    // letters' ends.
    drawRays(c, w / 2, h / 2, h * 0.7, 14, hex(0xfff6c0, 0.45));
    TextStyle st;
    st.size = 70;
    st.top = top;
    st.bottom = bottom;
    st.outline = ink;
    st.outlineWidth = 10;
    st.gloss = true;
    // The limit follows the picture, 330 for a width of 360 and 410 for 440, so a longer word
    // needs a wider picture to keep its size.
    st.maxWidth = w - 30;
    c.text(word, w / 2, h / 2, st);
    drawSparkle(c, w * 0.12, h * 0.28, 30, pal::white);
    drawSparkle(c, w * 0.88, h * 0.7, 26, pal::white);
    drawSparkle(c, w * 0.8, h * 0.18, 18, hex(0xfff6a0));
}

void drawCaptionPic(Canvas& c, const std::string& text, double size, const Rgba& tint) {
    drawCaption(c, text, c.width() / 2.0, c.height() / 2.0, size, tint, c.width() - 6);
}

void drawPauseButton(Canvas& c, bool pressed) {
    double s = c.width();
    Rgba col = pressed ? pal::skyDeep : hex(0x3a9bff);
    // A pressed button shrinks to 92% and sinks by 2. At 72 wide that leaves nearly 2.9 free
    // around it, so it still fits after the shift.
    drawRoundButton(c, s / 2, s / 2 + (pressed ? 2 : 0), s * (pressed ? 0.92 : 1.0), col,
                    [](const Canvas& k, double cx, double cy, double d) {
                        // The bars' centres lie 0.32 d apart and each bar is 0.18 d wide, so the
                        // gap between them is 0.14 d.
                        for (int side : {-1, 1}) {
                            roundRect(k.cr(), cx + side * d * 0.16 - d * 0.09, cy - d * 0.3,
                                      d * 0.18, d * 0.6, d * 0.06);
                            k.setColour(pal::ink);
                            cairo_set_line_width(k.cr(), d * 0.08);
                            // The path is kept for the fill, which covers the inner half of the
                            // outline and leaves the bars their full white width.
                            cairo_stroke_preserve(k.cr());
                            k.setColour(pal::white);
                            cairo_fill(k.cr());
                        }
                    });
}

void drawDimmer(Canvas& c, double alpha) {
    double w = c.width(), h = c.height();
    // The centre, a little above the middle, gets three quarters of the given strength: 0.86
    // becomes about 0.65 there and rises towards the edges.
    c.setRadial(w / 2, h * 0.45, 0, w / 2, h * 0.45, std::max(w, h) * 0.75,
                {{0, hex(0x1a1446, alpha * 0.75)}, {1, hex(0x0a0820, alpha)}});
    cairo_paint(c.cr());
}

// The question is on the ribbon over the plate's top edge (ui_title_exit.png).
void drawExitTip(Canvas& c) {
    double w = c.width(), h = c.height();
    drawPanel(c, 6, 6, w - 16, h - 18, pal::skyDeep.shade(0.25));
    const TextStyle st = inkText(28);
    c.text("Your game is saved.", w / 2, h * 0.36, st);
}

// The level number is a label of the game's green digits, laid by the dialog in the gap
// between the two lines (at 0.52 of the height).
// The question is on the ribbon over the plate's top edge (ui_title_newgame.png).
void drawNewGameTip(Canvas& c) {
    double w = c.width(), h = c.height();
    drawPanel(c, 6, 6, w - 16, h - 18, pal::skyDeep.shade(0.25));
    const TextStyle st = inkText(26);
    c.text("Your game at level", w / 2, h * 0.38, st);
    c.text("will be lost.", w / 2, h * 0.66, st);
}

void drawOverBackground(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    c.setLinear(0, 0, 0, h, {{0, hex(0x1a1050)}, {0.5, hex(0x3a2a8e)}, {1, hex(0x7a4ab8)}});
    cairo_paint(cr);
    twinkles(c, 90, 17, 0, h * 0.85, 0.9);
    // Confetti.
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < 70; ++i) {
        cairo_save(cr);
        cairo_translate(cr, u(rng) * w, u(rng) * h);
        // Half a turn covers all positions, since a confetti piece looks the same upside down.
        cairo_rotate(cr, u(rng) * M_PI);
        roundRect(cr, -7, -3, 14, 6, 2);
        c.setColour(starColour(i % 5).shade(0.2).withAlpha(0.75));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // The hills come after the confetti, so pieces that land low are hidden behind them.
    hills(c, h - 120, hex(0x2a1f6e), 30, 1.3);
    hills(c, h - 60, hex(0x1d1552), 20, 3.3);
}

void drawGameOverLogo(Canvas& c) {
    double w = c.width(), h = c.height();
    drawRays(c, w / 2, h / 2, w * 0.5, 16, hex(0xfff6c0, 0.35));
    TextStyle st;
    st.size = 92;
    st.top = hex(0xfff6c0);
    st.bottom = hex(0xff7a2e);
    st.outline = hex(0x4a1006);
    st.outlineWidth = 12;
    st.gloss = true;
    st.maxWidth = w - 30;
    c.text("GAME OVER", w / 2, h / 2, st);
}

void drawOverPanel(Canvas& c) {
    double w = c.width(), h = c.height();
    // The slots hold what the screen places on the panel (y from the top): the score and the
    // best score below it (16-122), the share beaten (132-182), the reward with its coin
    // (196-260).
    drawPanel(c, 4, 4, w - 12, h - 14, pal::orange);
    // The wells run from 22 to w - 26 and the panel from 4 to w - 8, so both are centred 2 left of
    // the picture's middle, with the spare room on the right.
    drawWell(c, 22, 14, w - 48, 108, 22);
    drawWell(c, 22, 132, w - 48, 50, 18);
    drawWell(c, 22, 196, w - 48, 64, 18);
}

// The painter captures all its values by copy, so it doesn't depend on the caller's strings. It
// sizes the button from the canvas it is given, not from w and h.
Picture button(const std::string& name, int w, int h, Sheet sheet, const std::string& folder,
               Place place, Rgba colour, const std::string& caption, double size,
               IconFn icon = nullptr) {
    Picture p = both(name, w, h, sheet, folder, [=](Canvas& c) {
        drawButton(c, 0, 0, c.width(), c.height(), colour, caption, size, icon);
    });
    // The place is set on the finished picture, since it is not among the arguments of both.
    p.place = place;
    return p;
}
}  // namespace

Picture captionPicture(const std::string& name, int w, int h, Sheet sheet, const std::string& text,
                       double size, Rgba tint) {
    return frame(name, w, h, sheet, [=](Canvas& c) { drawCaptionPic(c, text, size, tint); });
}

// Opens the file's own button helper to callers outside it, with the icon as a required argument
// here.
Picture buttonPicture(const std::string& name, int w, int h, Sheet sheet, const std::string& folder,
                      Place place, Rgba colour, const std::string& caption, double size,
                      IconFn icon) {
    return button(name, w, h, sheet, folder, place, colour, caption, size, std::move(icon));
}

void addGamePictures(std::vector<Picture>& out) {
    out.push_back(loose("bg_mainscene.png", 768, 1365, "iphone", drawGameBackground));
    // The phone plate is drawn at 1 / 1.1 of its shown size (the game scales it by 1.1).
    out.push_back(loose("bg_star_phone.png", 612, 612, "iphone",
                        [](Canvas& c) { drawBoardPlate(c, 65 / 1.1); }));
    out.push_back(
        loose("bg_star_pad.png", 644, 644, "iphone", [](Canvas& c) { drawBoardPlate(c, 62); }));
    // Cut just below its shadow, so that what lies under the panel on screen is what it covers.
    out.push_back(loose("top_bg.png", 768, 142, "iphone", drawTopPanel));
    out.push_back(loose("bg_reward.png", 768, 110, "iphone", drawRewardBar));
    out.push_back(loose("shine.png", 160, 800, "iphone", drawShine));

    out.push_back(
        captionPicture("label_level.png", 130, 42, Sheet::Game, "LEVEL", 30, hex(0xc8ff9a)));
    out.push_back(
        captionPicture("target_score.png", 140, 36, Sheet::Game, "TARGET", 28, hex(0xfff1a8)));
    // In the target's place on a boss level, over the hit points the boss has left.
    out.push_back(
        captionPicture("target_boss.png", 140, 36, Sheet::Game, "BOSS", 28, hex(0xffb0b0)));
    // Beside the target once the running score has reached it.
    out.push_back(frame("target_reached.png", 36, 36, Sheet::Game,
                        [](Canvas& c) { drawCheck(c, 18, 18, 34); }));
    out.push_back(frame("label_beat.png", 330, 54, Sheet::Game, [](Canvas& c) {
        roundRect(c.cr(), 3, 5, c.width() - 6, c.height() - 10, 22);
        c.setColour(hex(0x241c5e, 0.7));
        cairo_fill_preserve(c.cr());
        cairo_set_line_width(c.cr(), 2.5);
        c.setColour(hex(0xffffff, 0.8));
        cairo_stroke(c.cr());
        drawCaption(c, "STARS", 72, 27, 28, hex(0xffd0a0));
        drawPlus(c, 150, 27, 34, hex(0xfff1a8));
    }));
    // The share number is drawn over the caption's right half, so the words keep to the left.
    out.push_back(frame("label_morethan.png", 360, 44, Sheet::Game, [](Canvas& c) {
        drawCaption(c, "BETTER THAN", 88, 22, 26, hex(0xffd0e8), 164);
    }));
    // As tall as the digits it follows (number_percent.png, 24 high).
    out.push_back(captionPicture("percent.png", 24, 28, Sheet::Game, "%", 22, hex(0xffd0e8)));
    out.push_back(
        captionPicture("label_left.png", 110, 44, Sheet::Game, "LEFT", 32, hex(0xfff1a8)));
    out.push_back(
        captionPicture("label_reward.png", 130, 44, Sheet::Game, "BONUS", 32, hex(0xfff1a8)));
    out.push_back(frame("nice.png", 360, 120, Sheet::Game, [](Canvas& c) {
        drawComboWord(c, "NICE!", hex(0xf2ffd0), hex(0x38c83a), hex(0x124a16));
    }));
    out.push_back(frame("great.png", 360, 120, Sheet::Game, [](Canvas& c) {
        drawComboWord(c, "GREAT!", hex(0xfff8d0), hex(0xff9a1e), hex(0x5a2206));
    }));
    out.push_back(frame("beautiful.png", 440, 120, Sheet::Game, [](Canvas& c) {
        drawComboWord(c, "BEAUTIFUL!", hex(0xffe8ff), hex(0xd04aff), hex(0x3a0a5a));
    }));

    // Pause menu and exit dialog.
    out.push_back(frame("menu_pause_normal.png", 72, 72, Sheet::Game,
                        [](Canvas& c) { drawPauseButton(c, false); }));
    out.push_back(frame("menu_pause_press.png", 72, 72, Sheet::Game,
                        [](Canvas& c) { drawPauseButton(c, true); }));
    out.push_back(button("menu_resume.png", 300, 96, Sheet::Game, "zh-Hans.lproj", Place::Both,
                         pal::green, "RESUME", 38));
    out.push_back(
        button("menu_restart_normal.png", 300, 96, Sheet::Game, "iphone", Place::Frame, pal::orange,
               "HOME", 38,
               [](const Canvas& k, double x, double y, double s) { drawHome(k, x, y, s * 0.9); }));
    out.push_back(
        button("menu_music_on_normal.png", 300, 96, Sheet::Game, "iphone", Place::Frame,
               hex(0x3a9bff), "MUSIC ON", 34,
               [](const Canvas& k, double x, double y, double s) { drawNote(k, x, y, s, false); }));
    out.push_back(
        button("menu_music_off_normal.png", 300, 96, Sheet::Game, "iphone", Place::Frame, pal::grey,
               "MUSIC OFF", 34,
               [](const Canvas& k, double x, double y, double s) { drawNote(k, x, y, s, true); }));
    // The settings' motion switch: full motion, or less of it.
    out.push_back(button("menu_motion_full.png", 300, 96, Sheet::Game, "iphone", Place::Frame,
                         hex(0x3a9bff), "MOTION ON", 34));
    out.push_back(button("menu_motion_less.png", 300, 96, Sheet::Game, "iphone", Place::Frame,
                         pal::grey, "LESS MOTION", 30));
    // Every panel's dim is stretched over the whole screen, and a smooth vignette needs no more
    // pixels than this to look the same there (the screen-sized one held 3 MiB decoded).
    out.push_back(
        loose("bg_pause.png", 192, 256, "iphone", [](Canvas& c) { drawDimmer(c, 0.86); }));
    // The pause menu's three buttons (300 × 96, 30 apart) stand on this plate.
    out.push_back(loose("bg_pausemenu.png", 380, 440, "iphone", [](Canvas& c) {
        drawPanel(c, 6, 6, c.width() - 16, c.height() - 18, pal::skyDeep.shade(0.25));
    }));
    // The dialog's buttons stand 200 apart, 130 below its centre: the plate holds them both.
    out.push_back(loose("exitTip.png", 680, 400, "zh-Hans.lproj", drawExitTip));
    out.push_back(button("ok.png", 180, 76, Sheet::Panels, "zh-Hans.lproj", Place::Both, pal::red,
                         "EXIT", 32));
    out.push_back(button("cancel.png", 180, 76, Sheet::Panels, "zh-Hans.lproj", Place::Both,
                         pal::green, "CANCEL", 30));
    // The new game's confirmation, over a saved game: the exit dialog's look.
    out.push_back(loose("newgameTip.png", 680, 400, "zh-Hans.lproj", drawNewGameTip));
    out.push_back(button("newgame_ok.png", 180, 76, Sheet::Panels, "zh-Hans.lproj", Place::Both,
                         pal::red, "NEW GAME", 26));

    // Game over.
    out.push_back(loose("bg_overscene.png", 768, 1365, "iphone", drawOverBackground));
    out.push_back(loose("gameover_logo.png", 560, 170, "zh-Hans.lproj", drawGameOverLogo));
    out.push_back(loose("over_panel.png", 420, 300, "iphone", drawOverPanel));
    out.push_back(
        captionPicture("best_score.png", 150, 36, Sheet::Game, "BEST", 28, hex(0xfff1a8)));
    out.push_back(
        captionPicture("over_reward.png", 90, 36, Sheet::Game, "REWARD", 22, hex(0xfff1a8)));
    out.push_back(
        frame("gold_small.png", 40, 40, Sheet::Game, [](Canvas& c) { drawCoin(c, 20, 20, 38); }));
    out.push_back(button(
        "menu_home.png", 300, 96, Sheet::Game, "iphone", Place::Frame, pal::green, "HOME", 40,
        [](const Canvas& k, double x, double y, double s) { drawHome(k, x, y, s * 0.9); }));
    // Beside the home button: the same size, the warm colour of a way on.
    out.push_back(button("menu_playagain.png", 300, 96, Sheet::Game, "iphone", Place::Frame,
                         pal::orange, "PLAY AGAIN", 34));
    // Stamped over the score's corner of the panel when the game beat the best score.
    out.push_back(frame("over_newbest.png", 330, 110, Sheet::Game, [](Canvas& c) {
        drawComboWord(c, "NEW BEST!", hex(0xfffbd0), hex(0xffb21e), hex(0x6a1a06));
    }));
}

}  // namespace art
