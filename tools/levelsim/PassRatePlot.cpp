/*
 * Draws two stacked panels into one in-memory image and saves it as a PNG: pass rates per level
 * above, the share of games reaching each level below. write() places the two Panels, lets axes()
 * draw grids and frames first, then lays each bot's curves and legend entry on top. The cairo
 * context carries colour, dash and path from one step to the next, so the order of calls matters.
 */
#include "PassRatePlot.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>

#include "rules/LevelRules.h"

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 860;
constexpr double kLeft = 90;
constexpr double kRight = 230;  // room for the legend
constexpr double kTop = 74;
constexpr double kGap = 80;
constexpr double kBottom = 70;

struct Colour {
    double r, g, b;
};
// Told apart under the usual kinds of colour blindness.
const Colour kBotColours[] = {
    {0.80, 0.47, 0.65}, {0.90, 0.62, 0.00}, {0.00, 0.45, 0.70},
    {0.00, 0.62, 0.45}, {0.34, 0.71, 0.91}, {0.84, 0.37, 0.00},
};

const double kDash[] = {7, 5};

// A plot area in pixels, with y growing downwards. Each level owns a slot of w / levels and px()
// gives its middle: with 100 levels and w = 880, level 1 lies 4.4 pixels right of x. py() flips
// the share, so 0 falls on the bottom edge and 1 on the top.
struct Panel {
    double x, y, w, h;
    double px(double level, int levels) const { return x + (level - 0.5) / levels * w; }
    double py(double share) const { return y + h - share * h; }
};

// alignX is the part of the text's width that goes left of x: 0 starts at x, 0.5 centres on it, 1
// ends there. y is the baseline.
void text(cairo_t* cr, double x, double y, const std::string& s, double size, double alignX,
          bool bold = false) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_move_to(cr, x - alignX * e.x_advance, y);
    cairo_show_text(cr, s.c_str());
}

void axes(cairo_t* cr, const Panel& p, int levels, const std::string& yLabel, bool bossBands) {
    // Boss levels, every fifth, as pale bands: the steps of the reach line up with them.
    if (bossBands) {
        cairo_set_source_rgb(cr, 0.95, 0.93, 0.88);
        for (int n = 5; n <= levels; n += 5) {
            // px(n - 0.5) is the left edge of the slot of level n, so the band is centred on the
            // level's point.
            cairo_rectangle(cr, p.px(n - 0.5, levels), p.y, p.w / levels, p.h);
        }
        cairo_fill(cr);
    }
    cairo_set_line_width(cr, 1);
    for (int tick = 0; tick <= 10; ++tick) {
        const double y = p.py(tick / 10.0);
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        cairo_move_to(cr, p.x, y);
        cairo_line_to(cr, p.x + p.w, y);
        cairo_stroke(cr);
        if (tick % 2 == 0) {
            cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
            char label[16];
            std::snprintf(label, sizeof label, "%d%%", tick * 10);
            text(cr, p.x - 8, y + 5, label, 14, 1);
        }
    }
    for (int n = 10; n <= levels; n += 10) {
        const double x = p.px(n, levels);
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        cairo_move_to(cr, x, p.y);
        cairo_line_to(cr, x, p.y + p.h);
        cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    for (int n : {1, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}) {
        if (n <= levels) text(cr, p.px(n, levels), p.y + p.h + 20, std::to_string(n), 14, 0.5);
    }
    cairo_set_line_width(cr, 1.5);
    cairo_rectangle(cr, p.x, p.y, p.w, p.h);
    cairo_stroke(cr);
    cairo_save(cr);
    // The origin moves to the label's centre and turns a quarter anticlockwise, so the text reads
    // upwards; save and restore keep this from later drawing.
    cairo_translate(cr, p.x - 58, p.y + p.h / 2);
    cairo_rotate(cr, -1.5707963);
    text(cr, 0, 0, yLabel, 15, 0.5);
    cairo_restore(cr);
}

}  // namespace

