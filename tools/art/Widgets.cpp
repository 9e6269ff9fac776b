/*
 * Paints each widget back to front in cairo: shadow, body, edge, then any icon or caption on top.
 * Outlines needed more than once are wrapped in PathFn lambdas, because a fill, stroke or clip
 * uses up the current path and the shape must be replayed for the next pass. Edge and depth tones
 * come mostly from shading the one colour passed in, so a new colour needs no extra values.
 * Functions that draw through the raw context bracket it with save and restore, and nothing is
 * remembered between calls.
 */
#include "Widgets.h"

#include <cmath>

#include "Icons.h"

namespace art {

// Lays icon, gap and caption out as one group and centres that group on the body. The body stops 6
// short of the bottom of the box, which leaves room for the base 4 lower, ending at y + h - 2.
void drawButton(const Canvas& cv, double x, double y, double w, double h, const Rgba& colour,
                const std::string& caption, double textSize, const IconFn& icon) {
    cairo_t* cr = cv.cr();
    double r = h * 0.42;
    PathFn body = [&](cairo_t* c) { roundRect(c, x + 2, y + 2, w - 6, h - 8, r); };
    cairo_save(cr);
    cv.shadow(body, 3, 0.35);
    // A darker base under the body reads as the button's thickness.
    roundRect(cr, x + 2, y + 6, w - 6, h - 8, r);
    cv.setColour(colour.shade(-0.45));
    cairo_fill(cr);
    cv.glossy(body, colour, 3, false, 0.6);
    double iconSize = icon ? h * 0.62 : 0;
    double gap = icon ? h * 0.08 : 0;
    TextStyle st;
    st.size = textSize;
    st.top = pal::white;
    st.bottom = hex(0xf4f0ff);
    st.outline = colour.shade(-0.62);
    // The floor of 3 takes over below a text size of 18.75, so small captions keep a visible
    // outline; size 50 gets 8.
    st.outlineWidth = std::max(3.0, textSize * 0.16);
    // Room for the caption is the body width less one corner radius, the icon and the gap. For w =
    // 300 and h = 100 with an icon: 300 - 6 - 42 - 62 - 8 = 182.
    double avail = w - 6 - r - iconSize - gap;
    st.maxWidth = avail;
    // Capping the measured width at the room left stops a long caption from pushing the icon out
    // past the left end.
    double tw = caption.empty() ? 0 : std::min(cv.measure(caption, st), avail);
    double total = iconSize + gap + tw;
    // With w = 300, h = 100 and a caption 100 wide, the group is 62 + 8 + 100 = 170, so it starts
    // at x + 148 - 85 = x + 63 and the caption is centred at x + 183.
    double left = x + (w - 4) / 2 - total / 2;
    double cy = y + (h - 6) / 2 - 1;
    if (icon) icon(cv, left + iconSize / 2, cy, iconSize);
    if (!caption.empty()) cv.text(caption, left + iconSize + gap + tw / 2, cy, st);
    cairo_restore(cr);
}

// The disc sits up and left of (cx, cy) and its base 3 lower, so both fit the box of side d. For d
// = 100 the radius is 46: the disc's top is at cy - 48 and the base's bottom at cy + 47.
void drawRoundButton(const Canvas& cv, double cx, double cy, double d, const Rgba& colour,
                     const IconFn& icon, double iconScale) {
    cairo_t* cr = cv.cr();
    double r = d / 2 - 4;
    PathFn disc = [&](cairo_t* c) {
        // Without a new sub-path, cairo_arc would draw a line from any current point to the start
        // of the circle.
        cairo_new_sub_path(c);
        cairo_arc(c, cx - 1, cy - 2, r, 0, 2 * M_PI);
    };
    cairo_save(cr);
    cv.shadow(disc, 3, 0.35);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx - 1, cy + 1, r, 0, 2 * M_PI);
    cv.setColour(colour.shade(-0.45));
    cairo_fill(cr);
    cv.glossy(disc, colour, 3, false, 0.6);
    // The icon follows the shifted disc, not (cx, cy), and its size is a share of the full
    // diameter d.
    if (icon) icon(cv, cx - 1, cy - 2, d * iconScale);
    cairo_restore(cr);
}

