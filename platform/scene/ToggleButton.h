// A two-state button from a layout: a click flips it between off and on.
#pragma once

#include <string>

#include "platform/scene/Button.h"

namespace zv {

// Shows the "off" picture while off and the "on" picture while on. A click flips the state and
// then calls the click callback, which reads the new isSelected(); setSelected() changes the
// state without calling back.
class ToggleButton : public Button {
public:
    static ToggleButton* create(const std::string& offImage, const std::string& onImage);
    bool initWithImages(const std::string& offImage, const std::string& onImage);

    void setSelected(bool on);
    bool isSelected() const { return on_; }

protected:
    void onClick() override;
    Sprite* restingImage() const override { return on_ && onImage_ ? onImage_ : normal_; }

private:
    Sprite* onImage_ = nullptr;
    bool on_ = false;
};

}  // namespace zv