bool PassRatePlot::write(const std::vector<BotTally>& tallies, int levels, const std::string& title,
                         const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);

    // The height left over is halved: (860 - 74 - 80 - 70) / 2 = 318 pixels per panel.
    const double panelH = (kHeight - kTop - kGap - kBottom) / 2;
    const Panel pass{kLeft, kTop, kWidth - kLeft - kRight, panelH};
    const Panel reach{kLeft, kTop + panelH + kGap, kWidth - kLeft - kRight, panelH};

    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    text(cr, kWidth / 2.0, 32, title, 20, 0.5, true);
    axes(cr, pass, levels, "pass rate of level n", false);
    text(cr, pass.x + pass.w / 2, pass.y - 10,
         "pass rate: games that pass level n / games that reached level n", 14, 0.5);
    axes(cr, reach, levels, "games reaching level n", true);
    text(cr, reach.x + reach.w / 2, reach.y - 10,
         "share of all games that reach level n (shaded: boss levels)", 14, 0.5);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    text(cr, reach.x + reach.w / 2, kHeight - 22, "level n", 15, 0.5);

    for (size_t b = 0; b < tallies.size(); ++b) {
        const BotTally& t = tallies[b];
        const Colour& c = kBotColours[b % (sizeof kBotColours / sizeof kBotColours[0])];
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        cairo_set_line_width(cr, 2.2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Other levels as a solid line, boss levels as dots on a dashed line of their own.
        for (int boss = 0; boss < 2; ++boss) {
            // False makes the next point start a new stretch. Levels of the other kind leave it
            // alone, so the solid line runs straight from level 4 to 6; a level with too few games
            // resets it and leaves a gap.
            bool drawing = false;
            // A dash count of 0 switches dashing off, whatever kDash holds.
            cairo_set_dash(cr, kDash, boss ? 2 : 0, 0);
            for (int n = 1; n <= levels && n <= static_cast<int>(t.levels.size()); ++n) {
                const LevelTally& l = t.levels[n - 1];
                if (LevelRules::isBossLevel(n) != (boss == 1)) continue;
                if (l.reached < kMinimumGames) {
                    drawing = false;
                    continue;
                }
                const double x = pass.px(n, levels), y = pass.py(l.passRate());
                drawing ? cairo_line_to(cr, x, y) : cairo_move_to(cr, x, y);
                drawing = true;
            }
            cairo_stroke(cr);
        }
        // The boss round left dashing on; the reach line and the legend sample need it off.
        cairo_set_dash(cr, kDash, 0, 0);
        for (int n = 5; n <= levels && n <= static_cast<int>(t.levels.size()); n += 5) {
            const LevelTally& l = t.levels[n - 1];
            if (l.reached < kMinimumGames) continue;
            // Filling empties the path, so the next arc is not joined to this dot by a line.
            cairo_arc(cr, pass.px(n, levels), pass.py(l.passRate()), 4, 0, 6.2831853);
            cairo_fill(cr);
        }
        // reachShare() divides by all games, so this curve needs no minimum per level.
        for (int n = 1; n <= levels && n <= static_cast<int>(t.levels.size()); ++n) {
            const double x = reach.px(n, levels), y = reach.py(t.reachShare(n));
            n == 1 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
        }
        cairo_stroke(cr);

        const double ly = kTop + 30 + 52 * b;
        const double lx = kWidth - kRight + 24;
        // The sample line must come before the change to near black, while the bot's colour is
        // still set.
        cairo_move_to(cr, lx, ly - 5);
        cairo_line_to(cr, lx + 28, ly - 5);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        text(cr, lx + 36, ly, t.bot, 15, 0, true);
        char games[48];
        std::snprintf(games, sizeof games, "%d games", t.games);
        text(cr, lx + 36, ly + 18, games, 12, 0);
    }
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
    char note[64];
    std::snprintf(note, sizeof note, "where %d games or more", kMinimumGames);
    const double nx = kWidth - kRight + 24, ny = kTop + 30 + 52 * tallies.size();
    const char* lines[] = {
        "Upper panel:", "solid: other levels", "dots, dashed: boss levels", "rates drawn only",
        note,           "reached the level"};
    for (size_t k = 0; k < sizeof lines / sizeof lines[0]; ++k) {
        text(cr, nx, ny + 17 * k, lines[k], 12, 0, k == 0);
    }

    cairo_destroy(cr);
    // A surface that could not be created is not null but in an error state, which this call
    // reports too, so creation needs no check of its own.
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    // The toy font API keeps cairo's and fontconfig's font caches for the life of the process;
    // the plot is the program's only drawing, so they are let go here and leak checkers stay
    // quiet.
    cairo_debug_reset_static_data();
    FcFini();
    if (!ok) std::fprintf(stderr, "levelsim: cannot write %s\n", path.c_str());
    return ok;
}