// Nests a cream plate 16 inside the coloured frame, then decorates the plate under a clip. Width
// and height must both exceed 32, or nothing is left for the plate.
void drawPanel(const Canvas& cv, double x, double y, double w, double h, const Rgba& frame) {
    cairo_t* cr = cv.cr();
    double r = 34;
    PathFn outer = [&](cairo_t* c) { roundRect(c, x, y, w, h, r); };
    cairo_save(cr);
    cv.shadow(outer, 8, 0.45, 4, 7);
    outer(cr);
    cv.setLinear(0, y, 0, y + h, {{0, frame.shade(0.25)}, {0.5, frame}, {1, frame.shade(-0.25)}});
    // Preserving the path lets the stroke follow exactly the edge just filled.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    cv.setColour(frame.shade(-0.6));
    cairo_stroke(cr);
    // Lit top edge of the frame.
    roundRect(cr, x + 6, y + 4, w - 12, 26, 16);
    cv.setLinear(0, y + 4, 0, y + 30,
                 {{0, pal::white.withAlpha(0.55)}, {1, pal::white.withAlpha(0)}});
    cairo_fill(cr);
    double b = 16;
    PathFn inner = [&](cairo_t* c) { roundRect(c, x + b, y + b, w - 2 * b, h - 2 * b, r - 10); };
    inner(cr);
    cv.setLinear(0, y + b, 0, y + h - b,
                 {{0, hex(0xfffcf2)}, {0.6, pal::cream}, {1, pal::creamDeep}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    cv.setColour(frame.shade(-0.45));
    cairo_stroke(cr);
    // Inner shadow under the frame's top edge.
    cairo_save(cr);
    inner(cr);
    // The band and dots below are laid out without regard to the rounded corners; this clip trims
    // them. It lasts until the inner restore.
    cairo_clip(cr);
    cairo_rectangle(cr, x, y + b, w, 18);
    cv.setLinear(0, y + b, 0, y + b + 18,
                 {{0, frame.shade(-0.5).withAlpha(0.25)}, {1, frame.withAlpha(0)}});
    cairo_fill(cr);
    // Faint polka dots give the cream some life.
    for (double py = y + b + 30; py < y + h - b; py += 46)
        for (double px = x + b + 24 + (static_cast<int>((py - y) / 46) % 2) * 23; px < x + w - b;
             px += 46) {
            // Starts each dot apart, so no line joins it to the one before; all dots then share a
            // single fill. With y = 0 the first row is at 46, where 46 / 46 = 1 is odd, so it is
            // shifted by 23; the next row, at 92, is not.
            cairo_new_sub_path(cr);
            cairo_arc(cr, px, py, 5, 0, 2 * M_PI);
        }
    cv.setColour(frame.withAlpha(0.07));
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_restore(cr);
}

void drawRibbon(const Canvas& cv, double cx, double cy, double w, double h, const Rgba& colour,
                const std::string& caption, double textSize) {
    cairo_t* cr = cv.cr();
    cairo_save(cr);
    double bw = w * 0.8, tail = w * 0.1;
    // Folded tails behind both ends.
    for (int side : {-1, 1}) {
        // For w = 400 the band is 320 wide and a tail measures 40: the tail ends at 200 from the
        // centre and starts at 136, so 24 of it hides under the band. Multiplying by side mirrors
        // the shape.
        double ex = cx + side * (bw / 2 + tail);
        double ix = cx + side * (bw / 2 - tail * 0.6);
        cairo_new_path(cr);
        cairo_move_to(cr, ix, cy - h * 0.28);
        cairo_line_to(cr, ex, cy - h * 0.28);
        // Pulls the middle of the outer end inward, giving the tail its notch, halfway between
        // -0.28h and 0.44h.
        cairo_line_to(cr, ex - side * tail * 0.45, cy + h * 0.08);
        cairo_line_to(cr, ex, cy + h * 0.44);
        cairo_line_to(cr, ix, cy + h * 0.44);
        cairo_close_path(cr);
        cv.setColour(colour.shade(-0.3));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 3);
        cv.setColour(colour.shade(-0.65));
        cairo_stroke(cr);
    }
    PathFn band = [&](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, cx - bw / 2, cy - h * 0.44);
        // Top and bottom edges bow upward by the same amount, so the band stays 0.74h tall along
        // its whole length.
        cairo_curve_to(c, cx - bw / 4, cy - h * 0.52, cx + bw / 4, cy - h * 0.52, cx + bw / 2,
                       cy - h * 0.44);
        cairo_line_to(c, cx + bw / 2, cy + h * 0.3);
        cairo_curve_to(c, cx + bw / 4, cy + h * 0.22, cx - bw / 4, cy + h * 0.22, cx - bw / 2,
                       cy + h * 0.3);
        cairo_close_path(c);
    };
    cv.glossy(band, colour, 3, true, 0.5);
    TextStyle st;
    st.size = textSize;
    st.outline = colour.shade(-0.65);
    st.outlineWidth = std::max(3.0, textSize * 0.16);
    st.top = pal::white;
    st.bottom = hex(0xfff1c0);
    st.maxWidth = bw - 24;
    // The bowed band's middle lies at -0.07h at its ends and -0.13h at the centre, so the caption
    // is set between the two.
    cv.text(caption, cx, cy - h * 0.1, st);
    cairo_restore(cr);
}

