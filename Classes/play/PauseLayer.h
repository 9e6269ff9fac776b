// The pause button over a running game, and the pause menu it opens.
#pragma once

#include "platform/scene/Menu.h"
#include "platform/scene/Scene.h"
#include "play/PauseMenu.h"
#include "play/PauseMenuListener.h"

// The button is hidden while the menu is open, so the menu has one way out: its resume item.
class PauseLayer : public zv::Layer, public PauseMenuListener {
public:
    static PauseLayer* create();
    bool init() override;

    // The game scene hands it to the game layer, which ignores board touches while it is open.
    PauseMenu* getPauseMenu() const { return pauseMenu_; }
    zv::Menu* getPauseButton() const { return pauseButton_; }

    // Inert until the first-use guidance of the board is done: pausing then would leave the
    // guided tap waiting behind the menu.
    void onPause(zv::Ref* sender);

    void onPauseMenuEnter() override;
    void onPauseMenuExit() override;

protected:
    PauseLayer() = default;

private:
    zv::Menu* pauseButton_ = nullptr;
    PauseMenu* pauseMenu_ = nullptr;
};
