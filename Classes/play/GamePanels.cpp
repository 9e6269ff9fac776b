/*
 * Builds two shop panels once, parks them off screen, and from then on moves them in and out of
 * view. The panels are held by plain pointers and live as children of the node parent() returns,
 * which setHost can change. The build calls must come first: a panel not built stays null, and the
 * methods that open it then return early.
 */
#include "play/GamePanels.h"

#include "platform/base/Log.h"
#include "rewards/BuyLayer.h"
#include "rewards/INPayLayer.h"
#include "state/GAMEDATA.h"

void GamePanels::buildToolShop() {
    // Over the boards and the tool bar; under the tips.
    constexpr int kToolShopZ = 10;
    buyLayer_ = BuyLayer::create();
    if (!buyLayer_) {
        zv::log("game layer: the tool shop could not be built");
        return;
    }
    buyLayer_->moveOffScreen();
    parent()->addChild(buyLayer_, kToolShopZ);
}

void GamePanels::buildCurrencyShop() {
    inPayLayer_ = INPayLayer::create();
    if (!inPayLayer_) {
        zv::log("game layer: the currency shop could not be built");
        return;
    }
    inPayLayer_->moveOffScreen();
    parent()->addChild(inPayLayer_, kCurrencyShopZ);
    GAMEDATA::getInstance()->setINPayLayr(inPayLayer_);
}

void GamePanels::forgetOwner() {
    if (buyLayer_) buyLayer_->setGameLayer(nullptr, false);
}

void GamePanels::setHost(zv::Node* host, zv::Node* extra) {
    // A null host is ignored, so a host once set can be replaced but not taken away.
    if (!host || host == host_.get()) return;
    // Read before host_ changes, because parent() answers from host_ and would otherwise name the
    // new node.
    zv::Node* from = parent();
    host_ = host;
    for (zv::Node* panel :
         {static_cast<zv::Node*>(buyLayer_), static_cast<zv::Node*>(inPayLayer_), extra}) {
        if (!panel || panel->getParent() != from) continue;
        // Removal drops the old parent's reference; this one keeps the panel alive until the new
        // host holds it.
        const zv::RefPtr<zv::Node> keep(panel);
        const int z = panel->getLocalZOrder();
        // Passing false leaves the panel's running actions in place for the new host.
        panel->removeFromParentAndCleanup(false);
        host->addChild(panel, z);
    }
}

zv::Node* GamePanels::parent() {
    return host_ ? host_.get() : &layer_;
}

void GamePanels::showLevelStartPanel(bool loaded) {
    if (!buyLayer_) return;
    buyLayer_->forgetChoice();
    buyLayer_->setGameLayer(&owner_, loaded);
    buyLayer_->moveOnScreen();
    buyLayer_->updateLevelNum();
    buyLayer_->buyTempToolUI();
}

void GamePanels::hideToolShop() {
    if (buyLayer_) buyLayer_->moveOffScreen();
}

void GamePanels::openToolPanel(ToolType type) {
    if (!buyLayer_) {
        zv::logf("game layer: no tool shop to sell tool %d", static_cast<int>(type));
        return;
    }
    buyLayer_->setGameLayer(&owner_, false);
    buyLayer_->moveOnScreen();
    buyLayer_->buyForeverToolUI(type);
}

void GamePanels::showBuyGoldUI() {
    if (!inPayLayer_) {
        zv::log("game layer: no currency shop to sell gold");
        return;
    }
    inPayLayer_->moveOnScreen();
    inPayLayer_->showBuyGoldUI();
}

void GamePanels::showBuyDiamondUI() {
    if (!inPayLayer_) {
        zv::log("game layer: no currency shop to sell diamonds");
        return;
    }
    inPayLayer_->moveOnScreen();
    inPayLayer_->showBuyDiamondUI();
}

bool GamePanels::currencyShopOnScreen() const {
    return inPayLayer_ && inPayLayer_->isOnScreen();
}
