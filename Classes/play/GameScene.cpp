#include "play/GameScene.h"

#include "play/SaveBanner.h"

#include <functional>

#include "host/DomobAdvertisement.h"
#include "platform/action/CompositeActions.h"
#include "platform/action/InstantActions.h"
#include "platform/action/IntervalActions.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/scene/Director.h"
#include "platform/scene/ModalPanel.h"
#include "play/ExitDlg.h"
#include "play/GameLayer.h"
#include "play/OverMenu.h"
#include "play/PauseLayer.h"
#include "play/SaveBanner.h"
#include "play/ScoreLayer.h"
#include "state/GAMEDATA.h"
#include "state/GameEvent.h"
#include "state/GameUtil.h"

namespace {

// An interstitial is tried seven times in ten (see GameUtil::getRandomBoolean).
constexpr float kAdChance = 0.6f;
// Above the four children and the game layer's panels, which all sit at z-order 0.
constexpr int kExitDialogZ = 1;

}  // namespace

GameScene* GameScene::create() {
    return zv::initialised(new GameScene());
}

// A scene that never left the screen (never shown, or ended with the director) still has its
// listeners; ScreenListeners removes them as it goes.
GameScene::~GameScene() = default;

bool GameScene::init() {
    if (!zv::Scene::init()) return false;
    lastAdTime_ = getCurrentTime();
    exitDialogShown_ = false;

    gameLayer_ = GameLayer::create();
    scoreLayer_ = ScoreLayer::create();
    if (!gameLayer_ || !scoreLayer_) {
        zv::log("game scene: the game layer or the score panel could not be built");
        return false;
    }
    addChild(gameLayer_, 0);
    addChild(scoreLayer_, 0);
    gameLayer_->setScoreLayer(scoreLayer_);
    scoreLayer_->setGameLayer(gameLayer_);

    pauseLayer_ = PauseLayer::create();
    if (!pauseLayer_) {
        zv::log("game scene: the pause button could not be built");
        return false;
    }
    addChild(pauseLayer_, 0);
    gameLayer_->setPauseMenu(pauseLayer_->getPauseMenu());
    // The pause button is drawn above the game layer's panels, so it sees touches first.
    GameLayer* layer = gameLayer_;
    pauseLayer_->setModalQuery([layer]() { return layer->isModalPanelOpen(); });

    // The game layer's panels (the tool shop, the currency shop, the relive offer) are drawn
    // over the score panel and the pause button too: their dim covers the whole screen, and
    // nothing drawn beneath them takes a touch or the keyboard's focus while one is open.
    panelHost_ = zv::Layer::create();
    addChild(panelHost_, 0);
    gameLayer_->setPanelHost(panelHost_);

    overMenu_ = OverMenu::create();
    if (!overMenu_) {
        zv::log("game scene: the game-over screen could not be built");
        return false;
    }
    overMenu_->exit();
    addChild(overMenu_, 0);
    addChild(SaveBanner::create());

    GAMEDATA* game = GAMEDATA::getInstance();
    game->setOverLayer(overMenu_);
    game->setGameLayer(gameLayer_);

    regEvent();
    return true;
}

void GameScene::regEvent() {
    listeners_.listenGameEvents({
        {GameOver, [this](zv::EventCustom* e) { onGameOver(e); }},
        {GamePause, [this](zv::EventCustom* e) { onGamePause(e); }},
        {GameRestart, [this](zv::EventCustom* e) { onGameRestart(e); }},
        {LevelUpdate, [this](zv::EventCustom* e) { onGameLevelUpdate(e); }},
        {ExitCancel, [this](zv::EventCustom* e) { onExitCancel(e); }},
        {BombChange, [this](zv::EventCustom* e) { onBombChange(e); }},
        {MissileChange, [this](zv::EventCustom* e) { onMissileChange(e); }},
        {CrossChange, [this](zv::EventCustom* e) { onCrossChange(e); }},
        {SameColorChange, [this](zv::EventCustom* e) { onSameColorChange(e); }},
    });
}

void GameScene::unregEvent() {
    listeners_.removeAll();
}

void GameScene::onEnter() {
    zv::Scene::onEnter();
    listeners_.listenKeys(kKeyListenerPriority,
                          [this](zv::KeyCode key, zv::Event* e) { onKeyReleased(key, e); });
    DomobAdvertisement::showInlineAd();
}

// Drops the key listener along with the game-event ones. onEnter() registers only the key listener
// again; the others come from init().
void GameScene::onExit() {
    unregEvent();
    zv::Scene::onExit();
}

void GameScene::onKeyReleased(zv::KeyCode, zv::Event*) {
    // A panel on top (the exit dialog itself among them) takes the key as its way out; only the
    // bare game asks whether to leave.
    if (zv::ModalPanel::backToTopmost(this)) return;
    if (exitDialogShown_) return;
    zv::log("###################1");
    ExitDlg* dialog = ExitDlg::create();
    if (!dialog) {
        zv::log("game scene: the exit dialog could not be built");
        return;
    }
    addChild(dialog, kExitDialogZ, kExitDialogTag);
    exitDialogShown_ = true;
    zv::log("###################2");
}

// enter() has to come first: it makes the beaten share visible and fills in its number, which
// percentEffect() then shrinks into place.
void GameScene::onGameOver(zv::EventCustom*) {
    if (!overMenu_) return;
    overMenu_->enter();
    overMenu_->percentEffect();
}

void GameScene::onGamePause(zv::EventCustom*) {
    if (GameUtil::getRandomBoolean(kAdChance)) DomobAdvertisement::showIntersAd();
}

void GameScene::onGameRestart(zv::EventCustom*) {
    gameLayer_->onGameRestart();
}

// Age and random draw are checked when the delay ends, not at the event. With lastAdTime_ at 42, a
// check at 102 finds 60 and goes on, while one at 101 finds 59 and stops.
void GameScene::onGameLevelUpdate(zv::EventCustom*) {
    runAction(
        zv::Sequence::create(zv::DelayTime::create(kLevelAdDelay), zv::CallFunc::create([this]() {
                                 const int64_t now = getCurrentTime();
                                 if (now - lastAdTime_ < kLevelAdInterval) return;
                                 if (!GameUtil::getRandomBoolean(kAdChance)) return;
                                 // Only an interstitial reported as shown restarts the minute;
                                 // after a lost draw the next passed level may try again.
                                 // Interstitials on pause leave this time alone.
                                 if (DomobAdvertisement::showIntersAd()) lastAdTime_ = now;
                             })));
}

void GameScene::onExitCancel(zv::EventCustom*) {
    exitDialogShown_ = false;
}

void GameScene::onBombChange(zv::EventCustom*) {
    gameLayer_->onBombChange();
}

void GameScene::onMissileChange(zv::EventCustom*) {
    gameLayer_->onMissileChange();
}

void GameScene::onCrossChange(zv::EventCustom*) {
    gameLayer_->onCrossChange();
}

void GameScene::onSameColorChange(zv::EventCustom*) {
    gameLayer_->onSameColorChange();
}

int64_t GameScene::getCurrentTime() {
    return zv::Clock::now();
}
