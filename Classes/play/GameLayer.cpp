#include "play/GameLayer.h"

#include <string>
#include <utility>
#include <vector>

#include "data/UserData.h"
#include "host/Analytics.h"
#include "platform/base/Log.h"
#include "platform/scene/TextureCache.h"
#include "play/GameBossLayerController.h"
#include "play/ReliveLayer.h"
#include "state/GAMEDATA.h"

namespace {

const char* const kIdleTimerKey = "idle-hint";

// Loaded into the texture cache by init, so that their first use during play need not wait for the
// files.
const char* const kFireworkPictures[4] = {"ani_chense1.png", "ani_chense2.png", "ani_chense3.png",
                                          "ani_chense_fire.png"};

}  // namespace

GameLayer* GameLayer::create() {
    return zv::initialised(new GameLayer());
}

GameLayer::~GameLayer() {
    touches_.stopListening();
    // Boards kept alive elsewhere (a pending action) must not call a layer that is gone.
    if (starMatrix_) starMatrix_->forgetOwner();
    if (prevStarMatrix_) prevStarMatrix_->forgetOwner();
    panels_.forgetOwner();
    GAMEDATA::getInstance()->withdraw(static_cast<GameLayerLink*>(this));
}

bool GameLayer::init() {
    if (!zv::Layer::init()) return false;
    GAMEDATA* game = GAMEDATA::getInstance();
    game->setGameLayer(this);
    scheduleUpdate();
    scenery_.build();
    panels_.buildToolShop();
    panels_.buildCurrencyShop();
    // The tips and the reward bar exist before the first board: a board that is built already
    // ended reports its stars left at once, and the bar shows them.
    tips_.build();
    levelEnd_.buildRewardBar();
    floatLevelWord(game->isGameLoaded());
    UserData::setGameOverFlag(false);
    updateBeatTip(false, 0);
    showReword(false, 0);
    touches_.buildToolBar(scenery_.plate());
    tips_.placePercentTipBelow(touches_.toolBar());
    scenery_.buildLightSweep();
    for (const char* picture : kFireworkPictures) zv::TextureCache::getInstance().addImage(picture);
    return true;
}

// --- What the board calls --------------------------------------------------------------------

void GameLayer::boardCleared(const BoardClear& clear) {
    if (clear.scored) refreshScore();
    if (clear.linked > 0) showLinkNum(clear.linked);
}

void GameLayer::refreshScore() {
    if (scoreLayer_) scoreLayer_->refresh();
    tips_.updatePercentTip();
}

void GameLayer::showLinkNum(int n) {
    updateBeatTip(true, n);
}

void GameLayer::hideLinkNum() {
    updateBeatTip(false, 0);
}

void GameLayer::floatLeftStarMsg(int left) {
    showReword(true, left);
}

void GameLayer::gotoNextLevel() {
    levelEnd_.checkpoint();
    refreshScore();
    floatLevelWord(false);
}

void GameLayer::gameOver() {
    removeBoards();
    levelEnd_.endGame();
}

void GameLayer::gotoGameOver() {
    relive_.open();
}

void GameLayer::onReliveVideo() {
    relive_.onVideo();
}

void GameLayer::onReliveDiamonds() {
    relive_.onDiamonds();
}

void GameLayer::onReliveClose() {
    relive_.onClose();
}

void GameLayer::onAttrackBoss(int value) {
    boss_.hit(value, scoreLayer_.get());
}

bool GameLayer::bossIsDeath() {
    return boss_.isDead();
}

int GameLayer::bossDamage() {
    return boss_.damage();
}

bool GameLayer::bossAimPoint(zv::Vec2* world) {
    return boss_.aimPoint(world);
}

void GameLayer::setPanelHost(zv::Node* host) {
    panels_.setHost(host, relive_.layer());
}

bool GameLayer::isModalPanelOpen() const {
    return relive_.isOpen() || panels_.currencyShopOnScreen();
}

void GameLayer::showBuyGoldUI() {
    panels_.showBuyGoldUI();
}

void GameLayer::showBuyDiamondUI() {
    panels_.showBuyDiamondUI();
}

// --- Level flow ------------------------------------------------------------------------------

