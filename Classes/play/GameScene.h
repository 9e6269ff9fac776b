// The scene of a game in progress: game layer, score panel, pause button and game-over screen.
#pragma once

#include <cstdint>

#include "platform/base/Ref.h"
#include "platform/event/EventListener.h"
#include "platform/scene/Scene.h"
#include "state/ScreenListeners.h"

class GameLayer;
class OverMenu;
class PauseLayer;
class ScoreLayer;

// Connects its four children and turns game events into calls on them. Also decides when the
// host shows interstitials: on pause (seven times in ten), and a little after a passed level,
// but at most once a minute for passed levels.
//
// Listeners: the nine game-event listeners live from building until the scene leaves the
// screen, the back-key listener while it is on screen. A scene that dies without having left
// the screen removes them then, so no event ever reaches a destroyed scene.
class GameScene : public zv::Scene {
public:
    // Tag of the exit dialog among the scene's children.
    static constexpr int kExitDialogTag = 100;
    // The scene's key listener sits before the game-event listeners (12).
    static constexpr int kKeyListenerPriority = 11;
    // A passed level asks for an interstitial this long after the event...
    static constexpr float kLevelAdDelay = 2.0f;
    // ...and only when the last one after a passed level is at least this old, in seconds.
    static constexpr int kLevelAdInterval = 60;

    static GameScene* create();
    bool init() override;
    ~GameScene() override;

    void regEvent();
    void unregEvent();

    void onGameOver(zv::EventCustom* event);
    void onGamePause(zv::EventCustom* event);
    void onGameRestart(zv::EventCustom* event);
    void onGameLevelUpdate(zv::EventCustom* event);
    void onExitCancel(zv::EventCustom* event);
    void onBombChange(zv::EventCustom* event);
    void onMissileChange(zv::EventCustom* event);
    void onCrossChange(zv::EventCustom* event);
    void onSameColorChange(zv::EventCustom* event);

    // Any key released (the back key on a device) closes the topmost panel shown, as its own
    // close or cancel does (on the exit dialog: cancel); over the bare game it opens the exit
    // dialog.
    void onKeyReleased(zv::KeyCode key, zv::Event* event);

    // Whole seconds since the epoch, on the game's clock.
    static int64_t getCurrentTime();

    void onEnter() override;
    void onExit() override;

    GameLayer* getGameLayer() const { return gameLayer_; }
    ScoreLayer* getScoreLayer() const { return scoreLayer_; }
    PauseLayer* getPauseLayer() const { return pauseLayer_; }
    OverMenu* getOverMenu() const { return overMenu_; }
    // The node the game layer's panels are drawn in, over the score panel and the pause button.
    zv::Node* getPanelHost() const { return panelHost_; }
    bool isExitDialogShown() const { return exitDialogShown_; }
    int64_t getLastAdTime() const { return lastAdTime_; }

protected:
    GameScene() = default;

private:
    GameLayer* gameLayer_ = nullptr;
    ScoreLayer* scoreLayer_ = nullptr;
    PauseLayer* pauseLayer_ = nullptr;
    OverMenu* overMenu_ = nullptr;
    zv::Node* panelHost_ = nullptr;

    ScreenListeners listeners_;

    int64_t lastAdTime_ = 0;
    bool exitDialogShown_ = false;
};
