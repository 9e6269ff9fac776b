// The layouts' own pictures: dialog bodies, title ribbons, layout buttons, sign-in tiles.
#include <cmath>

#include "Icons.h"
#include "PictureMaker.h"
#include "Widgets.h"

namespace art {
namespace {
// The pale yellow of most captions drawn by the painters below. Some lambdas in addPanelPictures
// spell the same value out as 0xfff1a8, so a change here does not reach those.
const Rgba kCaptionTint = hex(0xfff1a8);

// Pairs a 460 by 100 frame on the Panels sheet with a painter that draws the ribbon. The lambda
// copies the text and colour, so it does not depend on the caller's temporaries however long the
// Picture keeps it.
Picture ribbon(const std::string& name, const std::string& text, const Rgba& colour) {
    return frame(name, 460, 100, Sheet::Panels,
                 [=](Canvas& c) { drawRibbon(c, 230, 52, 452, 90, colour, text, 40); });
}

// A square frame of side d on the Panels sheet; a caller that wants another sheet wraps the result
// in onSheet. The division by 2.0 keeps the half pixel of an odd d, and the icon is copied into
// the painter.
Picture roundButton(const std::string& name, int d, const Rgba& colour, IconFn icon,
                    double scale = 0.62) {
    return frame(name, d, d, Sheet::Panels,
                 [=](Canvas& c) { drawRoundButton(c, d / 2.0, d / 2.0, d, colour, icon, scale); });
}

// One slot in either state. Kind 2 shows a bomb and the other kinds a double arrow, whose last
// argument is true only for kind 0; the lit state adds a glow, a yellow plate and a check mark.
void slot(Canvas& c, int kind, bool on) {
    double s = c.width();
    // The size comes from the width alone, so the canvas has to be square. At 130 the plate runs
    // from 6 to 122, which leaves more room on the right and below, where the drop shadow falls.
    // The lambda holds s by reference and must not outlive this call.
    PathFn plate = [&](cairo_t* k) { roundRect(k, 6, 6, s - 14, s - 14, 24); };
    // The glow goes down before the plate; painted afterwards it would lie over the plate instead
    // of showing around it.
    if (on) c.glow(plate, hex(0xfff07a, 0.95), 6);
    c.glossy(plate, on ? hex(0xffe27a) : hex(0x5aa8ff), 3, true, 0.45);
    // The orb and its symbol are put together on a canvas of their own, in coordinates centred on
    // 39, and then laid on the plate as one picture.
    Canvas orb(78, 78);
    drawPowerOrb(orb, 39, 39, 74);
    if (kind == 2)
        drawBomb(orb, 39, 40, 48);
    else
        drawDoubleArrow(orb, 39, 40, 46, kind == 0);
    // On a 130 slot the orb's corner lands at (25, 20) and its centre at (64, 59): level with the
    // plate's centre from side to side, and 5 above it from top to bottom.
    c.paint(orb, s / 2 - 39 - 1, s / 2 - 39 - 6);
    // Drawn last so that the check mark lies over the orb; on a 130 slot it is centred at (100,
    // 100).
    if (on) drawCheck(c, s - 30, s - 30, 40);
}

// Draws the sign-in tile of one day: a cream card, a coloured band with the day's number, the
// gift's icons and a caption for the amounts. The day must be 1 to 7, because it indexes the gift
// table without a check.
void dayTile(Canvas& c, int day) {
    double w = c.width(), h = c.height();
    PathFn tile = [&](cairo_t* k) { roundRect(k, 4, 4, w - 10, h - 10, 16); };
    c.shadow(tile, 3, 0.3);
    tile(c.cr());
    c.setLinear(0, 0, 0, h, {{0, hex(0xfffbe8)}, {1, hex(0xffe7b0)}});
    // The path is kept after the fill so that the stroke below can outline the same shape; a plain
    // cairo_fill would clear it.
    cairo_fill_preserve(c.cr());
    cairo_set_line_width(c.cr(), 3);
    c.setColour(pal::orangeDeep);
    cairo_stroke(c.cr());
    // The band covers y 4 to 38, and both the gradient below and the caption's centre at 21 are
    // tied to that span, so the three change together. It is painted after the card's outline and
    // therefore covers it along the top.
    roundRect(c.cr(), 4, 4, w - 10, 34, 16);
    c.setLinear(0, 4, 0, 38,
                {{0, day == 7 ? hex(0xff8fc0) : hex(0xffb45a)},
                 {1, day == 7 ? pal::pinkDeep : pal::orangeDeep}});
    cairo_fill(c.cr());
    drawCaption(c, "DAY " + std::to_string(day), w / 2 - 3, 21, 22, kCaptionTint, w - 20);
    struct Gift {
        int gold, diamonds;
        int tool;  // 0 none, 1 cross, 2 same colour, 3 colour change, 4 bomb, 5 all four
    };
    // Indexed by day - 1. The captions of days 6 and 7 are written out as text further down, so a
    // new amount for either day has to be changed there as well as here.
    const Gift gifts[7] = {{2000, 0, 0}, {500, 0, 1},   {800, 0, 2}, {1000, 0, 3},
                           {1200, 0, 4}, {2000, 40, 0}, {500, 40, 5}};
    Gift g = gifts[day - 1];
    double iconY = h * 0.5;
    // Draws a single tool by its code from the Gift table. Code 4 reaches the bomb through the
    // default case, while code 5 never comes here: day 7 loops over the four tools itself.
    auto tool = [&](int t, double x, double y, double s) {
        switch (t) {
            case 1:
                drawHammer(c, x, y, s);
                break;
            case 2:
                drawWand(c, x, y, s);
                break;
            case 3:
                drawBrush(c, x, y, s);
                break;
            default:
                drawBomb(c, x, y, s);
                break;
        }
    };
    // This test has to come before the one for diamonds. Day 7 also carries 40 diamonds, so in the
    // other order it would be drawn as day 6, with the caption "2000 + 40".
    if (day == 7) {
        drawCoin(c, 34, iconY, 44);
        drawDiamond(c, 80, iconY, 44);
        // On the 272 wide tile the tools are centred at x 128, 164, 200 and 236, to the right of
        // the diamond at 80.
        for (int t = 1; t <= 4; ++t) tool(t, 92 + t * 36, iconY, 38);
        drawCaption(c, "500 + 40 + 4 TOOLS", w / 2 - 3, h - 26, 20, kCaptionTint, w - 20);
    } else if (g.diamonds) {
        // Only day 6 gets here, as the one day besides the seventh that has diamonds in the table.
        drawCoin(c, w * 0.3, iconY, 44);
        drawDiamond(c, w * 0.68, iconY, 44);
        drawCaption(c, "2000 + 40", w / 2 - 3, h - 26, 20, kCaptionTint, w - 16);
    } else if (g.tool) {
        drawCoin(c, w * 0.3, iconY, 44);
        tool(g.tool, w * 0.68, iconY, 48);
        // Days 2 to 5 take the gold from the table and add one tool, so day 3 reads "800 + 1".
        drawCaption(c, std::to_string(g.gold) + " + 1", w / 2 - 3, h - 26, 20, kCaptionTint,
                    w - 16);
    } else {
        // Day 1 is gold alone. Two coins stand in a staggered pair: on a 128 tile their centres
        // are about 31 apart, closer than their size of 44, so the second overlaps the first.
        drawCoin(c, w * 0.36, iconY + 4, 44);
        drawCoin(c, w * 0.6, iconY - 6, 44);
        drawCaption(c, std::to_string(g.gold), w / 2 - 3, h - 26, 22, kCaptionTint, w - 16);
    }
}

// Paints the four lines of advice, each in a sunken row with a picture on the left and two lines
// of text on the right. The kind in each row picks its picture.
void howTo(Canvas& c) {
    double w = c.width();
    struct Row {
        int kind;
        const char* l1;
        const char* l2;
    };
    // The line breaks are made by hand: l1 and l2 are drawn separately and nothing wraps, so a
    // longer line is squeezed sideways to fit its width.
    const Row rows[4] = {{0, "Tap 2 or more touching", "stars of one colour."},
                         {1, "Clear 5-7 at once for a", "missile star; 8+ for a bomb."},
                         {2, "Tools help when you are", "stuck: drag them onto a star."},
                         {3, "Beat the target score", "to reach the next level!"}};
    for (int i = 0; i < 4; ++i) {
        // The rows start at 20, 160, 300 and 440. Each is 124 high, so the gaps are 16 and the
        // last row ends at 564, within the picture's 580; a fifth row would not fit.
        double y = 20 + i * 140;
        drawWell(c, 10, y, w - 20, 124, 20);
        double ix = 74, iy = y + 62;
        switch (rows[i].kind) {
            case 0:
                drawColourStar(c, ix - 22, iy, 52, 1);
                drawColourStar(c, ix + 22, iy, 52, 1);
                break;
            case 1: {
                // The missile star is assembled on its own canvas, as in slot(), and pasted with
                // its centre on the icon position.
                Canvas orb(90, 90);
                drawPowerOrb(orb, 45, 45, 84);
                drawDoubleArrow(orb, 45, 46, 52, true);
                c.paint(orb, ix - 45, iy - 45);
                break;
            }
            case 2:
                drawHammer(c, ix, iy + 4, 84);
                break;
            default:
                drawCoin(c, ix, iy, 76);
                break;
        }
        TextStyle st;
        st.size = 24;
        // With no shadow and no outline, the words are plain ink on the light row; the default
        // style has both.
        st.shadow = false;
        st.outlineWidth = 0;
        st.top = pal::ink;
        st.bottom = pal::inkSoft;
        st.maxWidth = w - 170;
        // At a width of 560 the text column runs from 140 to 540 with its centre at 340. The limit
        // of 390 set above keeps a line between 145 and 535, clear of the picture and of the row's
        // right edge.
        double tx = 140 + (w - 160) / 2;
        c.text(rows[i].l1, tx, iy - 16, st);
        c.text(rows[i].l2, tx, iy + 18, st);
    }
}

// Paints the starter gift as five equal columns in one sunken plate, each with an icon and its
// amount beneath.
void giftContents(Canvas& c) {
    double w = c.width();
    drawWell(c, 6, 6, w - 12, c.height() - 12, 22);
    // These codes belong to this function alone. Here 2 is the bomb and 4 the wand, while in
    // dayTile 2 is the wand and 4 the bomb.
    struct Item {
        int kind;
        const char* amount;
    };
    const Item items[5] = {{0, "10000"}, {1, "40"}, {2, "1"}, {3, "1"}, {4, "1"}};
    for (int i = 0; i < 5; ++i) {
        // The middle of each column: at a width of 540 the centres are 70, 170, 270, 370 and 470.
        // The 0.5 also makes the whole expression floating point, so dividing by 5 loses nothing.
        double x = 20 + (w - 40) * (i + 0.5) / 5, y = 64;
        switch (items[i].kind) {
            case 0:
                drawCoin(c, x, y, 70);
                break;
            case 1:
                drawDiamond(c, x, y, 70);
                break;
            case 2:
                drawBomb(c, x, y, 74);
                break;
            case 3:
                drawBrush(c, x, y, 74);
                break;
            default:
                drawWand(c, x, y, 74);
                break;
        }
        drawCaption(c, items[i].amount, x, 128, 26, kCaptionTint, (w - 40) / 5);
    }
}

// Sits under the countdown, which the menu shows at twice its glyph size ("09/41" is 150
// wide), on the screen's right edge: it stays narrow enough to fit there.
void timerPlate(Canvas& c) {
    // The corner radius is half the plate's height, which rounds both ends fully: at a height of
    // 52 the plate is 43 high with a radius of 21.5.
    double w = c.width(), h = c.height();
    roundRect(c.cr(), 3, 4, w - 8, h - 9, (h - 9) / 2);
    c.setColour(hex(0x241c5e, 0.8));
    // Keeps the path for the white outline drawn next.
    cairo_fill_preserve(c.cr());
    cairo_set_line_width(c.cr(), 2.5);
    c.setColour(hex(0xffffff, 0.85));
    cairo_stroke(c.cr());
}
}  // namespace

// Appends the pictures to the list and leaves what is already in it alone. Each entry joins a file
// name, a size and a destination to the function that paints it; most painters read the size back
// from the canvas, so the numbers in the entry govern the drawing too.
void addPanelPictures(std::vector<Picture>& out) {
    // The panel starts 6 from the top left but stops 10 short of the right edge and 12 short of
    // the bottom. All three panel sizes keep these margins.
    out.push_back(loose("ui_panel_large.png", 640, 840, "public",
                        [](Canvas& c) { drawPanel(c, 6, 6, c.width() - 16, c.height() - 18); }));
    out.push_back(loose("ui_panel_medium.png", 640, 620, "public",
                        [](Canvas& c) { drawPanel(c, 6, 6, c.width() - 16, c.height() - 18); }));
    out.push_back(loose("ui_panel_small.png", 580, 460, "public", [](Canvas& c) {
        drawPanel(c, 6, 6, c.width() - 16, c.height() - 18, pal::skyDeep.shade(0.25));
    }));
    out.push_back(loose("ui_howto.png", 560, 580, "zh-Hans.lproj", howTo));
    out.push_back(frame("ui_gift_contents.png", 540, 160, Sheet::Panels, giftContents));

    // The level-start panel's ribbon.
    out.push_back(onSheet(Sheet::Game, ribbon("ui_ribbon_plain.png", "", pal::pink)));
    out.push_back(ribbon("ui_title_tools.png", "MORE TOOLS", pal::pink));
    out.push_back(ribbon("ui_title_gold.png", "GOLD SHOP", pal::orange));
    out.push_back(ribbon("ui_title_diamond.png", "FREE DIAMONDS", hex(0x3a9bff)));
    out.push_back(ribbon("ui_title_continue.png", "CONTINUE?", pal::pink));
    out.push_back(ribbon("ui_title_daily.png", "DAILY GIFT", pal::red));
    out.push_back(ribbon("ui_title_settings.png", "SETTINGS", hex(0x3a9bff)));
    out.push_back(ribbon("ui_title_howto.png", "HOW TO PLAY", pal::orange));
    out.push_back(ribbon("ui_title_gift.png", "STARTER GIFT", pal::pink));
    out.push_back(ribbon("ui_title_lucky.png", "LUCKY WHEEL", hex(0xb65cff)));
    out.push_back(ribbon("ui_title_won.png", "YOU WON!", pal::orange));
    // The exit dialog's and the new game's questions, over their plates.
    out.push_back(ribbon("ui_title_exit.png", "LEAVE THE GAME?", pal::pink));
    out.push_back(ribbon("ui_title_newgame.png", "NEW GAME?", pal::orange));
    // The reward card that stands in for a rewarded video where no video network is.
    out.push_back(ribbon("ui_title_reward.png", "A REWARD FOR YOU", pal::pink));
    out.push_back(frame("ui_reward_gift.png", 180, 180, Sheet::Panels,
                        [](Canvas& c) { drawGift(c, 90, 94, 160, pal::pink); }));
    out.push_back(frame("ui_reward_text.png", 460, 56, Sheet::Panels, [](Canvas& c) {
        drawCaption(c, "THANKS FOR WATCHING!", c.width() / 2.0, 28, 30, hex(0xfff1a8),
                    c.width() - 8);
    }));

    // Said on the diamond shop when a purchase asked for more diamonds than the player has.
    out.push_back(frame("ui_short_diamonds.png", 470, 64, Sheet::Panels, [](Canvas& c) {
        const double w = c.width(), h = c.height();
        // Half the height as radius makes a pill: in this 470 by 64 frame the plate is 52 high and
        // its radius 26.
        PathFn plate = [&](cairo_t* k) { roundRect(k, 4, 5, w - 10, h - 12, (h - 12) / 2); };
        c.shadow(plate, 3, 0.3);
        plate(c.cr());
        c.setLinear(0, 0, 0, h, {{0, pal::red}, {1, pal::redDeep}});
        cairo_fill_preserve(c.cr());
        cairo_set_line_width(c.cr(), 3);
        c.setColour(hex(0xffffff, 0.9));
        cairo_stroke(c.cr());
        drawDiamond(c, 40, h / 2 - 1, 38);
        // The caption sits 18 right of the middle because the diamond takes up the left end of the
        // plate.
        drawCaption(c, "NOT ENOUGH DIAMONDS", w / 2 + 18, h / 2 - 1, 28, hex(0xfff1a8), w - 100);
    }));

    // Turns a lambda into an IconFn, so the icons below share one type instead of each having its
    // own closure type.
    auto icon = [](auto fn) { return IconFn(fn); };
    // Every panel's close button, the level-start panel's and the menu's dialogs' alike.
    out.push_back(
        onSheet(Sheet::Menu, roundButton("ui_close.png", 76, pal::red,
                                         icon([](const Canvas& k, double x, double y, double s) {
                                             drawCloseMark(k, x, y, s);
                                         }),
                                         0.8)));
    out.push_back(roundButton(
        "ui_btn_plus.png", 72, pal::green,
        icon([](const Canvas& k, double x, double y, double s) { drawPlus(k, x, y, s); })));
    out.push_back(roundButton(
        "ui_btn_minus.png", 72, pal::orange,
        icon([](const Canvas& k, double x, double y, double s) { drawMinus(k, x, y, s); })));
    // Built with frame() instead of roundButton(), which makes only square pictures: this one is
    // 130 high to leave room for the word under the button.
    out.push_back(frame("ui_btn_newgift.png", 116, 130, Sheet::Menu, [](Canvas& c) {
        drawRoundButton(
            c, 58, 50, 106, pal::pink,
            [](const Canvas& k, double x, double y, double s) {
                drawGift(k, x, y + 2, s, hex(0xffe066));
            },
            0.72);
        drawCaption(c, "GIFT", 58, 114, 21, hex(0xfff1a8), 110);
    }));
    // The same gift icon and scale without the word, so a square frame is enough.
    out.push_back(roundButton("ui_btn_gift.png", 116, pal::pink,
                              icon([](const Canvas& k, double x, double y, double s) {
                                  drawGift(k, x, y + 2, s, hex(0xffe066));
                              }),
                              0.72));
    // Shared by the four buttons that carry the video mark; the diamond icon after it serves the
    // one that costs 10.
    auto video = icon([](const Canvas& k, double x, double y, double s) { drawVideo(k, x, y, s); });
    auto gem = icon([](const Canvas& k, double x, double y, double s) { drawDiamond(k, x, y, s); });
    out.push_back(buttonPicture("ui_btn_start.png", 300, 100, Sheet::Game, "", Place::Frame,
                                pal::green, "START", 44));
    out.push_back(buttonPicture("ui_btn_buy.png", 240, 92, Sheet::Panels, "", Place::Frame,
                                pal::green, "BUY", 42));
    out.push_back(buttonPicture("ui_btn_claim.png", 280, 96, Sheet::Panels, "", Place::Frame,
                                pal::green, "CLAIM", 42));
    out.push_back(buttonPicture("ui_btn_tomorrow.png", 280, 96, Sheet::Panels, "", Place::Frame,
                                pal::grey, "TOMORROW", 34));
    out.push_back(buttonPicture("ui_btn_collect.png", 280, 96, Sheet::Panels, "", Place::Frame,
                                pal::green, "COLLECT", 40));
    out.push_back(buttonPicture("ui_btn_again.png", 280, 96, Sheet::Panels, "", Place::Frame,
                                hex(0x3a9bff), "AGAIN", 38, video));
    out.push_back(buttonPicture("ui_btn_spin.png", 260, 96, Sheet::Panels, "", Place::Frame,
                                pal::pink, "SPIN", 42, video));
    out.push_back(buttonPicture("ui_btn_watch.png", 220, 88, Sheet::Panels, "", Place::Frame,
                                pal::pink, "WATCH", 34, video));
    out.push_back(buttonPicture("ui_btn_video_relive.png", 300, 100, Sheet::Panels, "",
                                Place::Frame, pal::pink, "FREE", 42, video));
    out.push_back(buttonPicture("ui_btn_diamond_relive.png", 300, 100, Sheet::Panels, "",
                                Place::Frame, hex(0x3a9bff), "10", 44, gem));
    // The price is a label laid over the right part of this button.
    out.push_back(frame("ui_btn_price.png", 180, 80, Sheet::Panels, [](Canvas& c) {
        drawButton(c, 0, 0, c.width(), c.height(), hex(0x3a9bff), "", 30);
        drawDiamond(c, 38, 36, 40);
    }));
    out.push_back(
        frame("ui_check.png", 64, 64, Sheet::Game, [](Canvas& c) { drawCheck(c, 32, 32, 60); }));
    out.push_back(frame("ui_taken.png", 100, 100, Sheet::Panels, [](Canvas& c) {
        // A stamp laid over a claimed day: a dim veil with a big check.
        roundRect(c.cr(), 4, 4, 92, 92, 16);
        c.setColour(hex(0x241c5e, 0.35));
        cairo_fill(c.cr());
        drawCheck(c, 50, 50, 76);
    }));
    // The order has to match the kinds slot() understands: index 0 is drawn with the arrow flag
    // true, 1 with it false, and 2 as the bomb.
    const char* slots[3] = {"ui_slot_row", "ui_slot_col", "ui_slot_bomb"};
    for (int k = 0; k < 3; ++k) {
        // The painter copies k, as the loop variable changes with the next turn and is gone after
        // the loop.
        out.push_back(frame(std::string(slots[k]) + ".png", 130, 130, Sheet::Game,
                            [k](Canvas& c) { slot(c, k, false); }));
        out.push_back(frame(std::string(slots[k]) + "_on.png", 130, 130, Sheet::Game,
                            [k](Canvas& c) { slot(c, k, true); }));
    }
    // The range is exactly what dayTile() accepts. The seventh tile is 272 wide, as much as two
    // 128 tiles with a gap of 16 between them.
    for (int day = 1; day <= 7; ++day)
        out.push_back(frame("ui_sign_day" + std::to_string(day) + ".png", day == 7 ? 272 : 128, 150,
                            Sheet::Panels, [day](Canvas& c) { dayTile(c, day); }));
    // Around the day whose gift can be claimed today: a glowing gold frame, one for the small
    // tiles and one for the wide seventh.
    for (const bool wide : {false, true}) {
        // The frame is 24 larger than its tile both ways, 152 by 174 or 296 by 174, so when
        // centred it reaches 12 beyond the tile on each side.
        out.push_back(frame(wide ? "ui_sign_today_wide.png" : "ui_sign_today.png",
                            (wide ? 272 : 128) + 24, 150 + 24, Sheet::Panels, [](Canvas& c) {
                                const double w = c.width(), h = c.height();
                                // Four outlines, each one pixel further in and with a radius one
                                // smaller so that the corners stay parallel. Their opacity rises
                                // from 0.18 to 0.54, and as each is 3 wide they overlap into a
                                // glow that fades outwards.
                                for (int k = 0; k < 4; ++k) {
                                    roundRect(c.cr(), 2 + k, 2 + k, w - 4 - 2 * k, h - 4 - 2 * k,
                                              22 - k);
                                    c.setColour(hex(0xffe27a, 0.18 + 0.12 * k));
                                    cairo_set_line_width(c.cr(), 3);
                                    cairo_stroke(c.cr());
                                }
                                // The solid ring is 5 wide around an inset of 8, so it covers 5.5
                                // to 10.5 from the edge and stays clear of a centred tile, which
                                // begins at 12.
                                roundRect(c.cr(), 8, 8, w - 16, h - 16, 18);
                                c.setColour(pal::gold);
                                cairo_set_line_width(c.cr(), 5);
                                cairo_stroke(c.cr());
                            }));
    }
    out.push_back(frame("ui_tip_bubble.png", 420, 90, Sheet::Panels, [](Canvas& c) {
        drawBubble(c, 0, 0, c.width(), c.height(), true, "Come back every day", "for bigger gifts!",
                   22);
    }));
    out.push_back(frame("ui_buysuccess.png", 320, 80, Sheet::Panels, [](Canvas& c) {
        drawButton(c, 0, 0, c.width(), c.height(), pal::green, "PURCHASED!", 34,
                   [](const Canvas& k, double x, double y, double s) { drawCheck(k, x, y, s); });
    }));
    // A boss level's goal, and how it is reached: every star cleared there hits the boss.
    out.push_back(frame("ui_boss_text.png", 420, 80, Sheet::Boss, [](Canvas& c) {
        drawCaption(c, "DEFEAT THE BOSS!", c.width() / 2.0, 26, 34, hex(0xffb0b0), c.width() - 6);
        c.text("Every star you clear hits it", c.width() / 2.0, 63, inkText(22, c.width() - 6));
    }));
    // The save banner's words, shown on the reward bar: what is wrong, then why.
    out.push_back(captionPicture("ui_save_failing.png", 600, 44, Sheet::Panels,
                                 "PROGRESS CANNOT BE SAVED", 30, hex(0xffb0b0)));
    out.push_back(captionPicture("ui_save_readonly.png", 600, 44, Sheet::Panels,
                                 "PROGRESS MADE NOW CANNOT BE KEPT", 28, hex(0xffb0b0)));
    out.push_back(captionPicture("ui_save_resumed.png", 600, 44, Sheet::Panels,
                                 "THE SAVE WAS DAMAGED", 30, hex(0xffd0a0)));
    out.push_back(captionPicture("ui_save_why_full.png", 600, 36, Sheet::Panels, "THE DISK IS FULL",
                                 22, kCaptionTint));
    out.push_back(captionPicture("ui_save_why_folder.png", 600, 36, Sheet::Panels,
                                 "THE SAVE FOLDER CANNOT BE WRITTEN", 22, kCaptionTint));
    out.push_back(captionPicture("ui_save_why_error.png", 600, 36, Sheet::Panels,
                                 "THE DISK REPORTS AN ERROR", 22, kCaptionTint));
    out.push_back(captionPicture("ui_save_why_resumed.png", 600, 36, Sheet::Panels,
                                 "THE GAME GOES ON FROM THE START OF THE LEVEL", 22, kCaptionTint));
    out.push_back(captionPicture("ui_save_why_lost.png", 600, 36, Sheet::Panels,
                                 "A NEW GAME BEGINS", 22, kCaptionTint));
    out.push_back(captionPicture("ui_each_20.png", 300, 44, Sheet::Panels, "20 DIAMONDS EACH", 26,
                                 hex(0xd0f4ff)));
    out.push_back(captionPicture("ui_video_5.png", 420, 44, Sheet::Panels, "WATCH A VIDEO FOR", 26,
                                 hex(0xffd0e8)));
    // Large enough to read on the smallest phone, where the panel is drawn at 0.6 of its size.
    out.push_back(captionPicture("ui_price_each.png", 300, 44, Sheet::Game, "1000 GOLD EACH", 30,
                                 kCaptionTint));
    // Dark ink on the panel's cream, as the exit dialog's line; it says what a continue gives:
    // the lost level once more, with the score the level began with.
    out.push_back(frame("ui_continue_text.png", 480, 44, Sheet::Panels, [](Canvas& c) {
        c.text("Play this level again from its start", c.width() / 2.0, c.height() / 2.0,
               inkText(26, c.width() - 6));
    }));
    out.push_back(frame("ui_row_plate.png", 540, 104, Sheet::Panels,
                        [](Canvas& c) { drawWell(c, 4, 4, c.width() - 8, c.height() - 8, 24); }));
    out.push_back(frame("ui_gold_pile.png", 96, 80, Sheet::Panels, [](Canvas& c) {
        drawCoin(c, 30, 50, 46);
        drawCoin(c, 66, 50, 46);
        // The top coin comes last so that it lies over the two below it.
        drawCoin(c, 48, 30, 48);
    }));
    out.push_back(frame("ui_lucktime_bg.png", 172, 52, Sheet::Panels, timerPlate));
}

}  // namespace art
