// The layer of a game in progress: it owns the boards and runs the level from start to decision.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/BoardOwner.h"
#include "board/StarMatrix.h"
#include "platform/base/Geometry.h"
#include "platform/base/Ref.h"
#include "platform/event/EventListener.h"
#include "platform/scene/LabelAtlas.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "play/BossFight.h"
#include "play/GamePanels.h"
#include "play/GameScenery.h"
#include "play/GameTips.h"
#include "play/LevelEndFlow.h"
#include "play/PauseMenu.h"
#include "play/ReliveOffer.h"
#include "play/SavedGame.h"
#include "play/TouchRouter.h"
#include "play/ScoreLayer.h"
#include "play/ToolBar.h"
#include "rewards/ToolShopOwner.h"
#include "state/ScreenLinks.h"

class BuyLayer;
class GameBossLayerController;
class INPayLayer;
class LightSprite;
class ReliveLayer;
namespace zv {
class RenderTexture;
}

// Holds the current board and, until the first touch of a new level, the previous level's
// frozen board. The board reports to it through the calls below (virtual, so that a test can
// watch them); the layer answers with the panels it owns and with the level flow: the reward bar
// 1.6 s long, then the board's decision, then the next level, the relive offer or game over.
// Its parts each have their class: the scenery and light sweep, the tips, the level's end, the
// relive offer, the boss fight, the panels and the touches; the layer coordinates them.
//
// Registers itself with GAMEDATA when it is built and withdraws when it dies, so the host's
// callbacks and the background save never reach a destroyed layer.
class GameLayer : public zv::Layer, public BoardOwner, public ToolShopOwner, public GameLayerLink {
public:
    // Action tag of the continue's wait.
    static constexpr int kReliveTag = ReliveOffer::kReliveTag;
    // Z order of the relive offer among the layer's panels.
    static constexpr int kReliveZ = ReliveOffer::kReliveZ;
    // A hint is shown after this many idle ticks of the one-second timer.
    static constexpr int kIdleTicksBeforeHint = 5;

    static GameLayer* create();
    // Builds the layer and the first level's board (restored while GAMEDATA says a saved game
    // is being loaded).
    bool init() override;
    ~GameLayer() override;

    // --- What the board calls (BoardOwner) ----------------------------------------------------

    zv::Node* ownerNode() override { return this; }
    void boardCleared(const BoardClear& clear) override;
    void refreshScore();
    void showLinkNum(int n);
    void hideLinkNum() override;
    void floatLeftStarMsg(int left) override;
    void gotoNextLevel() override;
    void gameOver() override;
    // The relive offer: continue after a video, continue for 10 diamonds, or give up.
    void gotoGameOver() override;
    // Without a boss layer a hit changes nothing and the boss is alive.
    void onAttrackBoss(int value) override;
    bool bossIsDeath() override;
    int bossDamage() override;
    // The boss figure's resting point while a boss layer stands on screen.
    bool bossAimPoint(zv::Vec2* world) override;

    // --- Level flow --------------------------------------------------------------------------

    // Starts a level: builds its board (restored when `loaded`).
    void floatLevelWord(bool loaded);
    void loadStarMatrix(bool loaded);
    // The reward bar: with `show`, flies in with the stars left and their bonus, then out, then
    // adds the bonus and lets the board decide. Without `show` only an ended board whose end is
    // not being shown yet starts it (with no stars counted).
    void showReword(bool show, int left);
    // The link tip: size and points of the group just cleared.
    void updateBeatTip(bool show, int n);
    // Removes the previous level's board and shows the current board's returning ice.
    void clearPrevGreyMatrix();
    // A new game from the first level in this layer, with the score back at 0. The game is not
    // marked as started again, so nothing is saved until one is started from the menu.
    void onGameRestart();

    // A game in progress is saved: the board, the level, the score and the game-over flag, as
    // one transaction. Nothing without a board or before the game has started, nor while a game
    // saved before is kept (below).
    void saveGame() override;
    // A new game begun over a saved one: the store holds the saved game again (the menu put it
    // back), and keeps it until the player starts this game's first level on its level-start
    // panel; then `newGame`, this game as it was stored when built, is written in its place.
    // Leaving before (the panel's close, the back key) leaves the saved game to resume.
    void keepSavedGameUntilStart(const SavedGame& newGame);
    bool isSavedGameKept() const { return newGame_ != nullptr; }
    // The continue after a watched video: 0.5 s later the level restarts with the score it
    // began with.
    void relive() override;

    // --- The relive offer's buttons -----------------------------------------------------------

    // "diamond_relive": a rewarded video; its end continues the level (relive()).
    void onReliveVideo();
    // "Button_3": 10 diamonds continue the level; with fewer the diamond shop opens and the
    // offer stays.
    void onReliveDiamonds();
    // "close": the game is over.
    void onReliveClose();
    ReliveLayer* getReliveLayer() const { return relive_.layer(); }

    // --- The currency shop and the boss -------------------------------------------------------

    // The currency shop comes on screen with its gold or its diamond panel.
    void showBuyGoldUI() override;
    void showBuyDiamondUI() override;
    // One of the layer's panels; nullptr when its layout could not be built.
    INPayLayer* getINPayLayer() const { return panels_.currencyShop(); }
    // The relive offer or the currency shop is open: a modal panel that must be answered.
    bool isModalPanelOpen() const;
    // Where the layer's panels are drawn: a node of the scene above everything else the game
    // shows (the score panel, the pause button), kept alive by the layer. The panels built
    // already move there; without a host they are children of the layer.
    void setPanelHost(zv::Node* host);
    // Built at the first boss level of the layer; nullptr before.
    GameBossLayerController* getBossController() const { return boss_.controller(); }
    // The light sweep's render target and sprite; nullptr when they could not be made.
    zv::RenderTexture* getLightTarget() const { return scenery_.lightTarget(); }
    LightSprite* getLightSprite() const { return scenery_.lightSprite(); }
    zv::Sprite* getBoardPlate() const { return scenery_.plate(); }