void GameLayer::floatLevelWord(bool loaded) {
    panels_.showLevelStartPanel(loaded);
    const int level = GAMEDATA::getInstance()->getNextLevel();
    boss_.place(loaded, scoreLayer_.get(), panels_.toolShop());
    loadStarMatrix(loaded);
    // A board built with no move left (a game saved between its last clear and the decision)
    // has no level to start: the reward bar and the decision follow at once, so the panel that
    // starts the level would only lie under them.
    if (starMatrix_ && starMatrix_->isMatrixEnded()) panels_.hideToolShop();
    // A continue's board has taken its starting ice from the relive flag. Left set, the flag
    // would hand the next video (the diamond shop's) to a relive of this level instead of the
    // diamonds it was watched for.
    GAMEDATA::getInstance()->setRelive(false);
    Analytics::onBegin(level);
}

// Shifts the boards by one: the oldest is removed, the current one becomes the previous and turns
// on its grey display, and the new one is built with a pointer to it. So at most two boards exist
// at a time.
void GameLayer::loadStarMatrix(bool loaded) {
    if (prevStarMatrix_) {
        prevStarMatrix_->removeFromParent();
        prevStarMatrix_.reset();
    }
    prevStarMatrix_ = starMatrix_;
    if (prevStarMatrix_) prevStarMatrix_->setGreyVisible(true);
    starMatrix_ = StarMatrix::create(this, prevStarMatrix_.get(), loaded);
    // starMatrix_ is null from here on, which is why the touch, timer and save methods test it
    // before use.
    if (!starMatrix_) {
        zv::log("game layer: the level's board could not be built");
        return;
    }
    starMatrix_->setPosition(StarMatrix::boardOrigin());
    addChild(starMatrix_.get());
}

void GameLayer::showReword(bool show, int left) {
    levelEnd_.showReword(show, left);
}

void GameLayer::updateBeatTip(bool show, int n) {
    tips_.updateBeatTip(show, n);
}

// Drops the finished level's board once play goes on and lets the current board show its grey.
// Calling it again with no previous board is harmless.
void GameLayer::clearPrevGreyMatrix() {
    if (prevStarMatrix_) {
        prevStarMatrix_->removeFromParent();
        prevStarMatrix_.reset();
    }
    if (starMatrix_) starMatrix_->setGreyVisible(true);
}

// Level and score are zeroed first, because gotoNextLevel draws the score and works out the next
// level from them.
void GameLayer::onGameRestart() {
    GAMEDATA* game = GAMEDATA::getInstance();
    game->setCurLevel(0);
    game->setCurScore(0);
    gotoNextLevel();
    idleSeconds_ = 0;
}

// Drops both references along with the nodes. A caller that is still running inside a board must
// hold its own reference, as addBonusAndDecide does.
void GameLayer::removeBoards() {
    for (zv::RefPtr<StarMatrix>* board : {&starMatrix_, &prevStarMatrix_}) {
        if (!*board) continue;
        (*board)->removeFromParent();
        board->reset();
    }
}

void GameLayer::saveGame() {
    GAMEDATA* game = GAMEDATA::getInstance();
    if (!starMatrix_ || !game->isGameStared() || newGame_) return;
    // The board's save holds the level and the score; a kill before the flag is written too
    // would leave a board of one game beside the flag of another.
    UserData::Batch batch;
    // Under the relive offer the board is frozen and the score holds the bonus: the board
    // stored as the level ended stays, and a game resumed there ends it again.
    if (!relive_.isOpen()) starMatrix_->saveData();
    UserData::setGameOverFlag(false);
    if (!batch.commit()) zv::log("game layer: the game could not be saved");
}

void GameLayer::relive() {
    relive_.continueAfterVideo();
}

// --- The game scene's wiring -----------------------------------------------------------------

void GameLayer::setScoreLayer(ScoreLayer* layer) {
    scoreLayer_ = layer;
}

void GameLayer::targetBlink() {
    if (scoreLayer_) scoreLayer_->targetBlink();
}

void GameLayer::onBombChange() {
    updateBombNum();
}
void GameLayer::onMissileChange() {
    updateMissileNum();
}
void GameLayer::onCrossChange() {
    updateCrossNum();
}
void GameLayer::onSameColorChange() {
    updateSameColorNum();
}

