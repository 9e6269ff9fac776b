// Pictures of the main menu, the lucky wheel and its prizes.
#include <cmath>
#include <random>

#include "Icons.h"
#include "PictureMaker.h"
#include "Widgets.h"

namespace art {
namespace {

// Paints from back to front: sky, rays, stars, sparkles, then hills, so each layer covers the ones
// before it. Most positions are fractions of the canvas, which lets one painter serve both the
// tall and the short background.
void menuBackground(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    c.setLinear(0, 0, 0, h, {{0, hex(0x17a8f0)}, {0.5, hex(0x25e0fd)}, {1, hex(0xbff8ff)}});
    cairo_paint(cr);
    // A sunburst behind the title, lit from the upper left like everything else.
    cairo_save(cr);
    double cx = w * 0.5, cy = h * 0.16;
    // Twenty wedges, each 9 degrees wide and starting 18 degrees apart, so light and gap alternate
    // evenly. They gather in one path and are filled together after the loop.
    for (int i = 0; i < 20; ++i) {
        double a0 = i * M_PI / 10, a1 = a0 + M_PI / 20;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, h, a0, a1);
        cairo_close_path(cr);
    }
    // The light fades to nothing at 0.8 of the height, inside the wedges' radius of one full
    // height, so their outer ends never show.
    c.setRadial(cx, cy, 0, cx, cy, h * 0.8, {{0, hex(0xffffff, 0.28)}, {1, hex(0xffffff, 0)}});
    cairo_fill(cr);
    cairo_restore(cr);
    // Floating stars of all five colours.
    std::mt19937 rng(12);
    // Stars and sparkles draw from this one generator in turn, so adding or removing a single call
    // moves everything placed after it.
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < 16; ++i) {
        // Star centres fall between 30 % and 85 % of the height, and sizes run from 34 up to 70.
        double x = u(rng) * w, y = h * (0.3 + 0.55 * u(rng)), s = 34 + u(rng) * 36;
        // Each star gets a canvas of its own, so that it can be turned and made translucent as one
        // finished picture. Fading its parts one by one would let the lower ones show through the
        // upper ones. The 12 extra pixels leave a margin round the star.
        Canvas star(static_cast<int>(s) + 12, static_cast<int>(s) + 12);
        drawColourStar(star, star.width() / 2.0, star.height() / 2.0, s, i % 5);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // Turns the star by at most 0.4 radians, about 23 degrees, to either side. The translation
        // comes first so that it spins about its own centre and not about the corner of the page.
        cairo_rotate(cr, (u(rng) - 0.5) * 0.8);
        cairo_set_source_surface(cr, star.surface(), -star.width() / 2.0, -star.height() / 2.0);
        cairo_paint_with_alpha(cr, 0.55);
        cairo_restore(cr);
    }
    for (int i = 0; i < 30; ++i)
        drawSparkle(c, u(rng) * w, u(rng) * h * 0.8, 10 + u(rng) * 16, pal::white,
                    0.4 + 0.5 * u(rng));
    // Candy hills at the bottom.
    const Rgba hillCols[3] = {hex(0x9be86a), hex(0x5fd04a), hex(0x38b040)};
    // The hills go from the farthest to the nearest, each base 70 pixels lower: h - 200, h - 130
    // and h - 60. These are pixels and not fractions, so the band is equally deep on both
    // background heights.
    for (int k = 0; k < 3; ++k) {
        double base = h - 200 + k * 70;
        cairo_new_path(cr);
        cairo_move_to(cr, 0, h);
        // Traces the crest in steps of 8 pixels and runs to the right edge or past it, so no gap
        // is left there. The wave spans 4 + k radians and is shifted by 1.7 per hill, which keeps
        // the three crests from lining up.
        for (double x = 0; x <= w + 8; x += 8)
            cairo_line_to(cr, x, base - 30 * std::sin(x / w * (4 + k) + k * 1.7));
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        c.setLinear(0, base - 30, 0, h,
                    {{0, hillCols[k].shade(0.2)}, {1, hillCols[k].shade(-0.2)}});
        cairo_fill(cr);
    }
}

