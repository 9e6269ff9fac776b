/*
 * Draws shapes, captions and soft effects on an in-memory cairo surface and saves the result as
 * PNG. A shape travels as a function that builds its path, so one outline can be replayed on the
 * canvas context or on a temporary mask. Shadows and glows use this: the shape is filled into an
 * alpha mask, the mask is box-blurred in memory, and colour is then painted through it. Captions
 * choose between the system font and the block font through one cached check, which keeps
 * measuring and drawing in agreement.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "BlockFont.h"

namespace art {
namespace {
constexpr const char* kFontFamily = "DejaVu Sans";

// Approximates a Gaussian blur with three rounds of a horizontal and then a vertical box average.
// A running sum keeps the cost per pixel independent of the radius. Samples past an edge repeat
// the edge pixel, so the divisor is the same everywhere. A radius below 1 leaves the data
// unchanged.
void boxBlurA8(unsigned char* data, int w, int h, int stride, int radius) {
    if (radius < 1) return;
    std::vector<int> line(static_cast<size_t>(std::max(w, h)));
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            unsigned char* row = data + y * stride;
            // Work from a copy: the sum still has to subtract original values to the left of x
            // after those pixels have been overwritten.
            for (int x = 0; x < w; ++x) line[x] = row[x];
            int sum = 0;
            for (int k = -radius; k <= radius; ++k) sum += line[std::clamp(k, 0, w - 1)];
            for (int x = 0; x < w; ++x) {
                row[x] = static_cast<unsigned char>(sum / (2 * radius + 1));
                // Slide the window by one pixel. With radius 2 the sum at x = 0 covers samples 0,
                // 0, 0, 1, 2; moving to x = 1 adds sample 3 and drops one of the repeated 0s.
                sum += line[std::min(x + radius + 1, w - 1)] - line[std::max(x - radius, 0)];
            }
        }
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) line[y] = data[y * stride + x];
            int sum = 0;
            for (int k = -radius; k <= radius; ++k) sum += line[std::clamp(k, 0, h - 1)];
            for (int y = 0; y < h; ++y) {
                data[y * stride + x] = static_cast<unsigned char>(sum / (2 * radius + 1));
                sum += line[std::min(y + radius + 1, h - 1)] - line[std::max(y - radius, 0)];
            }
        }
    }
}

// A blurred alpha mask of the shape, as a surface the size of the canvas.
cairo_surface_t* blurredMask(int w, int h, const PathFn& path, double blur) {
    // The new surface starts transparent and its context has an identity transform. Any transform
    // on the canvas applies later, when the caller paints through the mask.
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* m = cairo_create(mask);
    path(m);
    cairo_set_source_rgba(m, 0, 0, 0, 1);
    cairo_fill(m);
    cairo_destroy(m);
    // cairo has to finish its drawing before the bytes are changed directly, and mark_dirty has to
    // tell it afterwards that they changed.
    cairo_surface_flush(mask);
    // The blur becomes a whole box radius: 3 gives 1.76, rounded to 2, and 4 gives 2.35, also 2.
    // Below about 0.85 the radius is 0 and the mask stays sharp.
    boxBlurA8(cairo_image_surface_get_data(mask), w, h, cairo_image_surface_get_stride(mask),
              static_cast<int>(std::lround(blur / 1.7)));
    cairo_surface_mark_dirty(mask);
    // The caller owns the mask and must destroy it.
    return mask;
}
}  // namespace

bool captionFontAvailable() {
    // -1 means not tested yet; 0 and 1 are final for the rest of the run. The environment variable
    // counts by being set, whatever its value, and has no effect once the answer is known.
    static int known = -1;
    // ZELVORA_ART_BLOCK_FONT=1 forces the fallback, to check how pictures look without fonts.
    if (known < 0 && std::getenv("ZELVORA_ART_BLOCK_FONT")) known = 0;
    if (known < 0) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 64, 64);
        cairo_t* c = cairo_create(s);
        cairo_select_font_face(c, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(c, 40);
        cairo_text_extents_t e;
        cairo_text_extents(c, "H8", &e);
        // At size 40 two real capitals measure well over 10 pixels each way, so empty or tiny
        // extents count as no font.
        known = (e.width > 10 && e.height > 10) ? 1 : 0;
        cairo_destroy(c);
        cairo_surface_destroy(s);
    }
    return known == 1;
}

// surface_ is declared before cr_ in the class and so is initialised first. Swapping the two
// members would pass an unset pointer to cairo_create.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_BEST);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

bool Canvas::writePng(const std::string& path) const {
    cairo_surface_flush(surface_);
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void Canvas::setColour(const Rgba& c) const {
    cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a);
}

void Canvas::setLinear(double x0, double y0, double x1, double y1,
                       const std::vector<Stop>& stops) const {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    for (const Stop& s : stops)
        cairo_pattern_add_color_stop_rgba(p, s.at, s.colour.r, s.colour.g, s.colour.b, s.colour.a);
    // The context takes its own reference, so ours can be dropped at once. cairo ties the gradient
    // to the transform in force at this call; later transforms do not move it.
    cairo_set_source(cr_, p);
    cairo_pattern_destroy(p);
}

void Canvas::setRadial(double cx0, double cy0, double r0, double cx1, double cy1, double r1,
                       const std::vector<Stop>& stops) const {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx0, cy0, r0, cx1, cy1, r1);
    for (const Stop& s : stops)
        cairo_pattern_add_color_stop_rgba(p, s.at, s.colour.r, s.colour.g, s.colour.b, s.colour.a);
    cairo_set_source(cr_, p);
    cairo_pattern_destroy(p);
}

void Canvas::shadow(const PathFn& path, double blur, double alpha, double dx, double dy) const {
    // The restore undoes the transform but not the points already added, so the path keeps its
    // offset.
    PathFn shifted = [&](cairo_t* c) {
        cairo_save(c);
        cairo_translate(c, dx, dy);
        path(c);
        cairo_restore(c);
    };
    cairo_surface_t* mask = blurredMask(width_, height_, shifted, blur);
    cairo_save(cr_);
    // The current path is not part of the saved state, so this discards it for good. Call shadow
    // or glow before building a path that is still needed.
    cairo_new_path(cr_);
    cairo_set_source_rgba(cr_, pal::ink.r * 0.5, pal::ink.g * 0.5, pal::ink.b * 0.5, alpha);
    cairo_mask_surface(cr_, mask, 0, 0);
    cairo_restore(cr_);
    cairo_surface_destroy(mask);
}

// Same steps as shadow without the offset; the alpha of the colour scales the blurred coverage.
void Canvas::glow(const PathFn& path, const Rgba& colour, double blur) const {
    cairo_surface_t* mask = blurredMask(width_, height_, path, blur);
    cairo_save(cr_);
    cairo_new_path(cr_);
    setColour(colour);
    cairo_mask_surface(cr_, mask, 0, 0);
    cairo_restore(cr_);
    cairo_surface_destroy(mask);
}

// Paints from the bottom up: shadow, body, outline, highlight, rim. The shape needs some height
// and a width above twice the highlight inset, because cairo puts the context into an error state
// on a zero scale.
void Canvas::glossy(const PathFn& path, const Rgba& base, double outline, bool withShadow,
                    double gloss) const {
    cairo_save(cr_);
    cairo_new_path(cr_);
    if (withShadow) shadow(path, 3, 0.35);
    path(cr_);
    double x0, y0, x1, y1;
    cairo_path_extents(cr_, &x0, &y0, &x1, &y1);
    double h = y1 - y0;
    // The gradient ends 40% of the way across: for a 100 x 100 box at the origin it runs from (0,
    // 0) to (40, 100), so the light falls mostly downwards.
    setLinear(x0, y0, x1 * 0.4 + x0 * 0.6, y1,
              {{0, base.shade(0.35)}, {0.45, base}, {1, base.shade(-0.3)}});
    // Fill and stroke both preserve the path because the clip below still needs it.
    cairo_fill_preserve(cr_);
    if (outline > 0) {
        cairo_set_line_width(cr_, outline);
        setColour(base.shade(-0.62));
        cairo_stroke_preserve(cr_);
    }
    // Highlight: the shape clipped to its upper part, fading out downwards.
    cairo_clip(cr_);
    cairo_new_path(cr_);
    double inset = std::max(outline, 1.5);
    cairo_save(cr_);
    // A unit circle stretched into an ellipse from the top edge down to 60% of the height, where
    // the gradient reaches zero. The scale is undone before the gradient is set, so the gradient
    // uses unscaled coordinates.
    cairo_translate(cr_, (x0 + x1) / 2, y0 + h * 0.30);
    cairo_scale(cr_, (x1 - x0) / 2 - inset, h * 0.30);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr_);
    setLinear(0, y0, 0, y0 + h * 0.6,
              {{0, pal::white.withAlpha(gloss)}, {1, pal::white.withAlpha(0.0)}});
    cairo_fill(cr_);
    // A thin bright rim on the lit side.
    path(cr_);
    // The clip still applies, so the rim shows only inside the shape. Its gradient is spent at the
    // centre, which leaves the lower right edge unlit.
    cairo_set_line_width(cr_, std::max(1.0, outline * 0.8));
    setLinear(x0, y0, x0 + (x1 - x0) * 0.5, y0 + h * 0.5,
              {{0, pal::white.withAlpha(0.55)}, {1, pal::white.withAlpha(0)}});
    cairo_translate(cr_, outline * 0.6, outline * 0.6);
    cairo_stroke(cr_);
    cairo_restore(cr_);
}

void Canvas::applyFont(const TextStyle& style) const {
    cairo_select_font_face(cr_, kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                           style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, style.size);
}

double Canvas::measure(const std::string& s, const TextStyle& style) const {
    if (!captionFontAvailable()) return BlockFont::measure(s, style.size);
    cairo_save(cr_);
    applyFont(style);
    cairo_text_extents_t e;
    cairo_text_extents(cr_, s.c_str(), &e);
    cairo_restore(cr_);
    return e.width;
}

double Canvas::text(const std::string& s, double cx, double cy, const TextStyle& style) const {
    cairo_save(cr_);
    cairo_new_path(cr_);
    double inkW = 0, capH = 0;
    bool real = captionFontAvailable();
    double xBearing = 0;
    if (real) {
        applyFont(style);
        cairo_text_extents_t e, cap;
        cairo_text_extents(cr_, s.c_str(), &e);
        // The height comes from "H" and not from the text, so captions with and without descenders
        // share a baseline. y_bearing is negative above the baseline, hence the sign change.
        cairo_text_extents(cr_, "H", &cap);
        inkW = e.width;
        xBearing = e.x_bearing;
        capH = -cap.y_bearing;
    } else {
        inkW = BlockFont::measure(s, style.size);
        capH = style.size * 0.72;
    }
    double squeeze = style.squeeze;
    // The limit includes the outline: ink 200 wide with outline 4 and maxWidth 154 gives (154 - 4)
    // / 200 = 0.75. The floor of 0.5 keeps letters legible, so very long text can still exceed
    // maxWidth.
    if (style.maxWidth > 0 && inkW * squeeze + style.outlineWidth > style.maxWidth)
        squeeze = std::max(0.5, (style.maxWidth - style.outlineWidth) / inkW);
    PathFn path = [&](cairo_t* c) {
        cairo_save(c);
        // The baseline sits half a capital below cy, which centres the capitals on it.
        cairo_translate(c, cx, cy + capH / 2);
        cairo_scale(c, squeeze, 1.0);
        if (real) {
            // The font is selected again because c may be the mask context, which has its own
            // state. Restoring at the end removes the squeeze before any stroke, so the outline
            // keeps an even width.
            cairo_select_font_face(c, kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                                   style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
            cairo_set_font_size(c, style.size);
            cairo_move_to(c, -inkW / 2 - xBearing, 0);
            cairo_text_path(c, s.c_str());
        } else {
            BlockFont::path(c, s, -inkW / 2, 0, style.size);
        }
        cairo_restore(c);
    };
    // Block glyphs are unions of squares: a stroke would trace every square, so their outline
    // is made of the shape filled at offsets around a circle instead.
    auto fillWidened = [&](cairo_t* c, double width) {
        if (real) {
            path(c);
            cairo_set_line_width(c, width);
            cairo_stroke_preserve(c);
            cairo_fill(c);
            return;
        }
        // Twelve copies, 30 degrees apart, at half the width from the centre: width 4 shifts each
        // copy by 2.
        for (int k = 0; k < 12; ++k) {
            cairo_save(c);
            cairo_translate(c, width / 2 * std::cos(k * M_PI / 6),
                            width / 2 * std::sin(k * M_PI / 6));
            path(c);
            cairo_fill(c);
            cairo_restore(c);
        }
    };
    if (style.shadow) {
        // The stroke above only widens the mask; shadow() fills what the path leaves.
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width_, height_);
        cairo_t* m = cairo_create(mask);
        // A fresh context defaults to mitred joins, which would give the shadow spikes that the
        // round-joined outline lacks. Its default source is opaque black, so the fill writes full
        // coverage.
        cairo_set_line_join(m, CAIRO_LINE_JOIN_ROUND);
        cairo_translate(m, kShadowDx * 0.8, kShadowDy * 0.8);
        fillWidened(m, style.outlineWidth);
        cairo_destroy(m);
        cairo_surface_flush(mask);
        boxBlurA8(cairo_image_surface_get_data(mask), width_, height_,
                  cairo_image_surface_get_stride(mask), 1);
        cairo_surface_mark_dirty(mask);
        cairo_set_source_rgba(cr_, 0, 0, 0.1, 0.35);
        cairo_mask_surface(cr_, mask, 0, 0);
        cairo_surface_destroy(mask);
    }
    // The outline goes down first; the gradient fill then covers its inner half.
    if (style.outlineWidth > 0) {
        setColour(style.outline);
        fillWidened(cr_, style.outlineWidth);
    }
    path(cr_);
    // The gradient spans the capitals only. Parts below the baseline take the bottom colour, since
    // cairo extends the end colours.
    setLinear(0, cy - capH / 2, 0, cy + capH / 2, {{0, style.top}, {1, style.bottom}});
    cairo_fill_preserve(cr_);
    if (style.gloss) {
        cairo_clip(cr_);
        // Clipped to the glyphs, the sheen stops just above the middle: with capH 20 it covers cy
        // - 20 to cy - 1.
        cairo_rectangle(cr_, cx - inkW, cy - capH, inkW * 2, capH * 0.95);
        setLinear(0, cy - capH / 2, 0, cy,
                  {{0, pal::white.withAlpha(0.6)}, {1, pal::white.withAlpha(0.1)}});
        cairo_fill(cr_);
    }
    // Restoring does not clear the path, so it is emptied here to keep the glyphs out of the next
    // drawing.
    cairo_new_path(cr_);
    cairo_restore(cr_);
    return inkW * squeeze;
}

void Canvas::blur(int radius) {
    // Blur each channel of the premultiplied data, which keeps colours and coverage consistent.
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    std::vector<unsigned char> plane(static_cast<size_t>(width_) * height_);
    for (int ch = 0; ch < 4; ++ch) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) plane[y * width_ + x] = data[y * stride + x * 4 + ch];
        // The plane is packed without row padding, so its stride is the width, unlike the stride
        // of the surface.
        boxBlurA8(plane.data(), width_, height_, width_, radius);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) data[y * stride + x * 4 + ch] = plane[y * width_ + x];
    }
    cairo_surface_mark_dirty(surface_);
}

void Canvas::paint(const Canvas& other, double x, double y, double alpha) const {
    cairo_save(cr_);
    cairo_set_source_surface(cr_, other.surface(), x, y);
    cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limit the radius to half the shorter side: 40 x 20 with r = 15 uses 10 and becomes a pill.
    // cairo joins the four arcs with straight lines by itself.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void starPolygon(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
                 double rotationDeg) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Outer and inner corners alternate at half the angle between points: 5 points from -90
        // degrees give outer -90, inner -54, outer -18. With y pointing down, -90 is straight up.
        double a = (rotationDeg + i * 180.0 / points) * M_PI / 180.0;
        double r = (i % 2 == 0) ? outer : inner;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Scaling a unit circle needs non-zero radii. The restore comes before any stroke, so the line
    // width is not stretched.
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

void heartPath(cairo_t* cr, double cx, double cy, double s) {
    // s is the heart's width; the point lies at the bottom.
    double r = s * 0.27;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + s * 0.42);
    cairo_curve_to(cr, cx - s * 0.18, cy + s * 0.26, cx - s * 0.5, cy + s * 0.08, cx - s * 0.5,
                   cy - s * 0.12);
    // For s = 100 the lobes have radius 27 and centres 23 left and right of cx. They span -50 to 4
    // and -4 to 50, and their overlap forms the notch.
    cairo_arc(cr, cx - s * 0.5 + r, cy - s * 0.12, r, M_PI, 2 * M_PI);
    cairo_arc(cr, cx + s * 0.5 - r, cy - s * 0.12, r, M_PI, 2 * M_PI);
    cairo_curve_to(cr, cx + s * 0.5, cy + s * 0.08, cx + s * 0.18, cy + s * 0.26, cx,
                   cy + s * 0.42);
    cairo_close_path(cr);
}

// The gem is not centred vertically: it reaches 0.42 h above cy and 0.5 h below. It is widest at
// 0.12 h above cy.
void diamondGemPath(cairo_t* cr, double cx, double cy, double w, double h) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - w * 0.28, cy - h * 0.42);
    cairo_line_to(cr, cx + w * 0.28, cy - h * 0.42);
    cairo_line_to(cr, cx + w * 0.5, cy - h * 0.12);
    cairo_line_to(cr, cx, cy + h * 0.5);
    cairo_line_to(cr, cx - w * 0.5, cy - h * 0.12);
    cairo_close_path(cr);
}

}  // namespace art
