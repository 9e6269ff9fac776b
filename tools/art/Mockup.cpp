/*
 * Composes two sample screens, a game in progress and the main menu, by painting named pictures
 * onto a 768-wide canvas and saving it as a PNG. Both screens work out positions with y measured
 * up from the bottom, and the two drawing helpers convert these to cairo's y-down space and apply
 * anchor and scale. Order of calls is order of depth, so backgrounds come first and badges last. A
 * picture that is not in the map is reported on stderr and left out, and positions that depend on
 * its size use a fallback, so the rest of the screen is still drawn.
 */
#include "Mockup.h"

#include <cstdio>
#include <random>

namespace art {

// The returned canvas is borrowed from the map's owner. Null means unknown, and callers must test
// for it before asking for a size.
const Canvas* Mockup::find(const std::string& name) const {
    auto it = pictures_.find(name);
    if (it == pictures_.end()) {
        std::fprintf(stderr, "zelvora_art: mock-up needs \"%s\"\n", name.c_str());
        return nullptr;
    }
    return it->second;
}

void Mockup::place(Canvas& screen, const std::string& name, double x, double y, double ax,
                   double ay, double sx, double sy) const {
    const Canvas* pic = find(name);
    if (!pic) return;
    cairo_t* cr = screen.cr();
    cairo_save(cr);
    // On a 1024-high screen y = 100 becomes 924 in cairo's space.
    cairo_translate(cr, x, screen.height() - y);
    cairo_scale(cr, sx, sy);
    // ay counts from the picture's bottom but cairo from its top, hence 1 - ay. With ay 0 the
    // picture moves up by its full height and stands on y.
    cairo_translate(cr, -ax * pic->width(), -(1 - ay) * pic->height());
    cairo_set_source_surface(cr, pic->surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void Mockup::label(Canvas& screen, const std::string& font, int gw, int gh, char first,
                   const std::string& text, double x, double y, double ax, double ay,
                   double scale) const {
    const Canvas* pic = find(font);
    if (!pic) return;
    cairo_t* cr = screen.cr();
    // The anchor applies to the whole string: "12500" with 15-wide glyphs is 75 wide, and ax 0.5
    // moves it 37.5 to the left before scaling.
    double w = gw * static_cast<double>(text.size());
    cairo_save(cr);
    cairo_translate(cr, x, screen.height() - y);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -ax * w, -(1 - ay) * gh);
    for (size_t i = 0; i < text.size(); ++i) {
        // Strips follow character code order from first. Starting at ".", the slash is cell 1 and
        // "0" is cell 2, so "12" uses cells 3 and 4. Characters must not come before first.
        int index = text[i] - first;
        cairo_surface_t* glyph =
            cairo_surface_create_for_rectangle(pic->surface(), index * gw, 0, gw, gh);
        cairo_set_source_surface(cr, glyph, static_cast<double>(i) * gw, 0);
        cairo_paint(cr);
        // The context's source pattern holds its own reference to the glyph surface, so ours can
        // be dropped at once.
        cairo_surface_destroy(glyph);
    }
    cairo_restore(cr);
}

bool Mockup::writeGame(const std::string& path, int height) const {
    const double W = 768, H = height;
    // The height to width ratio picks the artwork and offsets: 1024 / 768 is about 1.33 and counts
    // as a pad, 1366 / 768 is about 1.78 and counts as a phone.
    bool phone = H / W > 1.5;
    Canvas s(768, height);
    s.setColour(hex(0x26acf8));
    cairo_paint(s.cr());
    const Canvas* bg = find("bg_mainscene.png");
    // Only the phone background is scaled to the screen height; the pad one keeps its natural
    // size, standing on the bottom edge.
    double bgScale = phone && bg ? H / bg->height() : 1.0;
    place(s, "bg_mainscene.png", W / 2, 0, 0.5, 0, bgScale, bgScale);
    // The same 50 or 30 upward shift appears in the board origin below. Change both together, or
    // the stars leave the centre of their plate.
    double plateY = H / 2 + (phone ? 50 : 30);
    std::string plate = phone ? "bg_star_phone.png" : "bg_star_pad.png";
    double plateScale = phone ? 1.1 : 1.0;
    place(s, plate, W / 2, plateY, 0.5, 0.5, plateScale, plateScale);
    // A board: mostly random stars, a few iced, two power stars.
    int cell = phone ? 65 : 62;
    // Centres ten cells on the screen: on a phone 10 * 65 is 650, which leaves ox at 59.
    double ox = (W - 10 * cell) / 2, oy = (H - 10 * cell) / 2 + (phone ? 50 : 30);
    // The star scale is 1 at a 65 cell, so a pad's 62 cell shrinks it to about 0.95.
    double starScale = cell / 65.0;
    const char* stars[5] = {"star_green.png", "star_red.png", "star_yellow.png", "star_purple.png",
                            "star_blue.png"};
    // The fixed seed gives the same board on every run, so two renderings differ only where the
    // artwork or the layout does.
    std::mt19937 rng(7);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            if (j >= 8 && i < 4) continue;  // an emptied corner, as after a few clears
            // Row 0 is the top row because cy falls as i grows; the emptied corner is therefore at
            // the upper right and the iced cells are in the bottom row.
            double cx = ox + j * cell + cell / 2, cy = oy + (10 - i) * cell - cell / 2;
            int code = static_cast<int>(rng() % 5);
            std::string name = stars[code];
            // The special stars replace a name after the random draw, so adding or moving one
            // leaves the other cells' colours as they were.
            if (i == 5 && j == 3) name = "row_missile.png";
            if (i == 7 && j == 6) name = "bomb_missile.png";
            place(s, name, cx, cy, 0.5, 0.5, starScale, starScale);
            if (i == 9 && j < 3) place(s, "ice.png", cx, cy, 0.5, 0.5, starScale, starScale);
        }
    place(s, "light.png", ox + 2 * cell + 20, oy + 8 * cell + 40);
    // Score panel.
    const Canvas* top = find("top_bg.png");
    double topH = top ? top->height() : 150;
    place(s, "top_bg.png", W / 2, H - topH / 2);
    const Canvas* level = find("label_level.png");
    double lw = level ? level->width() : 0;
    // The caption's left edge is placed half its width left of the middle, which centres it, and
    // the level number then starts at its right edge.
    place(s, "label_level.png", W / 2 - lw / 2, H - 33, 0, 0.5);
    label(s, "number_green.png", 30, 34, '.', "12", W / 2 + lw / 2, H - 33, 0, 0.5, 1);
    const Canvas* target = find("target_score.png");
    double tw = target ? target->width() : 0;
    double topY = H - topH;
    place(s, "target_score.png", tw / 2 + 54, topY + topH - 30, 0.5, 0.5, 0.8, 0.8);
    label(s, "number_yellow.png", 42, 48, '.', "10620", tw / 2 + 54, topY + topH * 0.45, 0.5, 0.5,
          0.7);
    label(s, "number_yellow.png", 42, 48, '.', "9745", W / 2 + 10, topY + topH * 0.38, 0.5, 0.5, 1);
    const Canvas* pause = find("menu_pause_normal.png");
    place(s, "menu_pause_normal.png", W - (pause ? pause->width() : 72) * 1.7, H - 60);
    // Link tip.
    const Canvas* beat = find("label_beat.png");
    double bx = 0.55 * W, by = H - 170;
    place(s, "label_beat.png", bx, by);
    // The two numbers are placed against the caption's box, so without that picture there is
    // nothing to measure from. The first ends 20 left of the box; the second is centred 100 inside
    // its right edge.
    if (beat) {
        double left = bx - beat->width() / 2.0, bottom = by - beat->height() / 2.0;
        label(s, "number_beat.png", 29, 34, '.', "6", left - 20, bottom + beat->height() / 2.0, 1,
              0.5, 1);
        label(s, "number_beat.png", 29, 34, '.', "180", left + beat->width() - 100,
              bottom + beat->height() / 2.0, 0.5, 0.5, 1);
    }
    // Tool bar.
    const Canvas* plateCanvas = find(plate);
    // Uses the plate's scaled height so that the tool row hangs from its lower edge as drawn: the
    // row's centre is 114 below that edge on a phone and 49 below on a pad.
    double plateH = (plateCanvas ? plateCanvas->height() : 612) * plateScale;
    double f = phone ? 1 : 0.7;
    double iconW = 84, iconH = 84;
    double rowY = phone ? plateY - plateH / 2 - iconH - 30 : plateY - plateH / 2 - iconH + 35;
    const char* icons[4] = {"changecolor.png", "samecolorcolor.png", "star_bomb_s.png",
                            "cross.png"};
    for (int k = 0; k < 4; ++k) {
        // Tools run from right to left in steps of 156, giving centres at 608, 452, 296 and 140.
        // The step ignores f, so pads get smaller icons at the same spacing.
        double x = W - 160 - k * (1.5 * iconW + 30);
        place(s, "bg_tool.png", x, rowY, 0.5, 0.5, f, f);
        place(s, icons[k], x, rowY, 0.5, 0.5, f, f);
        // The count badge sits right of and below the icon's centre, by 46.8 on a phone and 32.76
        // on a pad, following the icon's scale.
        double bxp = x + 0.45 * 104 * f, byp = rowY - 0.45 * 104 * f;
        place(s, "bg_bomb_num.png", bxp, byp, 0.5, 0.5, f, f);
        label(s, "number_3.png", 18, 25, '0', std::to_string(k + 1), bxp, byp, 0.5, 0.5, f);
    }
    place(s, "great.png", W / 2, H / 1.5, 0.5, 0.5, 0.8, 0.8);
    // Cairo errors stick to the context, so one check after all the drawing catches a failure from
    // an earlier call. It is only reported; the return value comes from writePng.
    if (cairo_status(s.cr()) != CAIRO_STATUS_SUCCESS)
        std::fprintf(stderr, "zelvora_art: mock-up %s: %s\n", path.c_str(),
                     cairo_status_to_string(cairo_status(s.cr())));
    return s.writePng(path);
}

bool Mockup::writeMenu(const std::string& path, int height) const {
    const double W = 768, H = height;
    bool phone = H / W > 1.5;
    Canvas s(768, height);
    s.setColour(hex(0x25f0fd));
    cairo_paint(s.cr());
    std::string bgName = phone ? "bg_menuscene_phone.png" : "bg_menuscene_pad.png";
    const Canvas* bg = find(bgName);
    // Unlike the game screen, the background is scaled to the screen height on both kinds of
    // device.
    double k = bg ? H / bg->height() : 1;
    place(s, bgName, W / 2, 0, 0.5, 0, k, k);
    place(s, "logo.png", W / 2, H * 0.9 - 70);
    const Canvas* sign = find("btn_sign.png");
    // One x for the whole right-hand column, taken from the sign button's width so that the
    // buttons line up.
    double X = W - (sign ? sign->width() : 110) * 0.85;
    place(s, "btn_sign.png", X, phone ? H / 2 + 300 : H / 2 + 230);
    place(s, "menu_luck.png", X, phone ? H / 2 + 150 : H / 2 + 80);
    place(s, "ui_btn_newgift.png", X, phone ? H / 2 - 80 : H / 2 - 100);
    // Panel and countdown repeat the luck button's height minus 100, so moving that button means
    // changing all three lines.
    place(s, "ui_lucktime_bg.png", X, (phone ? H / 2 + 150 : H / 2 + 80) - 100);
    label(s, "number_white.png", 15, 17, '.', "09/41", X, (phone ? H / 2 + 150 : H / 2 + 80) - 100,
          0.5, 0.5, 2);
    const Canvas* item = find("menu_newgame.png");
    double ih = item ? item->height() : 100;
    // The two buttons stand ih + 70 apart, evenly about H / 2 + 80. With the fallback height of
    // 100 their centres are at H / 2 + 165 and H / 2 - 5.
    place(s, "menu_newgame.png", W / 2, H / 2 + 80 + (ih + 70) / 2);
    place(s, "menu_resume_normal.png", W / 2, H / 2 + 80 - (ih + 70) / 2);
    place(s, "menu_set.png", W / 2, H / 2 - 240);
    const Canvas* panel = find("label_goal.png");
    double pw = panel ? panel->width() : 200, ph = panel ? panel->height() : 54;
    for (int side = 0; side < 2; ++side) {
        // Side 0 is the left panel and side 1 its mirror image, set 10 further in from the right
        // edge.
        double px = side == 0 ? pw * 0.7 : W - pw * 0.7 - 10, py = H - ph * 0.7;
        place(s, "label_goal.png", px, py);
        double left = px - pw / 2, bottom = py - ph / 2;
        place(s, side == 0 ? "goal.png" : " diamond.png", left - 60 * 0.1, bottom + ph / 2);
        label(s, "number_white.png", 15, 17, '.', side == 0 ? "12500" : "45", px, py, 0.5, 0.5,
              1.3);
        place(s, "add.png", left + pw + 50 * 0.1, bottom + ph / 2);
    }
    if (cairo_status(s.cr()) != CAIRO_STATUS_SUCCESS)
        std::fprintf(stderr, "zelvora_art: mock-up %s: %s\n", path.c_str(),
                     cairo_status_to_string(cairo_status(s.cr())));
    return s.writePng(path);
}

}  // namespace art
