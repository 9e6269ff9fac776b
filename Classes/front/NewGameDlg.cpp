#include "front/NewGameDlg.h"

#include <string>
#include <utility>

#include "platform/base/Ref.h"
#include "platform/scene/Director.h"
#include "platform/scene/LabelAtlas.h"
#include "platform/scene/Menu.h"
#include "platform/scene/MenuItemImage.h"
#include "platform/scene/Sprite.h"
#include "state/Audio.h"
#include "state/DigitFonts.h"

namespace {

// As the exit dialog's.
constexpr int kMenuZ = 10;
constexpr float kButtonSpacing = 200;
// The plate leaves a gap for the level number between its two lines, at this share of its
// height from the top.
constexpr float kLevelGap = 0.52f;

}  // namespace

NewGameDlg* NewGameDlg::create(int level, std::function<void()> onNewGame) {
    return zv::initialised(new NewGameDlg(level, std::move(onNewGame)));
}

bool NewGameDlg::init() {
    if (!zv::ModalPanel::init()) return false;
    const zv::Size win = zv::Director::getInstance()->getWinSize();
    // The dim every other panel lays over the screen.
    addBackdrop("bg_pause.png");

    zv::Sprite* tip = zv::Sprite::create("newgameTip.png");
    tip->setPosition(win.width / 2, win.height / 2 + 50);
    addChild(tip);
    addTitle("ui_title_newgame.png", tip);
    const zv::Size plate = tip->getContentSize();
    levelLabel_ = DigitFonts::number(DigitFonts::kLevel, std::to_string(level_));
    levelLabel_->setAnchorPoint(zv::Vec2(0.5f, 0.5f));
    levelLabel_->setPosition(plate.width / 2, plate.height * (1 - kLevelGap));
    tip->addChild(levelLabel_);

    auto* ok = zv::MenuItemImage::create("newgame_ok.png", "newgame_ok.png",
                                         [this](zv::Ref*) { onNewGame(); });
    auto* cancel =
        zv::MenuItemImage::create("cancel.png", "cancel.png", [this](zv::Ref*) { onCancel(); });
    menu_ = zv::Menu::create(ok, cancel);
    menu_->alignItemsHorizontallyWithPadding(kButtonSpacing);
    menu_->setPosition(win.width / 2, win.height / 2 - 80);
    addChild(menu_, kMenuZ);
    return true;
}

void NewGameDlg::onNewGame() {
    // The handler replaces the running scene; the dialog stays alive until it returns.
    const zv::RefPtr<NewGameDlg> keep(this);
    const std::function<void()> handler = onNewGame_;
    removeFromParent();
    if (handler) handler();
}

void NewGameDlg::onCancel() {
    Audio::getInstance()->playClick();
    const zv::RefPtr<NewGameDlg> keep(this);
    removeFromParent();
}
