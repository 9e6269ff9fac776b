/*
 * Builds a picture-based menu item from names by turning each name into a sprite and handing the
 * nodes to the base class.
 */
#include "platform/scene/MenuItemImage.h"

#include "platform/scene/Sprite.h"

namespace zv {

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const Callback& callback) {
    // The empty name leaves the item without a disabled picture, so the normal one is shown in
    // that state.
    return create(normal, selected, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, const Callback& callback) {
    auto* item = new MenuItemImage();
    item->initWithNames(normal, selected, disabled, callback);
    item->autorelease();
    return item;
}

bool MenuItemImage::initWithNames(const std::string& normal, const std::string& selected,
                                  const std::string& disabled, const Callback& callback) {
    // An empty name becomes a null node, which initWithImages() accepts.
    auto picture = [](const std::string& name) -> Node* {
        return name.empty() ? nullptr : Sprite::create(name);
    };
    return initWithImages(picture(normal), picture(selected), picture(disabled), callback);
}

}  // namespace zv