    // --- The game scene's wiring --------------------------------------------------------------

    // The score panel of the scene; refreshScore() redraws it.
    void setScoreLayer(ScoreLayer* layer);
    ScoreLayer* getScoreLayer() const { return scoreLayer_.get(); }
    // The target blinks when the level-start panel is closed.
    void targetBlink() override;
    // A continue of the lost level: the level restarts with the score it began with, in a new
    // game scene that takes this one's place (this scene is then released). With `paid` the
    // continue's diamonds are spent in the same store transaction as the new scene's save, and
    // nothing happens when they are not there. Leaving this layer then saves nothing: the new
    // scene's fresh board is already saved, and the lost board must not overwrite it.
    void continueInNewScene(bool paid = false);
    // The scene's pause menu: board touches are ignored while it is open.
    void setPauseMenu(PauseMenu* menu) { pauseMenu_ = menu; }
    PauseMenu* getPauseMenu() const { return pauseMenu_.get(); }
    // A tool count changed (the game scene's tool events): its tool-bar count is redrawn.
    void onBombChange();
    void onMissileChange();
    void onCrossChange();
    void onSameColorChange();

    // The one-second timer: a hint after six idle ticks.
    void onTimer(float dt);
    // A touch that reached the board or an armed tool.
    void resetIdle() { idleSeconds_ = 0; }
    int getIdleSeconds() const { return idleSeconds_; }

    // --- Touches and the tool bar ------------------------------------------------------------

    // Fixed priority of the layer's touch listener, registered while the layer is on screen.
    static constexpr int kTouchPriority = TouchRouter::kTouchPriority;

    // Every touch is claimed so that its moves and end follow. A touch works the tool bar or
    // goes to the board; none does anything while the pause menu is open, and the first one
    // after the board's level has ended only disarms the tools.
    bool onTouchBegan(zv::Touch* touch, zv::Event* event);
    void onTouchMoved(zv::Touch* touch, zv::Event* event);
    void onTouchEnded(zv::Touch* touch, zv::Event* event);
    // A touch taken away: the drag images go back, nothing is tried, armed tools stay armed.
    void onTouchCancelled(zv::Touch* touch, zv::Event* event);
    // A tap on a tool's slot: arms or disarms it, or opens the tool shop when none is left.
    void onBomb();
    void onMissile();
    void onCross();
    void onSameColor();
    void updateBombNum();
    void updateMissileNum();
    void updateCrossNum();
    void updateSameColorNum();
    // The armed tools in touch order: "bomb", "missile", "cross", "samecolor".
    std::vector<std::string> armedTools() const;
    ToolBar* getToolBar() const { return touches_.toolBar(); }

    // --- The tool shop ----------------------------------------------------------------------

    // The level-start panel's start button: the shop goes off screen and the board places the
    // power stars bought on the panel. The argument is the shop's resumed flag; nothing reads it.
    void levelTip(bool resumed, const PowerStarChoice& bought) override;
    // The tool shop's panel that sells `type` for diamonds, for a tool-bar slot whose count is 0.
    void openToolPanel(ToolType type);
    // The tool shop, one of the layer's panels; nullptr when its layout could not be built.
    BuyLayer* getBuyLayer() const { return panels_.toolShop(); }

    void update(float dt) override;
    // Draws the light's pass first, so that its copy of the boards shows them as they are drawn
    // in this very frame, after every action has stepped.
    void visit(zv::Renderer* renderer, const zv::AffineTransform& parentToWorld,
               float parentOpacity, zv::Color3B parentColor) override;
    void onEnter() override;
    void onExit() override;

    StarMatrix* getStarMatrix() const { return starMatrix_.get(); }
    StarMatrix* getPrevStarMatrix() const { return prevStarMatrix_.get(); }
    zv::Sprite* getRewardBar() const { return levelEnd_.rewardBar(); }
    zv::Sprite* getLinkTip() const { return tips_.linkTip(); }
    zv::Sprite* getPercentCaption() const { return tips_.percentCaption(); }
    zv::LabelAtlas* getPercentNumber() const { return tips_.percentNumber(); }
    zv::Sprite* getPercentSign() const { return tips_.percentSign(); }

protected:
    GameLayer() = default;

private:
    void removeBoards();

    zv::RefPtr<StarMatrix> starMatrix_;
    zv::RefPtr<StarMatrix> prevStarMatrix_;
    // The scene's score panel (a sibling in the game scene).
    zv::RefPtr<ScoreLayer> scoreLayer_;
    // The scene's pause menu (a sibling's child in the game scene).
    zv::RefPtr<PauseMenu> pauseMenu_;
    // This game as built, while a saved game is kept in the store in its place.
    std::unique_ptr<SavedGame> newGame_;
    int idleSeconds_ = 0;

    // The layer's parts. Their nodes are children of the layer, but for the panels, which hang
    // in the panel host once there is one.
    GameScenery scenery_{*this};
    GameTips tips_{*this};
    LevelEndFlow levelEnd_{*this};
    BossFight boss_{*this};
    TouchRouter touches_{*this};
    GamePanels panels_{*this, *this};
    ReliveOffer relive_{*this, panels_, boss_};
};
