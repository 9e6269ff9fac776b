// Shorthands for declaring pictures in the artwork lists.
#pragma once

#include <utility>

#include "Picture.h"

namespace art {

// Builds Picture records in a single call each, moving the name and draw function in and leaving
// unstated fields at Picture's defaults, with the combined variant built on the loose one.
inline Picture frame(std::string name, int w, int h, Sheet sheet,
                     std::function<void(Canvas&)> draw) {
    Picture p;
    p.name = std::move(name);
    p.width = w;
    p.height = h;
    p.place = Place::Frame;
    p.sheet = sheet;
    p.draw = std::move(draw);
    return p;
}

inline Picture loose(std::string name, int w, int h, std::string folder,
                     std::function<void(Canvas&)> draw, int slices = 1) {
    Picture p;
    p.name = std::move(name);
    p.width = w;
    p.height = h;
    p.place = Place::Loose;
    p.folder = std::move(folder);
    p.slices = slices;
    p.draw = std::move(draw);
    return p;
}

// Place is set after the call because loose marks its result Loose; the sheet is added here since
// loose leaves it at the default.
inline Picture both(std::string name, int w, int h, Sheet sheet, std::string folder,
                    std::function<void(Canvas&)> draw, int slices = 1) {
    Picture p = loose(std::move(name), w, h, std::move(folder), std::move(draw), slices);
    p.place = Place::Both;
    p.sheet = sheet;
    return p;
}

// The same picture, packed in another sheet (for pictures made by a shared helper).
inline Picture onSheet(Sheet sheet, Picture p) {
    p.sheet = sheet;
    return p;
}

}  // namespace art
