// The new-player gift's button on the main menu: it bounces there until the gift is taken.
#pragma once

#include <functional>

#include "platform/scene/Node.h"

// The "NewHandGift.csb" layout, whose "Button_1" jumps over and over (30 units, a second's
// pause between jumps) and calls the handler when tapped.
class GiftButton : public zv::Node {
public:
    // nullptr (with a line) when the layout cannot be built.
    static GiftButton* create(std::function<void()> onTap);
    bool init() override;

    // Lowers the button by as much as keeps the top of its highest jump a little below the
    // bottom of `above`.
    void keepClearOf(const zv::Node* above);

    // "Button_1", or nullptr when the layout lacks it.
    zv::Node* getButton() const { return button_; }

protected:
    explicit GiftButton(std::function<void()> onTap) : onTap_(std::move(onTap)) {}

private:
    std::function<void()> onTap_;
    zv::Node* button_ = nullptr;
};
