// A menu item made from picture names (sheet frames or picture files).
#pragma once

#include <string>

#include "platform/scene/MenuItemSprite.h"

namespace zv {

// Each name is looked up as a sprite-sheet frame first, then as a picture file; an empty name
// means no picture for that state. A missing picture is logged and leaves an item that draws
// nothing and cannot be touched (it has no size).
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const Callback& callback);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, const Callback& callback);
    bool initWithNames(const std::string& normal, const std::string& selected,
                       const std::string& disabled, const Callback& callback);
};

}  // namespace zv
