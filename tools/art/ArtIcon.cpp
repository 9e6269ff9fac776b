// The game's icon for the page's web app manifest: a full-bleed square (browsers mask it to
// their own shape), so everything that matters stays inside the middle 80 %.
#include "Icons.h"
#include "PictureMaker.h"

namespace art {
namespace {

void appIcon(Canvas& c) {
    cairo_t* cr = c.cr();
    double s = c.width();
    // The menu's sky, with the sunburst's light behind the star.
    c.setLinear(0, 0, 0, s, {{0, hex(0x17a8f0)}, {1, hex(0x25e0fd)}});
    cairo_paint(cr);
    c.setRadial(s * 0.5, s * 0.45, 0, s * 0.5, s * 0.45, s * 0.5,
                {{0, hex(0xffffff, 0.55)}, {1, hex(0xffffff, 0)}});
    cairo_paint(cr);
    drawColourStar(c, s * 0.5, s * 0.5, s * 0.56, 2);
    drawSparkle(c, s * 0.74, s * 0.27, s * 0.12, pal::white);
    drawSparkle(c, s * 0.27, s * 0.72, s * 0.08, pal::white, 0.8);
}

}  // namespace

void addIconPictures(std::vector<Picture>& out) {
    out.push_back(loose("icon-192.png", 192, 192, "web", appIcon));
    out.push_back(loose("icon-512.png", 512, 512, "web", appIcon));
}

}  // namespace art
