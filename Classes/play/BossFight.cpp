#include "play/BossFight.h"

#include <algorithm>

#include "data/UserData.h"
#include "platform/base/Log.h"
#include "platform/scene/Director.h"
#include "play/GameBossLayerController.h"
#include "play/ScoreLayer.h"
#include "rewards/BuyLayer.h"
#include "state/GameUtil.h"

namespace {

const char* const kBossStartKey = "boss-start";

}  // namespace

void BossFight::place(bool loaded, ScoreLayer* scoreLayer, const BuyLayer* toolShop) {
    const zv::Size win = zv::Director::getInstance()->getWinSize();
    fightOn_ = false;
    // A resumed boss level goes on from the damage saved with its board; any other starts full.
    startDamage_ = 0;
    if (loaded && GameUtil::bossCome()) {
        const int stored = UserData::getBossDamage();
        if (stored < 0)
            zv::logf("game layer: the stored boss damage %d is negative; the boss starts full",
                     stored);
        else
            startDamage_ = std::min(stored, GameBossLayerController::kHitPoints);
    }
    if (!GameUtil::bossCome()) {
        if (controller_) controller_->setPositionX(-win.height);
        return;
    }
    if (!controller_) {
        controller_ = GameBossLayerController::create();
        if (!controller_) {
            zv::log("game layer: the boss could not be built; the boss level cannot be won");
            return;
        }
        layer_.addChild(controller_, kBossZ);
        controller_->setPositionX(-win.height);
    }
    controller_->setVisible(true);
    controller_->setPositionX(win.width / 2);
    // The panel drawn for this level must not show the last fight's damage.
    controller_->prepareFight();
    if (scoreLayer) scoreLayer->updateGoal();
    GameBossLayerController* boss = controller_;
    layer_.scheduleOnce(
        [this, boss, toolShop](float) {
            boss->holdEntrance(toolShop && toolShop->isStartPanelShown());
            boss->onGameStart(startDamage_);
            fightOn_ = boss->isEnter();
        },
        0, kBossStartKey);
}

void BossFight::hit(int value, ScoreLayer* scoreLayer) {
    if (!controller_) return;
    controller_->onAttrackBoss(value);
    // The panel's box shows the hit points left, and its check the boss's fall.
    if (scoreLayer) scoreLayer->updateGoal();
}

bool BossFight::isDead() const {
    return controller_ && controller_->bossIsDeath();
}

int BossFight::damage() const {
    // Until the fight has started the controller still holds the previous fight's damage.
    if (!GameUtil::bossCome()) return 0;
    if (fightOn_ && controller_) return controller_->getDamage();
    return startDamage_;
}

bool BossFight::aimPoint(zv::Vec2* world) const {
    if (!controller_ || !controller_->isVisible()) return false;
    const zv::Node* boss = controller_->getBoss();
    if (!boss || !boss->getParent()) return false;
    *world = boss->getParent()->convertToWorldSpace(controller_->getRestPosition());
    return true;
}

void BossFight::hide() {
    if (controller_) controller_->setVisible(false);
}
