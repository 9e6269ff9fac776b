// The question asked before a new game takes the place of a saved one.
#pragma once

#include <functional>

#include "platform/scene/ModalPanel.h"

namespace zv {
class LabelAtlas;
class Menu;
}  // namespace zv

// "Start a new game? Your game at level N will be lost", in the exit dialog's look: the same
// dim over the whole screen, a plate of text, two buttons. A modal dialog: a touch its buttons
// do not take goes no further, and the back key cancels. "New game" calls the handler given;
// both buttons, and the back key, close the dialog.
class NewGameDlg : public zv::ModalPanel {
public:
    // `level` is the saved game's level as the player counts it (from 1).
    static NewGameDlg* create(int level, std::function<void()> onNewGame);
    bool init() override;

    void onNewGame();
    void onCancel();
    void onBackKey() override { onCancel(); }

    zv::Menu* getMenu() const { return menu_; }
    zv::LabelAtlas* getLevelLabel() const { return levelLabel_; }

protected:
    NewGameDlg(int level, std::function<void()> onNewGame)
        : level_(level), onNewGame_(std::move(onNewGame)) {}

private:
    int level_;
    std::function<void()> onNewGame_;
    zv::Menu* menu_ = nullptr;
    zv::LabelAtlas* levelLabel_ = nullptr;
};
