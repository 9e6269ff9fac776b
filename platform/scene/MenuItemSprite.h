// A menu item drawn with pictures: one for normal, one while selected, one while disabled.
#pragma once

#include <string>

#include "platform/scene/MenuItem.h"

namespace zv {

// The pictures are the item's children, laid over its box (whose size is the normal picture's).
// Without a selected picture the normal one stays while selected; without a disabled picture
// the normal one is shown when disabled.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, const Callback& callback);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled,
                                  const Callback& callback);
    bool initWithImages(Node* normal, Node* selected, Node* disabled, const Callback& callback);

    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    // The frame or file name of the normal picture, when it is a sprite ("" otherwise).
    std::string getImageName() const;

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    void replace(Node** slot, Node* image);
    void updateImages();

    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

}  // namespace zv
