// The score panel at the top of a game: level number, the level's target and the running score.
#pragma once

#include "platform/base/Ref.h"
#include "platform/event/EventListener.h"
#include "platform/scene/LabelAtlas.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"

class GameLayer;

// Reads everything it shows from GAMEDATA (and on a boss level from the game layer's boss) at each
// refresh; it keeps no numbers of its own. On a boss level the target's box says "BOSS" and shows
// the hit points the boss has left, and its check pops when the boss falls.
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

    // The panel's height as it stands at the top of the screen: what lies below it is free.
    static float plateHeight();

    // Shown with the level, the target (or the boss's hit points) and the score redrawn.
    void refresh();
    void updateLevel();
    // The level's target, or on a boss level the boss's hit points left, with its caption.
    void updateBest();
    // The target's box and its check, after a hit on the boss: the score stays as it is.
    void updateGoal();
    // Redraws the score and pulses it.
    void updateScore();
    // The target-reached check: popped up once when the running score first reaches the level's
    // target (on a boss level, when the boss is destroyed), kept for the rest of the level,
    // hidden while the score is below it.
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
    // On a boss level: the boss's hit points left (all of them before the fight), and its death.
    int bossHitPointsLeft() const;
    bool bossDefeated() const;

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