// Sets the title letter by letter, because each one has its own colour and height. That takes two
// passes: the first measures all the letters, the second places them once the common squeeze is
// known.
void logo(Canvas& c) {
    double w = c.width(), h = c.height();
    drawRays(c, w / 2, h / 2, w * 0.48, 18, hex(0xfff6c0, 0.4));
    const char* letters = "ZELVORA";
    TextStyle st;
    st.size = 96;
    st.outline = pal::ink;
    st.outlineWidth = 14;
    st.gloss = true;
    double total = 0;
    // The array size, both loop bounds and the length of the word must stay equal.
    double widths[7];
    for (int i = 0; i < 7; ++i) {
        widths[i] = c.measure(std::string(1, letters[i]), st) + 4;
        total += widths[i];
    }
    // Narrows the row only when it is too wide and never stretches it. On a 600 pixel canvas 550
    // are available: a total of 660 gives 0.833, while a total of 500 stays at 1.
    double squeeze = std::min(1.0, (w - 50) / total);
    // Left edge of the first letter's slot. In the example with 660, the squeezed row is 550 wide
    // and starts at 300 - 275 = 25.
    double x = w / 2 - total * squeeze / 2;
    for (int i = 0; i < 7; ++i) {
        // The five star colours repeat, so the sixth and seventh letters take those of the first
        // and second.
        Rgba col = starColour(i % 5);
        st.top = col.shade(0.65);
        st.bottom = col;
        st.squeeze = squeeze;
        // y grows downwards, so odd letters sit 10 pixels lower and even ones 6 higher.
        double bob = (i % 2 ? 10 : -6);
        c.text(std::string(1, letters[i]), x + widths[i] * squeeze / 2, h * 0.46 + bob, st);
        x += widths[i] * squeeze;
    }
    drawColourStar(c, w * 0.9, h * 0.2, 56, 2);
    drawSparkle(c, w * 0.08, h * 0.78, 34, pal::white);
    TextStyle sub;
    sub.size = 26;
    sub.top = pal::white;
    sub.bottom = hex(0xfff1a8);
    sub.outline = pal::ink;
    sub.outlineWidth = 6;
    c.text("STAR POP", w / 2, h * 0.86, sub);
}

// Lays everything out from the width alone. At 116 pixels the button is centred at (58, 50) and
// the caption sits at y = 100, drawn second so that it stays on top where they meet.
void sideButton(Canvas& c, const Rgba& colour, const IconFn& icon, const std::string& caption) {
    double s = c.width();
    drawRoundButton(c, s / 2, s / 2 - 8, s - 10, colour, icon, 0.58);
    drawCaption(c, caption, s / 2, s - 16, 21, hex(0xfff1a8), s - 6);
}

void goldPanel(Canvas& c) {
    double w = c.width(), h = c.height();
    // The corner radius is half the panel's height, which makes both ends full half circles: a 200
    // by 54 canvas gives a 190 by 42 panel with radius 21.
    roundRect(c.cr(), 4, 6, w - 10, h - 12, (h - 12) / 2);
    c.setLinear(0, 0, 0, h, {{0, hex(0x241c5e, 0.85)}, {1, hex(0x3b2f86, 0.85)}});
    cairo_fill_preserve(c.cr());
    cairo_set_line_width(c.cr(), 3);
    c.setColour(hex(0xffffff, 0.9));
    cairo_stroke(c.cr());
}

