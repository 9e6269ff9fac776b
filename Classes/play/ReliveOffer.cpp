/*
 * Takes a lost level from the continue offer to a new game scene or to game over. open() puts a
 * ReliveLayer among the panels and points its buttons here. Diamonds lead straight to
 * continueInNewScene(), a video leads there through the wait in continueAfterVideo(), and the
 * close button ends the game. The relive flag in GAMEDATA is cleared when the offer opens and set
 * again on the way to a continue.
 */
#include "play/ReliveOffer.h"

#include "data/UserData.h"
#include "host/DomobAdvertisement.h"
#include "platform/action/CompositeActions.h"
#include "platform/action/InstantActions.h"
#include "platform/action/IntervalActions.h"
#include "platform/base/Log.h"
#include "platform/scene/Director.h"
#include "play/BossFight.h"
#include "play/GameLayer.h"
#include "play/GamePanels.h"
#include "play/GameScene.h"
#include "play/ReliveLayer.h"
#include "rules/LevelRules.h"
#include "state/Audio.h"
#include "state/GAMEDATA.h"
#include "state/GameUtil.h"
#include "state/SceneFade.h"

void ReliveOffer::open() {
    GAMEDATA* game = GAMEDATA::getInstance();
    const int score = game->getCurScore();
    const int best = game->getHistoryScore();
    if (LevelRules::reliveIsClose(score, best, GameUtil::bossCome())) {
        Audio::getInstance()->playReliveNow();
    } else {
        Audio::getInstance()->playAlmostLevel();
    }
    // An offer still open is dropped first; otherwise its layer would stay on screen with no
    // pointer left to remove it.
    close();
    reliveLayer_ = ReliveLayer::create();
    if (reliveLayer_) {
        panels_.parent()->addChild(reliveLayer_, kReliveZ);
        // The boss is drawn above every panel of the layer; the offer and the currency shop
        // opened from it must not lie under its blood bar. It shows again at the next level.
        boss_.hide();
        reliveLayer_->setVideoAvailable(DomobAdvertisement::hasAwardRedeo());
        reliveLayer_->setHandlers([this]() { onVideo(); }, [this]() { onDiamonds(); },
                                  [this]() { onClose(); });
    } else {
        zv::log("game layer: the relive offer could not be built; the game is over");
    }
    game->setRelive(false);
    // Comes after the relive flag is cleared, so gameOver() runs with the flag already false.
    if (!reliveLayer_) layer_.gameOver();
}

void ReliveOffer::close() {
    if (!reliveLayer_) return;
    reliveLayer_->removeFromParent();
    // Cleared together with the removal, so isOpen() turns false and a second close() does
    // nothing.
    reliveLayer_ = nullptr;
}

void ReliveOffer::onVideo() {
    // Starts the video and no more: the offer stays open, and the level goes on once
    // continueAfterVideo() is called.
    DomobAdvertisement::showAwardRedeo();
    GAMEDATA::getInstance()->setRelive(true);
}

void ReliveOffer::onDiamonds() {
    if (GAMEDATA::getInstance()->getDiamond() >= kReliveDiamonds) {
        continueInNewScene(true);
        return;
    }
    layer_.showBuyDiamondUI();
    zv::log("you have not enough diamond!");
}

void ReliveOffer::onClose() {
    close();
    layer_.gameOver();
}

void ReliveOffer::continueAfterVideo() {
    // A second call within the half second replaces the pending wait, so one new scene is built
    // and not two.
    layer_.stopAllActionsByTag(kReliveTag);
    zv::Action* wait = zv::Sequence::create(
        zv::DelayTime::create(0.5f), zv::CallFunc::create([this]() { continueInNewScene(false); }));
    wait->setTag(kReliveTag);
    layer_.runAction(wait);
}

void ReliveOffer::continueInNewScene(bool paid) {
    GAMEDATA* game = GAMEDATA::getInstance();
    // The spent diamonds, the restored score and the new scene's board are stored together.
    UserData::Batch batch;
    // A continue after a video stops at the first test and spends nothing. For a paid one the
    // price is taken before the score or the scene changes, so a refusal here has nothing to put
    // back.
    if (paid && !game->useDiamond(kReliveDiamonds)) {
        zv::log("you have not enough diamond!");
        return;
    }
    // Must run while the current score is still the one the level ended with. Below, that score
    // drops to the level's starting value, say from 1750 to 1200, before the new scene is built;
    // the old value is kept in case the scene fails.
    game->storeRecord();
    const int score = game->getCurScore();
    if (const StarMatrix* board = layer_.getStarMatrix()) game->setCurScore(board->getLevelScore());
    game->setRelive(true);
    GameScene* scene = GameScene::create();
    if (!scene) {
        zv::log("game layer: the continue's game scene could not be built");
        // Nothing is taken for a continue that does not happen.
        game->setCurScore(score);
        if (paid) game->addDiamond(kReliveDiamonds);
        batch.commit();
        return;
    }
    if (GameLayer* next = scene->getGameLayer()) next->saveGame();
    if (!batch.commit()) zv::log("game layer: the continue could not be stored");
    // Set before the scene is replaced, because leaving the old layer is when continued() has to
    // be true.
    continued_ = true;
    close();
    SceneFade::fadeIn(scene);
    zv::Director::getInstance()->replaceScene(scene);
}
