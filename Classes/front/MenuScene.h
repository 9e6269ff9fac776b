// The main menu's scene: where the game is started and resumed from, and the daily rewards.
#pragma once

#include "platform/event/EventListener.h"
#include "platform/scene/Scene.h"
#include "state/ScreenListeners.h"

class MenuLayer;

// Game-event and key listeners live while the scene is on screen; a scene that dies without
// having left the screen removes them then, so no event reaches a destroyed scene.
class MenuScene : public zv::Scene {
public:
    // Tag of the exit dialog among the scene's children.
    static constexpr int kExitDialogTag = 100;
    static constexpr int kKeyListenerPriority = 11;

    static MenuScene* create();
    // The same, as the maker the screens below go home through (GAMEDATA::setMenuSceneMaker).
    static zv::Scene* createScene() { return create(); }
    bool init() override;
    ~MenuScene() override;

    void onEnter() override;
    void onExit() override;

    void regEvent();
    void unregEvent();

    // Drives the wheel button's countdown and the lucky-wheel pause while the menu is shown.
    void on1sTimer(float dt);
    void onExitCancel(zv::EventCustom* event);
    void onGoldChange(zv::EventCustom* event);
    void onDiamondChange(zv::EventCustom* event);
    // Any key released (the back key on a device) closes the topmost panel shown, as its own
    // close or cancel does (on the exit dialog: cancel); over the bare menu it opens the exit
    // dialog.
    void onKeyReleased(zv::KeyCode key, zv::Event* event);

    MenuLayer* getMenuLayer() const { return menuLayer_; }
    bool isExitDialogShown() const { return exitDialogShown_; }

protected:
    MenuScene() = default;

private:
    MenuLayer* menuLayer_ = nullptr;
    ScreenListeners listeners_;
    bool exitDialogShown_ = false;
};
