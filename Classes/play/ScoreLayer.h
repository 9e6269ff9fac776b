// The score panel at the top of a game: level number, the level's target and the running score.
#pragma once

#include "platform/base/Ref.h"
#include "platform/event/EventListener.h"
#include "platform/scene/LabelAtlas.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"

class GameLayer;

// Reads everything it shows from GAMEDATA at each refresh; it keeps no numbers of its own. On a
// boss level the whole panel is hidden, since the boss layer takes the top of the screen.
class ScoreLayer : public zv::Layer {
public:
    // The target's blink, so a second blink replaces the first instead of stacking fades.
    static constexpr int kBlinkTag = 300;

    static ScoreLayer* create();
    bool init() override;
    ~ScoreLayer() override;

    // Not owned: the game layer is the panel's sibling in the game scene.
    void setGameLayer(GameLayer* layer) { gameLayer_ = layer; }
    GameLayer* getGameLayer() const { return gameLayer_; }

    // Hidden on a boss level; otherwise shown with the level, the target and the score redrawn.
    void refresh();
    void updateLevel();
    void updateBest();
    // Redraws the score and pulses it.
    void updateScore();
    // The target-reached check: popped up once when the running score first reaches the level's
    // target, kept for the rest of the level, hidden while the score is below it.
    void updateReached();
    zv::Sprite* getReachedMark() const { return reachedMark_; }
    // The target fades out and in four times (2.4 s), when the level-start panel is closed.
    void targetBlink();

    void regEvent();
    void unregEvent();
    // The panel listens for passed levels without reacting: refresh() already follows them.
    void onLevelUpdate(zv::EventCustom* event) {}

    void onEnter() override;
    void onExit() override;

    zv::Sprite* getLevelLabel() const { return levelLabel_; }
    zv::LabelAtlas* getLevelNumber() const { return levelNumber_; }
    zv::Sprite* getTopPlate() const { return topPlate_; }
    zv::Sprite* getTargetCaption() const { return targetCaption_; }
    zv::LabelAtlas* getTargetNumber() const { return targetNumber_; }
    zv::LabelAtlas* getScoreNumber() const { return scoreNumber_; }

protected:
    ScoreLayer() = default;

private:
    void buildLevelPlane();
    void buildTargetPlane();
    void buildScorePlane();

    zv::Sprite* levelLabel_ = nullptr;
    zv::LabelAtlas* levelNumber_ = nullptr;
    zv::Sprite* topPlate_ = nullptr;
    zv::Sprite* targetCaption_ = nullptr;
    zv::LabelAtlas* targetNumber_ = nullptr;
    zv::Sprite* reachedMark_ = nullptr;  // a child of the plate; nullptr without its picture
    bool reachedShown_ = false;
    zv::LabelAtlas* scoreNumber_ = nullptr;
    zv::RefPtr<zv::EventListenerCustom> listener_;
    GameLayer* gameLayer_ = nullptr;
};
