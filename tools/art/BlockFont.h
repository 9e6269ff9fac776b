// A built-in 5 x 7 block font for captions when the system caption font is missing.
#pragma once

#include <cairo.h>

#include <string>

namespace art {

class BlockFont {
public:
    // Appends the text's outline at (x, baseline) with capitals `size` * 0.72 high.
    static void path(cairo_t* cr, const std::string& text, double x, double baseline, double size);
    static double measure(const std::string& text, double size);
};

}  // namespace art