// The lucky wheel: sectors clockwise from the top are Bomb, Cross, 1000 gold, colour change,
// 200 gold, four tools, 3 diamonds and one more spin, each 45 degrees wide, so that a wheel
// rotated clockwise by t stops on the prize of t's range under the pointer at the top.
void wheel(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.width();
    // R is the radius of the sectors. The 24 pixels outside it hold the 18 pixel rim and leave 6
    // to the canvas edge: 540 wide gives R = 246 and a rim out to 264.
    double cx = w / 2, cy = w / 2, R = w / 2 - 24;
    // The outline is a function because it is traced twice, once for the shadow and again for the
    // fill.
    PathFn rim = [&](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_arc(k, cx, cy, R + 18, 0, 2 * M_PI);
    };
    c.shadow(rim, 8, 0.45);
    rim(cr);
    c.setLinear(0, cy - R, 0, cy + R, {{0, hex(0xfff3b0)}, {0.5, pal::gold}, {1, pal::goldDeep}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    c.setColour(hex(0x6a3306));
    cairo_stroke(cr);
    // Indexed by sector, like the switch over prizes below, so a reordering has to change both.
    const Rgba sectorCols[8] = {hex(0xff6b6b), hex(0xfff0c8), hex(0x5cc8ff), hex(0xfff0c8),
                                hex(0x8be06a), hex(0xfff0c8), hex(0xc38aff), hex(0xfff0c8)};
    for (int k = 0; k < 8; ++k) {
        // Cairo measures angles from the right and, with y pointing down, clockwise; the -90 moves
        // the start to the top. Sector 2 therefore spans 0 to 45 degrees in Cairo's terms.
        double a0 = (-90 + 45 * k) * M_PI / 180, a1 = a0 + M_PI / 4;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, R, a0, a1);
        cairo_close_path(cr);
        Rgba col = sectorCols[k];
        c.setRadial(cx, cy, R * 0.2, cx, cy, R, {{0, col.shade(0.4)}, {1, col.shade(-0.08)}});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 3);
        c.setColour(hex(0x9a5a10));
        cairo_stroke(cr);
    }
    // Prizes, upright along each sector's middle.
    for (int k = 0; k < 8; ++k) {
        double mid = (-90 + 22.5 + 45 * k);
        // The prize is drawn upright on a small canvas and only then turned, so picture and
        // caption share one rotation.
        Canvas prize(150, 150);
        double pc = 75;
        switch (k) {
            case 0:
                drawBomb(prize, pc, pc - 10, 80);
                drawCaption(prize, "x1", pc, 128, 26, hex(0xfff1a8));
                break;
            case 1:
                drawHammer(prize, pc, pc - 4, 78);
                drawCaption(prize, "x1", pc, 128, 26, hex(0xfff1a8));
                break;
            case 2:
                drawCoin(prize, pc - 14, pc - 2, 56);
                drawCoin(prize, pc + 14, pc - 14, 56);
                drawCaption(prize, "1000", pc, 128, 26, hex(0xfff1a8));
                break;
            case 3:
                drawBrush(prize, pc, pc - 10, 80);
                drawCaption(prize, "x1", pc, 128, 26, hex(0xfff1a8));
                break;
            case 4:
                drawCoin(prize, pc, pc - 10, 66);
                drawCaption(prize, "200", pc, 128, 26, hex(0xfff1a8));
                break;
            case 5:
                drawGift(prize, pc, pc - 6, 84);
                drawCaption(prize, "x4", pc, 128, 26, hex(0xfff1a8));
                break;
            case 6:
                drawDiamond(prize, pc, pc - 10, 70);
                drawCaption(prize, "3", pc, 128, 26, hex(0xd0f4ff));
                break;
            default:
                drawVideo(prize, pc, pc - 12, 70);
                drawCaption(prize, "AGAIN", pc, 128, 24, hex(0xffd0e8));
                break;
        }
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // Sector 0 has its middle at -67.5, so its prize turns by 22.5 degrees. Transforms act on
        // the picture in reverse order: it is scaled, pushed up from the centre, turned into its
        // sector and finally moved to the hub.
        cairo_rotate(cr, (mid + 90) * M_PI / 180);
        cairo_translate(cr, 0, -R * 0.62);
        // Brings the 150 pixel canvas down to 123, just under the roughly 126 pixels that a sector
        // measures across at this distance when R is 246.
        cairo_scale(cr, 0.82, 0.82);
        cairo_set_source_surface(cr, prize.surface(), -pc, -pc);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    // Bulbs on the rim.
    for (int k = 0; k < 24; ++k) {
        double a = k * 2 * M_PI / 24;
        // R + 9 is the middle of the 18 pixel rim, where a bulb of radius 6 fits with 3 pixels to
        // spare on each side.
        double bx = cx + (R + 9) * std::cos(a), by = cy + (R + 9) * std::sin(a);
        cairo_arc(cr, bx, by, 6, 0, 2 * M_PI);
        c.setRadial(bx - 2, by - 2, 0, bx, by, 6,
                    {{0, hex(0xffffff)}, {1, k % 2 ? hex(0xffe066) : hex(0xff8a5a)}});
        cairo_fill(cr);
    }
    // Hub.
    PathFn hub = [&](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_arc(k, cx, cy, 44, 0, 2 * M_PI);
    };
    // Drawn after the sectors so that it hides the point where their tips and outlines meet.
    c.glossy(hub, pal::gold, 3);
    drawColourStar(c, cx, cy, 58, 1);
}

void wheelPointer(Canvas& c) {
    double w = c.width(), h = c.height();
    PathFn shape = [&](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, w / 2, h - 4);
        cairo_curve_to(k, w * 0.25, h * 0.6, 6, h * 0.4, 6, h * 0.3);
        // Runs over the top from left to right. Its radius makes it begin at x = 6 and end at w -
        // 6, exactly where the two curves meet it, so the outline has no step.
        cairo_arc(k, w / 2, h * 0.3, w / 2 - 6, M_PI, 2 * M_PI);
        cairo_curve_to(k, w - 6, h * 0.4, w * 0.75, h * 0.6, w / 2, h - 4);
        cairo_close_path(k);
    };
    c.glossy(shape, pal::red, 3);
    cairo_arc(c.cr(), w / 2, h * 0.3, w * 0.16, 0, 2 * M_PI);
    c.setColour(pal::gold);
    cairo_fill(c.cr());
}

