/*
 * Builds the exit confirmation and carries out its two answers. "ok" stops the frame loop and
 * passes control to the installed quit handler, or to std::exit when there is none; "cancel" takes
 * the dialog off its parent and then announces it as a game event. The handler is shared by the
 * whole process, so it can be set before any dialog exists and outlives each one.
 */
#include "play/ExitDlg.h"

#include <cstdlib>
#include <utility>

#include "platform/base/Log.h"
#include "platform/base/Ref.h"
#include "platform/scene/Director.h"
#include "platform/scene/MenuItemImage.h"
#include "state/GameEvent.h"

namespace {

constexpr int kMenuZ = 10;
constexpr float kButtonSpacing = 200;

ExitDlg::QuitHandler& quitHandler() {
    // Constructed on first use, so setting it does not depend on the order in which static objects
    // are initialised.
    static ExitDlg::QuitHandler handler;
    return handler;
}

}  // namespace

void ExitDlg::setQuitHandler(QuitHandler handler) {
    quitHandler() = std::move(handler);
}

ExitDlg* ExitDlg::create() {
    return zv::initialised(new ExitDlg());
}

bool ExitDlg::init() {
    const zv::Size win = zv::Director::getInstance()->getWinSize();
    zv::log("############-->exit......");
    if (!zv::ModalPanel::init()) return false;
    zv::log("############-->exit");

    // The dim every other panel lays over the screen.
    background_ = addBackdrop("bg_pause.png");
    zv::log("############-->exit1");

    zv::Sprite* tip = zv::Sprite::create("exitTip.png");
    tip->setPosition(win.width / 2, win.height / 2 + 50);
    addChild(tip);
    title_ = addTitle("ui_title_exit.png", tip);

    auto* ok = zv::MenuItemImage::create("ok.png", "ok.png",
                                         [this](zv::Ref* sender) { okMenuItemCallback(sender); });
    auto* cancel = zv::MenuItemImage::create(
        "cancel.png", "cancel.png", [this](zv::Ref* sender) { cancelMenuItemCallback(sender); });
    menu_ = zv::Menu::create(ok, cancel);
    menu_->alignItemsHorizontallyWithPadding(kButtonSpacing);
    menu_->setPosition(win.width / 2, win.height / 2 - 80);
    addChild(menu_, kMenuZ);
    zv::log("############-->exit2");
    return true;
}

void ExitDlg::okMenuItemCallback(zv::Ref*) {
    zv::Director::getInstance()->stopAnimation();
    // An empty std::function tests false, which selects the default exit below.
    if (const QuitHandler& handler = quitHandler()) {
        handler();
        // A handler may return without having ended the process; std::exit must not follow it
        // then.
        return;
    }
    std::exit(0);
}

void ExitDlg::cancelMenuItemCallback(zv::Ref*) {
    // Removing the dialog may release its last reference; it stays alive until the handler
    // is done with it.
    zv::RefPtr<ExitDlg> keep(this);
    removeFromParent();
    // Thrown after the removal, so listeners find the dialog already detached.
    GameEvent::throwEvent(ExitCancel);
}
