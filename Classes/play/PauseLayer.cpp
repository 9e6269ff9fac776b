/*
 * Puts a pause button over the running game and builds the pause menu beside it, parked until
 * needed. A press goes to onPause(), which drops it during first-use guidance or under an open
 * modal panel, and otherwise throws GamePause and enters the menu. The menu answers through the
 * two listener calls, which hide the button and bring it back.
 */
#include "play/PauseLayer.h"

#include "data/UserData.h"
#include "platform/scene/Director.h"
#include "platform/scene/MenuItemImage.h"
#include "state/Audio.h"
#include "state/GameEvent.h"

PauseLayer* PauseLayer::create() {
    return zv::initialised(new PauseLayer());
}

bool PauseLayer::init() {
    if (!zv::Layer::init()) return false;
    const zv::Size win = zv::Director::getInstance()->getWinSize();

    auto* item = zv::MenuItemImage::create("menu_pause_normal.png", "menu_pause_press.png",
                                           [this](zv::Ref* sender) { onPause(sender); });
    pauseButton_ = zv::Menu::create(item);
    pauseButton_->setPosition(win.width - item->getContentSize().width * 1.7f, win.height - 60);
    addChild(pauseButton_, 0);

    pauseMenu_ = PauseMenu::create();
    pauseMenu_->setPosition(0, 0);
    pauseMenu_->setListener(this);
    addChild(pauseMenu_, 0);
    // Parks the menu off screen. The listener is already set, so onPauseMenuExit() runs inside
    // this call and needs pauseButton_ to exist by now.
    pauseMenu_->exit();
    scheduleUpdate();
    return true;
}

void PauseLayer::update(float) {
    pauseButton_->setEnabled(!isModalPanelOpen());
}

void PauseLayer::onPause(zv::Ref*) {
    // A panel opened since this frame's update has not disabled the button yet.
    if (UserData::getFirstUsedFlag() || isModalPanelOpen()) return;
    Audio::getInstance()->playClick();
    GameEvent::throwEvent(GamePause);
    pauseMenu_->enter();
}

void PauseLayer::onPauseMenuEnter() {
    pauseButton_->setVisible(false);
}

void PauseLayer::onPauseMenuExit() {
    pauseButton_->setVisible(true);
}
