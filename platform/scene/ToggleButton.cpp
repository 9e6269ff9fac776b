/*
 * Adds an on/off state and a second picture to Button, with clicks and setSelected() changing the
 * state through the same path.
 */
#include "platform/scene/ToggleButton.h"

#include "platform/scene/Sprite.h"

namespace zv {

ToggleButton* ToggleButton::create(const std::string& offImage, const std::string& onImage) {
    auto* t = new ToggleButton();
    t->initWithImages(offImage, onImage);
    t->autorelease();
    return t;
}

bool ToggleButton::initWithImages(const std::string& offImage, const std::string& onImage) {
    Button::initWithImages(offImage, "", "");
    onImage_ = addImage(onImage);
    // The "on" picture takes the button's size like the others.
    setContentSize(getContentSize());
    return true;
}

// restingImage() chooses by on_, so the state is stored before the look is updated.
void ToggleButton::setSelected(bool on) {
    on_ = on;
    updateLook();
}

void ToggleButton::onClick() {
    setSelected(!on_);
    callBack();
}

}  // namespace zv
