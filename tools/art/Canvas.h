// A cairo image surface with the drawing helpers every picture of the game is made from.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "Palette.h"

namespace art {

// Builds a path on the context; shapes are passed around as these so that the same outline
// can be filled, stroked, shadowed and clipped.
using PathFn = std::function<void(cairo_t*)>;

struct Stop {
    double at;
    Rgba colour;
};

struct TextStyle {
    double size = 32;
    Rgba top = pal::white;  // fill gradient, top to bottom
    Rgba bottom = pal::white;
    Rgba outline = pal::ink;
    double outlineWidth = 4;  // total stroke width; half of it lies outside the glyphs
    bool shadow = true;       // a soft drop shadow down and to the right
    bool gloss = false;       // a white sheen over the upper half of the glyphs
    bool bold = true;
    double maxWidth = 0;   // squeeze horizontally to fit; 0 = no limit
    double squeeze = 1.0;  // a fixed horizontal scale (condensed digits)
};

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Writes the picture as PNG; false when the file cannot be written.
    bool writePng(const std::string& path) const;

    void setColour(const Rgba& c) const;
    // Linear gradient along (x0,y0)-(x1,y1). Caller owns nothing: the pattern is set as source.
    void setLinear(double x0, double y0, double x1, double y1,
                   const std::vector<Stop>& stops) const;
    void setRadial(double cx0, double cy0, double r0, double cx1, double cy1, double r1,
                   const std::vector<Stop>& stops) const;

    // A soft shadow of the shape, offset down-right by the shared light direction.
    void shadow(const PathFn& path, double blur = 4, double alpha = 0.35, double dx = kShadowDx,
                double dy = kShadowDy) const;
    // A blurred glow of the shape in a colour, centred on it.
    void glow(const PathFn& path, const Rgba& colour, double blur) const;

    // The house style for solid objects: drop shadow, body gradient lit from the top left,
    // ink outline and a glossy highlight over the upper part.
    void glossy(const PathFn& path, const Rgba& base, double outline = 3, bool withShadow = true,
                double gloss = 0.55) const;

    // Centred text at (cx, cy) (the visual middle of the capitals); returns the drawn width.
    double text(const std::string& s, double cx, double cy, const TextStyle& style) const;
    // Width the text would take at this style (before any squeeze).
    double measure(const std::string& s, const TextStyle& style) const;

    // Blurs the whole picture in place (a three-pass box blur of the given radius).
    void blur(int radius);

    // Draws another canvas at (x, y).
    void paint(const Canvas& other, double x, double y, double alpha = 1.0) const;

private:
    void applyFont(const TextStyle& style) const;

    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Whether the caption font resolves to real glyphs on this machine; text falls back to a
// built-in block font otherwise.
bool captionFontAvailable();

// Path helpers.
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void starPolygon(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
                 double rotationDeg = -90);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void heartPath(cairo_t* cr, double cx, double cy, double size);
void diamondGemPath(cairo_t* cr, double cx, double cy, double w, double h);

}  // namespace art
