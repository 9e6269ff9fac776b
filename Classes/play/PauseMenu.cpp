/*
 * Builds the pause panel once, a backdrop, a plate and a column of three items, and from then on
 * moves it on and off screen. enter() and exit() both move the panel, tell the listener and then
 * set shown_, which isEnter() reports. The resume item and the back key both end in onBack().
 */
#include "play/PauseMenu.h"

#include "host/DomobAdvertisement.h"
#include "platform/scene/Director.h"
#include "platform/scene/MenuItemImage.h"
#include "state/Audio.h"
#include "state/GAMEDATA.h"
#include "state/SettingToggle.h"

namespace {

constexpr float kItemSpacing = 30;

}  // namespace

PauseMenu* PauseMenu::create() {
    return zv::initialised(new PauseMenu());
}

bool PauseMenu::init() {
    if (!zv::ModalPanel::init()) return false;
    // Chosen before PauseLayer first calls exit(), which moves the panel off to this side.
    setParking(Parking::Right);
    const zv::Size win = zv::Director::getInstance()->getWinSize();

    addBackdrop("bg_pause.png");
    // The buttons stand on a plate of their own, not straight on the busy board under the dim.
    plate_ = zv::Sprite::create("bg_pausemenu.png");
    plate_->setPosition(win.width / 2, win.height / 2);
    addChild(plate_);

    musicToggle_ = SettingToggle::createMusic(SettingToggle::Music::Game);

    auto* resume = zv::MenuItemImage::create("menu_resume.png", "menu_resume.png",
                                             [this](zv::Ref* sender) { onBack(sender); });
    auto* home = zv::MenuItemImage::create("menu_restart_normal.png", "menu_restart_normal.png",
                                           [this](zv::Ref* sender) { onHome(sender); });

    menu_ = zv::Menu::create(resume, home, musicToggle_);
    menu_->alignItemsVerticallyWithPadding(kItemSpacing);
    menu_->setPosition(win.width / 2, win.height / 2);
    addChild(menu_);
    return true;
}

void PauseMenu::enter() {
    // Built with the game, it may have been switched since on a menu shown over the game.
    musicToggle_->refresh();
    moveOnScreen();
    if (listener_) listener_->onPauseMenuEnter();
    // Set after the listener call, so a listener that asks isEnter() inside the callback still
    // gets the old state.
    shown_ = true;
}

void PauseMenu::exit() {
    moveOffScreen();
    if (listener_) listener_->onPauseMenuExit();
    shown_ = false;
}

void PauseMenu::onBack(zv::Ref*) {
    Audio::getInstance()->playClick();
    exit();
}

void PauseMenu::onHome(zv::Ref*) {
    DomobAdvertisement::hideInlineAd();
    Audio::getInstance()->playClick();
    // exit() is not called here: shown_ stays true, so the menu is still open if the player comes
    // back to this scene.
    GAMEDATA::getInstance()->pushMenuScene();
}
