// The pause button over a running game, and the pause menu it opens.
#pragma once

#include <functional>
#include <utility>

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

    // Whether a modal panel (the relive offer, the currency shop) is open over the game. While
    // one is, the button takes no touch (the panel beneath it swallows the touch instead) and a
    // press is ignored: the pause menu would open over the panel and leave it waiting.
    void setModalQuery(std::function<bool()> query) { modalQuery_ = std::move(query); }
    bool isModalPanelOpen() const { return modalQuery_ && modalQuery_(); }
    // Keeps the button's touches in step with the panels.
    void update(float dt) override;

    void onPauseMenuEnter() override;
    void onPauseMenuExit() override;

protected:
    PauseLayer() = default;

private:
    zv::Menu* pauseButton_ = nullptr;
    PauseMenu* pauseMenu_ = nullptr;
    std::function<bool()> modalQuery_;
};
