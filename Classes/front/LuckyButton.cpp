/*
 * Puts a one-item menu and a countdown layout into one node and switches them between a free and a
 * waiting state as LuckyTimeManager reports. refresh() sets both from isUnLotteryed(), while
 * on1sTimer() works from getCountDown() and acts only while the countdown is visible, so a new
 * pause appears only once refresh() has run.
 */
#include "front/LuckyButton.h"

#include <cstdio>
#include <utility>

#include "platform/base/Log.h"
#include "platform/scene/LabelAtlas.h"
#include "platform/scene/LayoutReader.h"
#include "platform/scene/Menu.h"
#include "platform/scene/MenuItemImage.h"
#include "platform/scene/ModalPanel.h"
#include "rewards/LuckyTimeManager.h"

namespace {

constexpr float kCountdownDrop = 100;
constexpr int kCountdownZ = 5;
constexpr float kCountdownScale = 2.0f;
// The button while a pause runs.
constexpr zv::Color3B kGrey(150, 150, 150);
constexpr uint8_t kGreyOpacity = 200;

}  // namespace

LuckyButton* LuckyButton::create(const zv::Vec2& at, std::function<void()> onTap) {
    return zv::initialised(new LuckyButton(at, std::move(onTap)));
}

bool LuckyButton::init() {
    if (!zv::Node::init()) return false;
    auto* lucky = zv::MenuItemImage::create("menu_luck.png", "menu_luck.png", [this](zv::Ref*) {
        // Calling an empty std::function would throw, so a button made without a handler ignores
        // the tap.
        if (onTap_) onTap_();
    });
    menu_ = zv::Menu::create(lucky);
    menu_->setPosition(at_);
    addChild(menu_);

    countdown_ = zv::LayoutReader::createNodeWithFile("lucktime.csb");
    if (countdown_) {
        countdown_->setPosition(at_.x, at_.y - kCountdownDrop);
        addChild(countdown_, kCountdownZ);
        countdownLabel_ = zv::ModalPanel::findChild<zv::LabelAtlas>(countdown_, "menu",
                                                                    "lucktime.csb", "lucktime");
        if (countdownLabel_) countdownLabel_->setScale(kCountdownScale);
    } else {
        zv::log("menu: the lucky-wheel countdown could not be built");
    }
    refresh();
    return true;
}

void LuckyButton::setEnabled(bool enabled) {
    menu_->setEnabled(enabled);
    menu_->setColor(enabled ? zv::Color3B::white() : kGrey);
    menu_->setOpacity(enabled ? 255 : kGreyOpacity);
}

void LuckyButton::refresh() {
    const bool free = LuckyTimeManager::getInstance()->isUnLotteryed();
    // This comes before updateTime(), which returns at once while the menu is still enabled.
    setEnabled(free);
    if (countdown_) countdown_->setVisible(!free);
    if (!free) updateTime();
}

void LuckyButton::updateTime() {
    if (menu_->isEnabled() || !countdownLabel_) return;
    const int left = LuckyTimeManager::getInstance()->getCountDown();
    char text[16];
    // With 3725 seconds left, (3725 % 3600) / 60 gives 2 and 3725 % 60 gives 5, so the text is
    // "02/05".
    std::snprintf(text, sizeof text, "%02d/%02d", (left % 3600) / 60, left % 60);
    countdownLabel_->setString(text);
}

void LuckyButton::on1sTimer() {
    // Once the pause ends the countdown is hidden, so later ticks stop here until refresh() shows
    // it again.
    if (!countdown_ || !countdown_->isVisible()) return;
    updateTime();
    if (LuckyTimeManager::getInstance()->getCountDown() <= 0) {
        if (!menu_->isEnabled()) setEnabled(true);
        countdown_->setVisible(false);
    } else if (menu_->isEnabled()) {
        setEnabled(false);
    }
}
