/*
 * Keeps up to three picture nodes as children and makes at most one of them visible. The picture
 * setters share replace(), while the state methods let the base class store its flag first and
 * then call updateImages(), which reads it.
 */
#include "platform/scene/MenuItemSprite.h"

#include "platform/scene/Sprite.h"

namespace zv {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const Callback& callback) {
    return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       const Callback& callback) {
    auto* item = new MenuItemSprite();
    item->initWithImages(normal, selected, disabled, callback);
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled,
                                    const Callback& callback) {
    initWithCallback(callback);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replace(Node** slot, Node* image) {
    // Setting the same node again must not remove it, since that could release its last reference
    // before it is added back.
    if (*slot == image) return;
    if (*slot) removeChild(*slot);
    *slot = image;
    if (image) {
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(0, 0);
        addChild(image);
    }
    updateImages();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replace(&normal_, image);
    // Only the normal picture sets the size, and with it the touch box; the other two may be
    // larger or smaller without changing what hitTest() accepts.
    setContentSize(normal_ ? normal_->getContentSize() : Size());
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replace(&selectedImage_, image);
}
void MenuItemSprite::setDisabledImage(Node* image) {
    replace(&disabled_, image);
}

std::string MenuItemSprite::getImageName() const {
    auto* s = dynamic_cast<Sprite*>(normal_);
    return s ? s->getImageName() : std::string();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

// A disabled item ignores its selected flag. If there is no normal picture, shown can stay null,
// and then every picture is hidden.
void MenuItemSprite::updateImages() {
    Node* shown = normal_;
    if (!enabled_ && disabled_)
        shown = disabled_;
    else if (enabled_ && selected_ && selectedImage_)
        shown = selectedImage_;
    for (Node* n : {normal_, selectedImage_, disabled_})
        if (n) n->setVisible(n == shown);
}

}  // namespace zv
