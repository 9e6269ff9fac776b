// Draws a layout file as the layout reader places it, over a dimmed screen, so the panels can
// be judged at phone and tablet sizes before the game's own renderer shows them.
#pragma once

#include <map>
#include <string>

#include "Canvas.h"

namespace art {

class LayoutPreview {
public:
    LayoutPreview(const std::map<std::string, const Canvas*>& pictures, std::string layoutDir)
        : pictures_(pictures), layoutDir_(std::move(layoutDir)) {}

    // Renders `file` on a 768 x `height` screen. The root goes where the screen puts it:
    // `raise` > 0 lifts a lower-left-anchored root by that share of the height; otherwise
    // the root is centred. `show` and `hide` override visibility of named nodes.
    bool render(const std::string& file, int height, double raise, const std::string& out,
                const std::map<std::string, bool>& visibility = {}) const;

private:
    const std::map<std::string, const Canvas*>& pictures_;
    std::string layoutDir_;
};

}  // namespace art
