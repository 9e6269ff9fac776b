// Lays every generated picture out with its name, for people to judge the artwork at a glance.
#pragma once

#include <string>
#include <vector>

#include "Picture.h"

namespace art {

class ContactSheet {
public:
    void add(const Picture& info, const Canvas* picture);
    // Writes the whole sheet to `path` and, for close viewing, pages of it into `pagesDir`
    // (`contact-sheet-1.png`, ...).
    bool write(const std::string& path, const std::string& pagesDir) const;

private:
    struct Item {
        std::string name;
        std::string note;
        int slices;
        const Canvas* picture;
    };
    std::vector<Item> items_;
};

}  // namespace art