// The kinds follow the order of the file names in addMenuPictures, which differs from the wheel's
// sectors: the video is kind 0 here but the last sector there. Any kind outside 0 to 6 gives the
// diamonds.
void prize(Canvas& c, int kind) {
    double s = c.width(), m = s / 2;
    drawRays(c, m, m, s * 0.5, 12, hex(0xfff6c0, 0.5));
    switch (kind) {
        case 0:
            drawVideo(c, m, m, s * 0.6);
            break;
        case 1:
            drawBomb(c, m, m, s * 0.78);
            break;
        case 2:
            drawHammer(c, m, m + 4, s * 0.78);
            break;
        case 3:
            // In the grouped prizes the sizes scale with the canvas but the offsets are pixels,
            // chosen alongside a 160 pixel canvas; another size needs new offsets. The last coin
            // overlaps the two below it.
            drawCoin(c, m - 22, m + 14, s * 0.44);
            drawCoin(c, m + 22, m + 14, s * 0.44);
            drawCoin(c, m, m - 14, s * 0.46);
            break;
        case 4:
            drawBrush(c, m, m, s * 0.76);
            break;
        case 5:
            drawCoin(c, m, m, s * 0.6);
            break;
        case 6:
            drawBomb(c, m - 30, m - 26, s * 0.4);
            drawHammer(c, m + 30, m - 24, s * 0.4);
            drawBrush(c, m - 30, m + 30, s * 0.4);
            drawWand(c, m + 30, m + 30, s * 0.4);
            break;
        default:
            // Three diamonds: the prize is three, whatever amount picture goes beside it.
            drawDiamond(c, m - 30, m + 14, s * 0.4);
            drawDiamond(c, m + 30, m + 14, s * 0.4);
            drawDiamond(c, m, m - 20, s * 0.46);
            break;
    }
}

void amount(Canvas& c, const std::string& text) {
    TextStyle st;
    st.size = 46;
    st.top = hex(0xfffbe0);
    st.bottom = hex(0xffb81f);
    st.outline = hex(0x6a3306);
    st.outlineWidth = 8;
    st.gloss = true;
    // Keeps longer texts such as "x1000" within the picture, with 4 pixels free on each side.
    st.maxWidth = c.width() - 8;
    c.text(text, c.width() / 2.0, c.height() / 2.0, st);
}
}  // namespace

