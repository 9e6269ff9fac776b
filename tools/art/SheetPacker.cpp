/*
 * Packs borrowed pictures into one sheet and writes it as a PNG plus a property list that gives
 * each frame's rectangle. Entries are collected first; writing then sorts a copy, tries several
 * sheet widths, keeps the cheapest and lays the frames out again at that width. Image and list are
 * both made from those same placed entries, which keeps them in agreement. The canvases are read
 * only while writing, so they must stay alive until then. A failure returns false with a message
 * in error, and the PNG may already exist if the list is what failed.
 */
#include "SheetPacker.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace art {
namespace {
// Each frame gets one pixel of its own edge repeated around it, then a clear pixel, so that
// filtering a scaled frame never picks up a neighbour.
constexpr int kPad = 2;

// Works character by character, so the ampersand of an inserted entity is not escaped again.
// Quotes pass through, which suits element text but not attributes.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

void SheetPacker::add(const std::string& name, const Canvas* picture) {
    entries_.push_back({name, picture});
}

// Fills shelves from left to right and returns the height used. At width 512, two 300 x 100 frames
// go to (2, 2) and (2, 104), because 304 + 300 + 2 exceeds 512, and the result is 206. The width
// must hold the widest frame plus its margins, since a frame is placed even on a shelf too narrow
// for it.
int SheetPacker::layout(std::vector<Entry>& entries, int width) const {
    int x = kPad, y = kPad, shelf = 0;
    for (Entry& e : entries) {
        int w = e.picture->width(), h = e.picture->height();
        if (x + w + kPad > width) {
            x = kPad;
            y += shelf + kPad;
            shelf = 0;
        }
        e.x = x;
        e.y = y;
        x += w + kPad;
        shelf = std::max(shelf, h);
    }
    return y + shelf + kPad;
}

bool SheetPacker::write(const std::string& basePath, std::string* error) const {
    std::vector<Entry> sorted = entries_;
    // Tallest first, then by name, so the packing is the same on every run.
    std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
        // The first frame on a shelf sets its height, so placing the tallest first wastes little
        // space above the others.
        if (a.picture->height() != b.picture->height())
            return a.picture->height() > b.picture->height();
        if (a.picture->width() != b.picture->width())
            return a.picture->width() > b.picture->width();
        return a.name < b.name;
    });
    int widest = 0;
    for (const Entry& e : sorted) widest = std::max(widest, e.picture->width() + 2 * kPad);
    int bestWidth = 0, bestHeight = 0;
    long bestArea = -1;
    for (int w : {512, 1024, 2048}) {
        if (w < widest) continue;
        // layout stores positions in the entries it is given, so each width is tried on its own
        // copy.
        std::vector<Entry> trial = sorted;
        // Rounds the height up to a multiple of 4: 206 becomes 208.
        int h = (layout(trial, w) + 3) / 4 * 4;
        // Height counts as at least half the width, so a wide but nearly empty sheet gains
        // nothing: 1024 x 300 is charged as 1024 x 512. The strict comparison keeps the narrower
        // sheet on a tie.
        long area = static_cast<long>(w) * std::max(w / 2, h);
        if (h <= 4096 && (bestArea < 0 || area < bestArea)) {
            bestArea = area;
            bestWidth = w;
            bestHeight = h;
        }
    }
    if (bestArea < 0) {
        *error = "frames do not fit a 2048 x 4096 sheet";
        return false;
    }
    // The trial positions were thrown away. The same order and width reproduce them, so the height
    // already chosen still holds.
    layout(sorted, bestWidth);
    width_ = bestWidth;
    height_ = bestHeight;

    Canvas sheet(bestWidth, bestHeight);
    cairo_t* cr = sheet.cr();
    for (const Entry& e : sorted) {
        cairo_save(cr);
        cairo_set_source_surface(cr, e.picture->surface(), e.x, e.y);
        // Pad mode repeats the edge pixels beyond the picture, and the rectangle, one pixel larger
        // on every side, exposes them as a border. Frames lie kPad = 2 apart, so a border never
        // covers a neighbour's pixels.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        // Offsets are whole pixels, and nearest sampling copies them without blending.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_rectangle(cr, e.x - 1, e.y - 1, e.picture->width() + 2, e.picture->height() + 2);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    std::string png = basePath + ".png";
    if (!sheet.writePng(png)) {
        *error = "cannot write " + png;
        return false;
    }

    // The list is ordered by name, so a frame's place in it does not depend on where it was
    // packed.
    std::vector<Entry> byName = sorted;
    std::sort(byName.begin(), byName.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    std::ostringstream x;
    x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n"
         "    <dict>\n"
         "        <key>frames</key>\n"
         "        <dict>\n";
    for (const Entry& e : byName) {
        // Frames are stored untrimmed and unrotated, so the offset is zero and the source
        // rectangle and size repeat the frame's own.
        int w = e.picture->width(), h = e.picture->height();
        x << "            <key>" << xmlEscape(e.name) << "</key>\n"
          << "            <dict>\n"
          << "                <key>frame</key>\n"
          << "                <string>{{" << e.x << "," << e.y << "},{" << w << "," << h
          << "}}</string>\n"
          << "                <key>offset</key>\n"
          << "                <string>{0,0}</string>\n"
          << "                <key>rotated</key>\n"
          << "                <false/>\n"
          << "                <key>sourceColorRect</key>\n"
          << "                <string>{{0,0},{" << w << "," << h << "}}</string>\n"
          << "                <key>sourceSize</key>\n"
          << "                <string>{" << w << "," << h << "}</string>\n"
          << "            </dict>\n";
    }
    // Only the file name is recorded, so "out/game.png" is listed as "game.png" and the two files
    // have to stay in the same folder.
    std::string texture = baseName(png);
    x << "        </dict>\n"
         "        <key>metadata</key>\n"
         "        <dict>\n"
         "            <key>format</key>\n"
         "            <integer>2</integer>\n"
         "            <key>realTextureFileName</key>\n"
         "            <string>"
      << xmlEscape(texture)
      << "</string>\n"
         "            <key>size</key>\n"
         "            <string>{"
      << bestWidth << "," << bestHeight
      << "}</string>\n"
         "            <key>textureFileName</key>\n"
         "            <string>"
      << xmlEscape(texture)
      << "</string>\n"
         "        </dict>\n"
         "    </dict>\n"
         "</plist>\n";
    std::string plist = basePath + ".plist";
    std::ofstream out(plist, std::ios::binary);
    out << x.str();
    if (!out) {
        *error = "cannot write " + plist;
        return false;
    }
    return true;
}

}  // namespace art
