/*
 * Lays the finished pictures out on labelled pages and writes them as one tall PNG and as a PNG
 * for each page. add() records a picture with a note on its size and destination, and write() then
 * marks the wide strips, has paginate() give each item a place and lets drawItem() paint it there.
 * Only the pointer to a canvas is kept, so each canvas must stay alive until write() has returned.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace art {
namespace {
// The cell height has to hold the picture area and the two lines of text under it, whose baselines
// lie 22 and 38 below that area. A full page is 8 * 256 = 2048 wide and 6 * 232 = 1392 high.
constexpr int kCellW = 256;
constexpr int kCellH = 232;
constexpr int kPicW = 240;  // a grid cell; strips use the whole row
constexpr int kPicH = 184;
constexpr int kColumns = 8;
constexpr int kRowsPerPage = 6;

void drawItem(cairo_t* cr, double x, double y, const std::string& name, const std::string& note,
              int slices, const Canvas* pic, bool wide) {
    // Hides the constant of the same name: a strip gets 8 * 256 - 16 = 2032. The qualified name is
    // needed, because a bare kPicW here would mean the variable being initialised.
    const int kPicW = wide ? kColumns * kCellW - 16 : ::art::kPicW;
    // Checkerboard so transparency and white art both show.
    for (int cy = 0; cy < kPicH; cy += 12)
        for (int cx = 0; cx < kPicW; cx += 12) {
            bool dark = ((cx + cy) / 12) % 2;
            cairo_rectangle(cr, x + 8 + cx, y + 6 + cy, 12, 12);
            cairo_set_source_rgb(cr, dark ? 0.72 : 0.84, dark ? 0.74 : 0.86, dark ? 0.8 : 0.9);
            cairo_fill(cr);
        }
    // Strips may be shown larger so their frames can be judged; nothing else is enlarged.
    double s = std::min({wide ? 2.0 : 1.0, static_cast<double>(kPicW) / pic->width(),
                         static_cast<double>(kPicH) / pic->height()});
    double w = pic->width() * s, h = pic->height() * s;
    double px = x + 8 + (kPicW - w) / 2, py = y + 6 + (kPicH - h) / 2;
    cairo_save(cr);
    cairo_translate(cr, px, py);
    cairo_scale(cr, s, s);
    cairo_set_source_surface(cr, pic->surface(), 0, 0);
    // The filter belongs to the current source pattern, so it can only be set after the surface
    // has become the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    if (slices > 1) {
        cairo_set_source_rgba(cr, 1, 0, 0.3, 0.7);
        cairo_set_line_width(cr, 1);
        for (int i = 1; i < slices; ++i) {
            // The half pixel puts a line of width 1 on a single column of pixels instead of
            // smearing it over two.
            double lx = std::floor(px + w * i / slices) + 0.5;
            cairo_move_to(cr, lx, py);
            cairo_line_to(cr, lx, py + h);
        }
        cairo_stroke(cr);
    }
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 13);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.2);
    cairo_move_to(cr, x + 8, y + kPicH + 22);
    cairo_show_text(cr, ("\"" + name + "\"").c_str());
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.4);
    cairo_move_to(cr, x + 8, y + kPicH + 38);
    cairo_show_text(cr, note.c_str());
}

// Strips take a whole row so their frames can be judged; everything else sits in a grid.
struct Slot {
    int item;
    double x, y;
    bool wide;
};

// Takes one flag per item and returns the pages with their slots, in the order of the items.
// Positions count from the top of their own page.
std::vector<std::vector<Slot>> paginate(const std::vector<bool>& wide) {
    std::vector<std::vector<Slot>> pages(1);
    int col = 0, row = 0;
    auto newRow = [&] {
        col = 0;
        if (++row == kRowsPerPage) {
            row = 0;
            pages.emplace_back();
        }
    };
    for (int i = 0; i < static_cast<int>(wide.size()); ++i) {
        if (wide[i]) {
            // A strip needs an untouched row, so a partly filled one is closed first and its
            // remaining cells stay empty.
            if (col > 0) newRow();
            pages.back().push_back({i, 0, static_cast<double>(row * kCellH), true});
            newRow();
        } else {
            pages.back().push_back(
                {i, static_cast<double>(col * kCellW), static_cast<double>(row * kCellH), false});
            if (++col == kColumns) newRow();
        }
    }
    // newRow() opens a page as soon as the sixth row is finished, so items that end exactly there
    // leave an empty page behind.
    if (pages.back().empty()) pages.pop_back();
    return pages;
}
}  // namespace

void ContactSheet::add(const Picture& info, const Canvas* picture) {
    std::string where =
        info.place == Place::Loose ? info.folder + "/"
        : info.place == Place::Frame
            ? std::string(sheetFile(info.sheet).screen) + " sheet"
            : std::string(sheetFile(info.sheet).screen) + " sheet + " + info.folder + "/";
    std::string note =
        std::to_string(info.width) + "x" + std::to_string(info.height) + "  " + where;
    if (info.slices > 1) note += "  " + std::to_string(info.slices) + " slices";
    items_.push_back({info.name, note, info.slices, picture});
}

bool ContactSheet::write(const std::string& path, const std::string& pagesDir) const {
    std::vector<bool> wide;
    for (const Item& it : items_)
        wide.push_back(it.slices > 1 && it.picture->width() > 3 * it.picture->height());
    auto pages = paginate(wide);
    auto render = [&](const std::string& file, const std::vector<const std::vector<Slot>*>& which) {
        double height = 0;
        height = static_cast<double>(which.size()) * kRowsPerPage * kCellH;
        // Trim the last page to the rows it uses.
        double used = 0;
        // If the lowest slot starts at 464, the page uses 464 + 232 = 696 of its 1392, and the
        // rest is cut off.
        for (const Slot& s : *which.back()) used = std::max(used, s.y + kCellH);
        height -= kRowsPerPage * kCellH - used;
        Canvas page(kColumns * kCellW, static_cast<int>(height));
        cairo_t* cr = page.cr();
        cairo_set_source_rgb(cr, 0.95, 0.95, 0.97);
        cairo_paint(cr);
        double top = 0;
        for (const auto* pg : which) {
            for (const Slot& s : *pg) {
                const Item& it = items_[s.item];
                drawItem(cr, s.x, top + s.y, it.name, it.note, it.slices, it.picture, s.wide);
            }
            top += kRowsPerPage * kCellH;
        }
        return page.writePng(file);
    };
    std::vector<const std::vector<Slot>*> all;
    for (const auto& pg : pages) all.push_back(&pg);
    bool ok = render(path, all);
    // render() stands before the && so that each page is still written after an earlier one has
    // failed; the result is true only if all succeeded.
    for (size_t p = 0; p < pages.size(); ++p)
        ok = render(pagesDir + "/contact-sheet-" + std::to_string(p + 1) + ".png", {&pages[p]}) &&
             ok;
    return ok;
}

}  // namespace art