// Runs from dark at the top to light at the bottom, the reverse of a raised frame under light from
// above, which makes the plate look sunken.
void drawWell(const Canvas& cv, double x, double y, double w, double h, double r,
              const Rgba& colour) {
    cairo_t* cr = cv.cr();
    cairo_save(cr);
    roundRect(cr, x, y, w, h, r);
    cv.setLinear(0, y, 0, y + h,
                 {{0, colour.shade(-0.18)}, {0.35, colour}, {1, colour.shade(0.2)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    cv.setColour(colour.shade(-0.45));
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Only builds the style; the caller passes it to the canvas. Outline and shadow are off, so the
// dark gradient alone carries the letters.
TextStyle inkText(double size, double maxWidth) {
    TextStyle st;
    st.size = size;
    st.shadow = false;
    st.outlineWidth = 0;
    st.top = pal::inkSoft;
    st.bottom = pal::ink;
    st.maxWidth = maxWidth;
    return st;
}

void drawCaption(const Canvas& cv, const std::string& s, double cx, double cy, double size,
                 const Rgba& tint, double maxWidth) {
    TextStyle st;
    st.size = size;
    st.top = pal::white;
    st.bottom = tint;
    st.outline = pal::ink;
    st.outlineWidth = std::max(3.0, size * 0.18);
    st.maxWidth = maxWidth;
    st.gloss = false;
    cv.text(s, cx, cy, st);
}

// The height h includes 22 for the tail, so the body gets h - 22. For h = 100 the body's lower
// edge is at y + 75 and the tail's tip at y + 96.
void drawBubble(const Canvas& cv, double x, double y, double w, double h, bool tailLeft,
                const std::string& line1, const std::string& line2, double textSize) {
    cairo_t* cr = cv.cr();
    double tailH = 22;
    double bh = h - tailH;
    PathFn shape = [&](cairo_t* c) {
        roundRect(c, x + 3, y + 3, w - 8, bh - 6, 22);
        cairo_new_sub_path(c);
        double tx = tailLeft ? x + 26 : x + w - 30;
        // The tail starts 5 above the body's lower edge, so the two outlines overlap instead of
        // merely touching.
        cairo_move_to(c, tx - 12, y + bh - 8);
        cairo_line_to(c, tailLeft ? x + 6 : x + w - 8, y + h - 4);
        cairo_line_to(c, tx + 16, y + bh - 8);
        cairo_close_path(c);
    };
    cairo_save(cr);
    cv.shadow(shape, 4, 0.35);
    shape(cr);
    // The gradient ends in the same colour as the patch over the seam, so the patch blends in.
    cv.setLinear(0, y, 0, y + bh, {{0, hex(0xffffff)}, {1, hex(0xfff0c8)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3.5);
    cv.setColour(pal::orangeDeep);
    cairo_stroke(cr);
    // Refill the seam where the tail meets the body.
    double tx = tailLeft ? x + 26 : x + w - 30;
    cairo_rectangle(cr, tx - 10, y + bh - 12, 24, 6);
    cv.setColour(hex(0xfff0c8));
    cairo_fill(cr);
    TextStyle st;
    st.size = textSize;
    st.shadow = false;
    st.top = pal::orangeDeep.shade(-0.2);
    st.bottom = pal::orangeDeep.shade(-0.45);
    st.outline = pal::white;
    st.outlineWidth = 0;
    st.maxWidth = w - 40;
    // A single line is centred in the body; two lines go to about a third and two thirds of it.
    // With a body 100 high that is y + 48, or y + 33 and y + 68.
    if (line2.empty()) {
        cv.text(line1, x + w / 2 - 2, y + bh / 2 - 2, st);
    } else {
        cv.text(line1, x + w / 2 - 2, y + bh * 0.33, st);
        cv.text(line2, x + w / 2 - 2, y + bh * 0.68, st);
    }
    cairo_restore(cr);
}

}  // namespace art
