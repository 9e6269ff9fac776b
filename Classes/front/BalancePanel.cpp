/*
 * Builds one balance plate in a single pass: the background picture first, then the icon, the
 * number and the "+" button placed from the plate's own size. Later changes reach only the number,
 * through the label kept from that pass.
 */
#include "front/BalancePanel.h"

#include <string>
#include <utility>

#include "platform/scene/LabelAtlas.h"
#include "platform/scene/Menu.h"
#include "platform/scene/MenuItemImage.h"
#include "state/DigitFonts.h"

namespace {

constexpr float kLabelScale = 1.3f;

}  // namespace

BalancePanel* BalancePanel::create(const char* icon, std::function<void()> onAdd) {
    auto* panel = new BalancePanel();
    panel->initWithName("label_goal.png");
    panel->build(icon, std::move(onAdd));
    panel->autorelease();
    return panel;
}

void BalancePanel::build(const char* icon, std::function<void()> onAdd) {
    const zv::Size size = getContentSize();
    zv::Sprite* picture = zv::Sprite::create(icon);
    // Measured from the plate's left edge: an icon 60 units wide is placed at x = -6. The "+"
    // mirrors this, 6 units past the right edge for the same width.
    picture->setPosition(-picture->getContentSize().width * 0.1f, size.height / 2);
    addChild(picture);

    label_ = DigitFonts::number(DigitFonts::kBalance);
    label_->setAnchorPoint(zv::Vec2(0.5f, 0.5f));
    label_->setPosition(size.width / 2, size.height / 2);
    label_->setScale(kLabelScale);
    addChild(label_);

    auto* add =
        zv::MenuItemImage::create("add.png", "add.png", [onAdd = std::move(onAdd)](zv::Ref*) {
            // Calling an empty std::function would throw, so without a handler a tap does nothing.
            if (onAdd) onAdd();
        });
    add->setPosition(size.width + add->getContentSize().width * 0.1f, size.height / 2);
    zv::Menu* menu = zv::Menu::create(add);
    menu->setPosition(0, 0);
    addChild(menu);
}

void BalancePanel::setCount(int count) {
    label_->setString(std::to_string(count));
}
