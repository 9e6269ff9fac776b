// One named picture of the game: its size, where it is shipped and how it is drawn.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"

namespace art {

// How the game reaches a picture: as a sprite-sheet frame, as a picture file found through
// the search folders, or both where the game may use either.
enum class Place { Frame, Loose, Both };
// Frames are packed by the screen that shows them, so that a screen decodes only its own
// sheet: the menu (with the few small frames every screen shares), the game screen (the board,
// its bars and the level-start panel), the dialogs, and the boss levels' figures.
enum class Sheet { Menu, Game, Panels, Boss };

// Where a sheet is written (relative to the resource root, without extension) and the screen
// it is listed for in the sheet index; kSheets is in the order the screens first need them.
struct SheetFile {
    Sheet sheet;
    const char* screen;
    const char* base;
};
inline constexpr SheetFile kSheets[] = {
    {Sheet::Menu, "menu", "public/all_image_menu"},
    {Sheet::Game, "game", "iphone/all_image_phone"},
    {Sheet::Panels, "panels", "public/all_image_public"},
    {Sheet::Boss, "boss", "public/all_image_boss"},
};
inline const SheetFile& sheetFile(Sheet s) {
    for (const SheetFile& f : kSheets)
        if (f.sheet == s) return f;
    return kSheets[0];
}

struct Picture {
    std::string name;
    int width = 0;
    int height = 0;
    Place place = Place::Frame;
    Sheet sheet = Sheet::Game;      // for frames
    std::string folder = "iphone";  // for picture files, relative to the resource root
    int slices = 1;                 // equal slices side by side (strips, fonts)
    std::function<void(Canvas&)> draw;
};

// Each part of the artwork appends its pictures; names are unique across all of them.
void addBoardPictures(std::vector<Picture>& out);
void addEffectStrips(std::vector<Picture>& out);
void addFonts(std::vector<Picture>& out);
void addGamePictures(std::vector<Picture>& out);
void addMenuPictures(std::vector<Picture>& out);
void addPanelPictures(std::vector<Picture>& out);
void addBossPictures(std::vector<Picture>& out);
void addIconPictures(std::vector<Picture>& out);

inline std::vector<Picture> allPictures() {
    std::vector<Picture> all;
    addBoardPictures(all);
    addEffectStrips(all);
    addFonts(all);
    addGamePictures(all);
    addMenuPictures(all);
    addPanelPictures(all);
    addBossPictures(all);
    addIconPictures(all);
    return all;
}

}  // namespace art
