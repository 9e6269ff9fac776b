// The game-over screen: final score, best score, share of players beaten, gold, fireworks.
#pragma once

#include "platform/base/Ref.h"
#include "platform/scene/LabelAtlas.h"
#include "platform/scene/Menu.h"
#include "platform/scene/ModalPanel.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"
#include "state/ScreenLinks.h"

// Built once with the game scene and parked off the right edge; the game scene brings it on
// when the game is over. The gold for the game is granted on entering only, never when the
// screen is built (a resumed game already has a score then).
//
// While shown it takes every touch that its two buttons do not: the game beneath is out of
// sight, and its buttons must not act unseen. The back key goes home, as its home button does;
// "play again" starts a new game from the first level in the same game scene.
//
// A game that beat the best score shows a "new best" stamp over the panel's corner; it pops in
// after the screen has come on, or stands there at once with reduced motion.
//
// Registers itself with GAMEDATA (the game scene does) and withdraws when it dies.
class OverMenu : public zv::ModalPanel, public OverLayerLink {
public:
    // Tags of the two firework loops.
    static constexpr int kLowFireworkTag = 100;
    static constexpr int kHighFireworkTag = 101;
    // Frames in each firework strip.
    static constexpr int kFireworkFrames = 9;

    static OverMenu* create();
    bool init() override;
    ~OverMenu() override;

    // Record sounds, labels, the gold reward, on screen, fireworks.
    void enter();
    // Fireworks and their sounds stop; off the right edge.
    void exit();
    // The beaten share lands (0.5 s), the screen shakes, and 1.4 s later an interstitial.
    void percentEffect();
    void updateLabel();
    // The gold a finished game earns: 100 per level reached, none for a score of 0.
    static int rewardGold(int score, int curLevel);

    void onHome(zv::Ref* sender);
    // Leaves the screen and throws GameRestart, which the game scene answers with level 1.
    void onPlayAgain(zv::Ref* sender);

    // kind 1, 2 or 3 picks the burst; with a trail the rocket rises first; with a fixed height
    // it bursts low (400 to 450), else high (60 % to 80 % of the screen).
    void playFireworkAction(int kind, bool withTrail, bool fixedHeight);
    void playLowFireworkAction();
    void playHighFireworkAction();

    // On the screen the player sees: entered and part of the running scene.
    bool isShown() const { return shown_ && isRunning(); }
    bool isModalShown() const override { return isShown(); }
    void onBackKey() override { onHome(nullptr); }

    zv::LabelAtlas* getScoreLabel() const { return scoreLabel_; }
    zv::LabelAtlas* getBestScoreLabel() const { return bestNumber_; }
    zv::LabelAtlas* getPercentLabel() const { return percentNumber_; }
    zv::LabelAtlas* getRewardLabel() const { return rewardNumber_; }
    zv::Sprite* getBeatenCaption() const { return beatenCaption_; }
    zv::Sprite* getPercentSign() const { return percentSign_; }
    // Home on the left, play again on the right.
    zv::Menu* getHomeMenu() const { return homeMenu_; }
    zv::Node* getPlayAgainItem() const { return playAgain_; }
    // Whether the game shown beat the best score; the stamp that says so.
    bool isNewBest() const { return newBest_; }
    zv::Sprite* getNewBestStamp() const { return newBestStamp_; }

protected:
    OverMenu() = default;

private:
    // A label at its scale, or smaller when that leaves it wider than `room`.
    static void fitWidth(zv::Node* label, float scale, float room);
    void centreVertically();
    void placeNewBestStamp();
    void celebrateNewBest();
    // Everything entering changed goes back to how the screen was built, for the next game.
    void resetForNextGame();
    zv::Sprite* title_ = nullptr;
    zv::Sprite* panel_ = nullptr;
    zv::LabelAtlas* scoreLabel_ = nullptr;
    zv::Sprite* bestCaption_ = nullptr;
    zv::LabelAtlas* bestNumber_ = nullptr;
    zv::Sprite* beatenCaption_ = nullptr;
    zv::LabelAtlas* percentNumber_ = nullptr;
    zv::Sprite* percentSign_ = nullptr;
    zv::Sprite* reward_ = nullptr;
    zv::LabelAtlas* rewardNumber_ = nullptr;
    zv::Menu* homeMenu_ = nullptr;
    zv::Node* playAgain_ = nullptr;
    zv::Sprite* newBestStamp_ = nullptr;
    bool newBest_ = false;
    // Bursts 1 to 3, then the rising trail.
    zv::RefPtr<zv::Texture> fireworks_[4];
    bool shown_ = false;
};
