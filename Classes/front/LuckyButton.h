// The lucky wheel's button on the main menu and the countdown under it while a spin must wait.
#pragma once

#include <functional>

#include "platform/scene/Node.h"

namespace zv {
class LabelAtlas;
class Menu;
}  // namespace zv

// While a spin may be paid for the button is enabled and bright and the countdown hidden;
// during the wheel's pause it is grey and takes no press, and the countdown under it shows the
// minutes and seconds left (whole hours are not shown). The menu's one-second timer keeps both
// current; when the pause ends the button comes back by itself.
class LuckyButton : public zv::Node {
public:
    // The button centred at `at`; the countdown 100 units below it.
    static LuckyButton* create(const zv::Vec2& at, std::function<void()> onTap);
    bool init() override;

    // Both as the wheel's pause says now.
    void refresh();
    // The countdown's text, while the button is grey.
    void updateTime();
    void on1sTimer();

    zv::Menu* getMenu() const { return menu_; }
    // "lucktime.csb" and its label; nullptr when the layout could not be built.
    zv::Node* getCountdown() const { return countdown_; }
    zv::LabelAtlas* getCountdownLabel() const { return countdownLabel_; }

protected:
    LuckyButton(const zv::Vec2& at, std::function<void()> onTap)
        : at_(at), onTap_(std::move(onTap)) {}

private:
    void setEnabled(bool enabled);

    zv::Vec2 at_;
    std::function<void()> onTap_;
    zv::Menu* menu_ = nullptr;
    zv::Node* countdown_ = nullptr;
    zv::LabelAtlas* countdownLabel_ = nullptr;
};
