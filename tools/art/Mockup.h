// Composes generated pictures into whole screens, placed as the game places them, so the
// artwork can be judged together (light, palette, legibility) before the game runs.
#pragma once

#include <map>
#include <string>

#include "Canvas.h"

namespace art {

class Mockup {
public:
    explicit Mockup(const std::map<std::string, const Canvas*>& pictures) : pictures_(pictures) {}

    // The game screen and the main menu at a screen size in design units (768 wide).
    bool writeGame(const std::string& path, int height) const;
    bool writeMenu(const std::string& path, int height) const;

private:
    const Canvas* find(const std::string& name) const;
    // Draws a picture with its anchor at (x, y), y measured up from the bottom like the game.
    void place(Canvas& screen, const std::string& name, double x, double y, double ax = 0.5,
               double ay = 0.5, double sx = 1, double sy = 1) const;
    // A bitmap-digit label as the game builds it from a glyph strip.
    void label(Canvas& screen, const std::string& font, int gw, int gh, char first,
               const std::string& text, double x, double y, double ax, double ay,
               double scale) const;

    const std::map<std::string, const Canvas*>& pictures_;
};

}  // namespace art