// Appends to the list and leaves what is already in it. Several painters use fixed coordinates
// that match the size given beside them, such as centre 48 in a 96 pixel picture, so the two must
// change together.
void addMenuPictures(std::vector<Picture>& out) {
    out.push_back(loose("bg_menuscene_phone.png", 768, 1365, "iphone", menuBackground));
    out.push_back(loose("bg_menuscene_pad.png", 768, 1024, "iphone", menuBackground));
    out.push_back(loose("logo.png", 600, 250, "iphone", logo));
    out.push_back(frame("btn_sign.png", 116, 130, Sheet::Menu, [](Canvas& c) {
        sideButton(
            c, pal::red,
            [](const Canvas& k, double x, double y, double s) { drawCalendar(k, x, y, s); },
            "DAILY");
    }));
    out.push_back(frame("menu_luck.png", 116, 130, Sheet::Menu, [](Canvas& c) {
        sideButton(
            c, hex(0xb65cff),
            [](const Canvas& k, double x, double y, double s) { drawWheelIcon(k, x, y, s); },
            "LUCKY");
    }));
    out.push_back(buttonPicture("menu_newgame.png", 340, 108, Sheet::Menu, "iphone", Place::Frame,
                                pal::green, "PLAY", 50,
                                [](const Canvas& k, double x, double y, double s) {
                                    drawColourStar(k, x, y, s * 1.05, 2);
                                }));
    // Same button size as PLAY, with smaller lettering for the longer word.
    out.push_back(buttonPicture("menu_resume_normal.png", 340, 108, Sheet::Menu, "iphone",
                                Place::Frame, pal::orange, "CONTINUE", 42));
    out.push_back(frame("menu_set.png", 96, 96, Sheet::Menu, [](Canvas& c) {
        drawRoundButton(
            c, 48, 48, 94, hex(0x3a9bff),
            [](const Canvas& k, double x, double y, double s) { drawGear(k, x, y, s); });
    }));
    out.push_back(frame("label_goal.png", 200, 54, Sheet::Menu, goldPanel));
    out.push_back(
        frame("goal.png", 60, 60, Sheet::Menu, [](Canvas& c) { drawCoin(c, 30, 30, 56); }));
    out.push_back(
        frame(" diamond.png", 60, 60, Sheet::Menu, [](Canvas& c) { drawDiamond(c, 30, 31, 56); }));
    out.push_back(both("add.png", 50, 50, Sheet::Menu, "iphone", [](Canvas& c) {
        drawRoundButton(
            c, 25, 25, 50, pal::green,
            [](const Canvas& k, double x, double y, double s) { drawPlus(k, x, y, s); }, 0.7);
    }));
    // Beside the settings' switches, in their size and without an icon, so that its words are
    // not squeezed into a narrower face than theirs.
    out.push_back(buttonPicture("instruction.png", 300, 96, Sheet::Panels, "zh-Hans.lproj",
                                Place::Both, pal::orange, "HOW TO PLAY", 34));

    // Lucky wheel and prizes.
    out.push_back(loose("luck_wheel.png", 540, 540, "iphone", wheel));
    out.push_back(frame("ui_wheel_pointer.png", 70, 92, Sheet::Panels, wheelPointer));
    // The position in this list is the kind handed to prize(), so names and cases must keep the
    // same order.
    const char* prizes[8] = {"luck_videl.png",  "luck_bomb.png",       "luck_cross.png",
                             "luck_gold_m.png", "luck_changcolor.png", "luck_gold_s.png",
                             "luck_tools.png",  "luck_diamond.png"};
    // The lambda takes k by value, since the stored painter outlives the loop variable.
    for (int k = 0; k < 8; ++k)
        out.push_back(
            both(prizes[k], 160, 160, Sheet::Panels, "iphone", [k](Canvas& c) { prize(c, k); }));
    out.push_back(
        both("X1.png", 150, 64, Sheet::Panels, "iphone", [](Canvas& c) { amount(c, "x1"); }));
    // Shown for the 200-gold prize, so it says what the player gets.
    out.push_back(
        both("X100.png", 150, 64, Sheet::Panels, "iphone", [](Canvas& c) { amount(c, "x200"); }));
    out.push_back(
        both("X1000.png", 150, 64, Sheet::Panels, "iphone", [](Canvas& c) { amount(c, "x1000"); }));
    out.push_back(both("luck_light.png", 300, 300, Sheet::Panels, "iphone", [](Canvas& c) {
        drawRays(c, 150, 150, 150, 16, hex(0xfff2a0, 0.85));
        // The glow reaches zero at radius 110, so painting the whole canvas brightens only the
        // middle and leaves the ray ends as they are.
        c.setRadial(150, 150, 0, 150, 150, 110, {{0, hex(0xffffff, 0.8)}, {1, hex(0xffffff, 0)}});
        cairo_paint(c.cr());
    }));
    out.push_back(frame("2.png", 160, 150, Sheet::Panels, [](Canvas& c) {
        drawDiamond(c, 46, 62, 60);
        drawDiamond(c, 114, 62, 60);
        // Centred between the other two and drawn last, so the larger diamond lies in front.
        drawDiamond(c, 80, 44, 70);
        drawCaption(c, "+5", 80, 118, 44, hex(0xd0f4ff));
    }));
}

}  // namespace art