void GameLayer::continueInNewScene(bool paid) {
    relive_.continueInNewScene(paid);
}

// Called once a second. The comparison is strict, so the hint comes on the tick after
// kIdleTicksBeforeHint, and the count then starts over. Without a board the count stands still.
void GameLayer::onTimer(float) {
    if (!starMatrix_) return;
    ++idleSeconds_;
    if (idleSeconds_ > kIdleTicksBeforeHint) {
        idleSeconds_ = 0;
        starMatrix_->tipStarList();
    }
}

void GameLayer::update(float dt) {
    if (starMatrix_) starMatrix_->updateStar(dt);
}

void GameLayer::visit(zv::Renderer* renderer, const zv::AffineTransform& parentToWorld,
                      float parentOpacity, zv::Color3B parentColor) {
    scenery_.drawLightPass(isVisible(), {prevStarMatrix_.get(), starMatrix_.get()});
    zv::Layer::visit(renderer, parentToWorld, parentOpacity, parentColor);
}

void GameLayer::onEnter() {
    zv::Layer::onEnter();
    touches_.listen();
    schedule([this](float dt) { onTimer(dt); }, 1.0f, kIdleTimerKey);
    idleSeconds_ = 0;
    updateBombNum();
    updateMissileNum();
    updateCrossNum();
    updateSameColorNum();
}

void GameLayer::onExit() {
    if (!relive_.continued()) saveGame();
    touches_.stopListening();
    unschedule(kIdleTimerKey);
    zv::Layer::onExit();
}

// --- Touches and the tool bar ----------------------------------------------------------------

bool GameLayer::onTouchBegan(zv::Touch* touch, zv::Event*) {
    return touches_.began(touch);
}

void GameLayer::onTouchMoved(zv::Touch* touch, zv::Event*) {
    touches_.moved(touch);
}

void GameLayer::onTouchEnded(zv::Touch* touch, zv::Event*) {
    touches_.ended(touch);
}

void GameLayer::onTouchCancelled(zv::Touch*, zv::Event*) {
    touches_.cancelled();
}

void GameLayer::onBomb() {
    if (ToolBar* bar = touches_.toolBar()) bar->tap(ToolBar::Bomb);
}
void GameLayer::onMissile() {
    if (ToolBar* bar = touches_.toolBar()) bar->tap(ToolBar::Missile);
}
void GameLayer::onCross() {
    if (ToolBar* bar = touches_.toolBar()) bar->tap(ToolBar::Cross);
}
void GameLayer::onSameColor() {
    if (ToolBar* bar = touches_.toolBar()) bar->tap(ToolBar::SameColor);
}

void GameLayer::updateBombNum() {
    if (ToolBar* bar = touches_.toolBar()) bar->updateNum(ToolBar::Bomb);
}
void GameLayer::updateMissileNum() {
    if (ToolBar* bar = touches_.toolBar()) bar->updateNum(ToolBar::Missile);
}
void GameLayer::updateCrossNum() {
    if (ToolBar* bar = touches_.toolBar()) bar->updateNum(ToolBar::Cross);
}
void GameLayer::updateSameColorNum() {
    if (ToolBar* bar = touches_.toolBar()) bar->updateNum(ToolBar::SameColor);
}

std::vector<std::string> GameLayer::armedTools() const {
    const ToolBar* bar = touches_.toolBar();
    return bar ? bar->armedTools() : std::vector<std::string>{};
}

// --- The tool shop ---------------------------------------------------------------------------

void GameLayer::keepSavedGameUntilStart(const SavedGame& newGame) {
    newGame_ = std::make_unique<SavedGame>(newGame);
}

void GameLayer::levelTip(bool, const PowerStarChoice& bought) {
    if (newGame_) {
        // The player starts the new game: it takes the saved game's place in the store.
        const std::unique_ptr<SavedGame> game = std::move(newGame_);
        game->restore();
        saveGame();
    }
    panels_.hideToolShop();
    if (starMatrix_) starMatrix_->createTempTool(bought);
    // The boss waited for the panel to go before it comes on.
    if (GameBossLayerController* boss = boss_.controller()) boss->releaseEntrance();
}

void GameLayer::openToolPanel(ToolType type) {
    panels_.openToolPanel(type);
}
