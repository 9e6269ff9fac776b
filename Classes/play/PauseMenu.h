// The pause menu over a running game: resume, home, and the music switch.
#pragma once

#include "platform/scene/Menu.h"
#include "platform/scene/ModalPanel.h"
#include "platform/scene/Sprite.h"
#include "play/PauseMenuListener.h"
#include "state/SettingToggle.h"

// Built once with the game scene and moved on and off screen (off the right edge while
// hidden). Opening it pauses nothing: the game layer only ignores board touches while
// isEnter() is true; timers and animations go on. While shown it swallows every touch its items
// do not take, and the back key resumes.
class PauseMenu : public zv::ModalPanel {
public:
    static PauseMenu* create();
    bool init() override;

    // Not owned; the observer outlives the menu (the pause button layer owns it).
    void setListener(PauseMenuListener* listener) { listener_ = listener; }

    // On screen, with the music toggle showing the sound switch as it is now.
    void enter();
    // Off the right edge.
    void exit();
    bool isEnter() const { return shown_; }
    // On the screen the player sees: entered and part of the running scene.
    bool isShown() const { return shown_ && isRunning(); }
    bool isModalShown() const override { return isShown(); }
    void onBackKey() override { onBack(nullptr); }

    // Resume.
    void onBack(zv::Ref* sender);
    // A menu scene over the game; leaving the game scene saves the game.
    void onHome(zv::Ref* sender);

    zv::Menu* getMenu() const { return menu_; }
    zv::Sprite* getPlate() const { return plate_; }
    SettingToggle* getMusicToggle() const { return musicToggle_; }

protected:
    PauseMenu() = default;

private:
    zv::Sprite* plate_ = nullptr;
    zv::Menu* menu_ = nullptr;
    SettingToggle* musicToggle_ = nullptr;
    PauseMenuListener* listener_ = nullptr;
    bool shown_ = false;
};
