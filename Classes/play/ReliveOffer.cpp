#include "play/ReliveOffer.h"

#include "host/DomobAdvertisement.h"
#include "platform/base/Log.h"
#include "play/BossFight.h"
#include "play/GameLayer.h"
#include "play/GamePanels.h"
#include "play/ReliveLayer.h"
#include "rules/LevelRules.h"
#include "state/Audio.h"
#include "state/GAMEDATA.h"
#include "state/GameUtil.h"

void ReliveOffer::open() {
    GAMEDATA* game = GAMEDATA::getInstance();
    const int score = game->getCurScore();
    const int best = game->getHistoryScore();
    if (LevelRules::reliveIsClose(score, best, GameUtil::bossCome())) {
        Audio::getInstance()->playReliveNow();
    } else {
        Audio::getInstance()->playAlmostLevel();
    }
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
    if (!reliveLayer_) layer_.gameOver();
}

void ReliveOffer::close() {
    if (!reliveLayer_) return;
    reliveLayer_->removeFromParent();
    reliveLayer_ = nullptr;
}

void ReliveOffer::onVideo() {
    DomobAdvertisement::showAwardRedeo();
    GAMEDATA::getInstance()->setRelive(true);
}

void ReliveOffer::onDiamonds() {
    if (GAMEDATA::getInstance()->getDiamond() >= kReliveDiamonds) {
        layer_.continueInNewScene(true);
        return;
    }
    layer_.showBuyDiamondUI();
    zv::log("you have not enough diamond!");
}

void ReliveOffer::onClose() {
    close();
    layer_.gameOver();
}
