// Packs named pictures into one texture and writes the standard .plist sprite-sheet index.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Canvas.h"

namespace art {

class SheetPacker {
public:
    // The canvas must outlive pack(); frames keep their full size (no trimming, no rotation).
    void add(const std::string& name, const Canvas* picture);

    // Packs every added picture, writes `<base>.png` and `<base>.plist` (format 2, the texture
    // named by its bare file name, which sits beside the index). False on a write error.
    bool write(const std::string& basePath, std::string* error) const;

    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Entry {
        std::string name;
        const Canvas* picture;
        int x = 0, y = 0;
    };
    // Shelf packing at a given width; returns the height used.
    int layout(std::vector<Entry>& entries, int width) const;

    std::vector<Entry> entries_;
    mutable int width_ = 0;
    mutable int height_ = 0;
};

}  // namespace art
