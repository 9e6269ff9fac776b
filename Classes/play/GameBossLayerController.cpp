#include "play/GameBossLayerController.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "platform/action/Animate.h"
#include "platform/action/CompositeActions.h"
#include "platform/action/EaseActions.h"
#include "platform/action/InstantActions.h"
#include "platform/action/IntervalActions.h"
#include "platform/base/Log.h"
#include "platform/scene/Animation.h"
#include "platform/scene/Director.h"
#include "platform/scene/LayoutReader.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/Sprite.h"
#include "board/Star.h"
#include "board/StarMatrix.h"
#include "state/Audio.h"
#include "state/GameUtil.h"

using zv::Vec2;

namespace {

const char* const kLayoutFile = "Boss.csb";
const char* const kExplosion = "ani_bossbomb.png";
constexpr int kExplosionFrames = 5;
constexpr float kExplosionFrameSeconds = 0.2f;
// Action tags of the hit's pulse and of the hurt overlays' end.
constexpr int kPulseTag = 303;
constexpr int kHurtTag = 304;
// The resting figure stands this far above the board; the blood bar's cloud a little higher.
constexpr float kRestGap = 6;
constexpr float kCloudAboveRest = 12;

zv::Size winSize() {
    return zv::Director::getInstance()->getWinSize();
}

zv::Size visibleSize() {
    return zv::Director::getInstance()->getVisibleSize();
}

template <typename T>
T* part(zv::Node* parent, const char* name) {
    T* node = parent ? zv::findByName<T>(parent, name) : nullptr;
    if (!node) zv::logf("boss: \"%s\" has no %s", kLayoutFile, name);
    return node;
}

// The screen's middle: on a wide screen the design's coordinates run below 0 at its left edge,
// so half the visible width would lie near its right edge.
float screenMiddleX() {
    return zv::Director::getInstance()->getVisibleRect().getMidX();
}

void show(zv::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

}  // namespace

GameBossLayerController* GameBossLayerController::create() {
    return zv::initialised(new GameBossLayerController());
}

bool GameBossLayerController::init() {
    if (!zv::Layer::init()) return false;
    layout_ = zv::LayoutReader::createNodeWithFile(kLayoutFile);
    if (!layout_) {
        zv::log("boss: the layout could not be built");
        return false;
    }
    addChild(layout_);
    // The anchor places the layer: the layout sits higher on taller screens.
    setIgnoreAnchorPointForPosition(false);
    if (GameUtil::isPhone()) {
        setAnchorPoint(Vec2(0.5f, 0.3f));
        bossScale_ = 1.6f;
    } else if (GameUtil::isPad()) {
        setAnchorPoint(Vec2(0.5f, 0.5f));
        bossScale_ = 1.0f;
    } else {
        setAnchorPoint(Vec2(0.5f, 0.41f));
        bossScale_ = 1.35f;
    }
    initalBoss();

    zv::Node* cloud = part<zv::Node>(layout_, "bg_cloud");
    bloodPlate_ = part<zv::Sprite>(cloud, "bg_blood");
    if (bloodPlate_) {
        bloodPlate_->setSpriteFrame("blood_bar.png");
        bloodBar_ = part<zv::Sprite>(bloodPlate_, "blood_bar");
    }
    placeAboveBoard(cloud);
    if (bloodBar_) bloodBar_->setSpriteFrame("blood.png");
    if (boss_) {
        homeX_ = boss_->getPositionX();
        homeY_ = boss_->getPositionY();
    }
    initBossBombParticleSystem();
    return true;
}

void GameBossLayerController::placeAboveBoard(zv::Node* cloud) {
    // The layer shown sits at half the window height, so its anchor lifts the layout by this.
    const zv::Size win = winSize();
    const float lift = win.height * (0.5f - getAnchorPoint().y);
    const float boardTop = StarMatrix::boardOrigin().y + 10 * Star::getStarHeight();
    // The figure's lowest point below its origin, at the scale it rests at.
    float below = 0;
    if (zv::Node* body = boss_ ? zv::findByName(boss_, "normal_body") : nullptr) {
        below = body->getContentSize().height * std::fabs(body->getScaleY()) *
                    body->getAnchorPoint().y -
                body->getPositionY();
    }
    restY_ = boardTop + below * bossScale_ + kRestGap - lift;
    restX_ = boss_ ? boss_->getPositionX() : visibleSize().width / 2;
    if (cloud) cloud->setPositionY(restY_ + kCloudAboveRest);
}

void GameBossLayerController::onEnter() {
    zv::Layer::onEnter();
    setPosition(screenMiddleX(), winSize().height / 2);
    entered_ = true;
    reset();
}

void GameBossLayerController::onExit() {
    setPosition(screenMiddleX(), 2 * winSize().height);
    entered_ = false;
    zv::Layer::onExit();
}

// --- The fight ---------------------------------------------------------------------------------

void GameBossLayerController::onGameStart() {
    if (!entered_) return;
    damage_ = 0;
    death_ = false;
    entered_ = true;
    reset();
    initBossBombParticleSystem();
    if (entranceHeld_) {
        entranceWaiting_ = true;
        show(boss_, false);
        show(bloodPlate_, false);
        return;
    }
    playEntrance();
}

void GameBossLayerController::releaseEntrance() {
    entranceHeld_ = false;
    if (entranceWaiting_ && entered_) playEntrance();
}

void GameBossLayerController::playEntrance() {
    entranceWaiting_ = false;
    show(boss_, true);
    playBossShowEffect(nullptr);
    show(bloodPlate_, true);
}

void GameBossLayerController::onAttrackBoss(int value) {
    // A dead boss or one off the screen takes no hit, not even its look.
    if (!entered_ || death_) return;
    playAttrackEffect();
    updateBloodBar(value);
}

void GameBossLayerController::updateBloodBar(int value) {
    if (!entered_ || !bloodBar_ || death_) return;
    // A hit never heals, and the damage saturates rather than wrapping around.
    const long long sum = static_cast<long long>(damage_) + std::max(0, value);
    damage_ = static_cast<int>(std::min<long long>(sum, INT_MAX));
    if (!barRectTaken_) {
        barRect_ = bloodBar_->getTextureRect();
        barRectTaken_ = true;
    }
    bloodBar_->setTextureRect(zv::Rect(barRect_.origin.x, barRect_.origin.y,
                                       static_cast<float>(getBloodShare() * barRect_.size.width),
                                       barRect_.size.height));
    if (LevelRules::bossDefeated(damage_)) {
        onGameOver();
        show(bloodPlate_, false);
    }
}

float GameBossLayerController::getBloodShare() const {
    return LevelRules::bossHealthShare(damage_);
}

void GameBossLayerController::onGameOver() {
    stopBossActiveEffect();
    playBossDeathEffect();
    death_ = true;
}

// --- Presentation ------------------------------------------------------------------------------

void GameBossLayerController::reset() {
    updateBloodBar(0);
    resetBoss();
}

void GameBossLayerController::resetBoss() {
    // The figure of the last fight may still be fading or bobbing.
    if (boss_) {
        stopBossActiveEffect();
        boss_->stopAllActions();
    }
    initalBoss();
    if (!boss_) return;
    boss_->setPosition(homeX_, homeY_ + 500);
    boss_->setOpacity(255);
    setHurtBossVisible(false);
}

void GameBossLayerController::initalBoss() {
    const bool first = GameUtil::getRandomBoolean();
    zv::Node* picked = zv::findByName(layout_, first ? "boss" : "boss2");
    zv::Node* other = zv::findByName(layout_, first ? "boss2" : "boss");
    show(other, false);
    if (!picked) {
        zv::logf("boss: \"%s\" has no %s", kLayoutFile, first ? "boss" : "boss2");
        // The other figure, if there is one, stands in.
        std::swap(picked, other);
    }
    boss_ = picked;
    head_ = hand_ = hand2_ = hurtHead_ = hurtHand_ = hurtHand2_ = hurtBody_ = nullptr;
    if (!boss_) return;
    show(boss_, true);
    boss_->setScale(bossScale_);
    zv::Node* body = part<zv::Node>(boss_, "normal_body");
    head_ = part<zv::Node>(body, "normal_head");
    hand_ = part<zv::Node>(boss_, "normal_hand");
    hand2_ = part<zv::Node>(boss_, "normal_hand2");
    hurtHead_ = part<zv::Node>(head_, "hurt_head");
    hurtHand_ = part<zv::Node>(hand_, "hurt_hand");
    hurtHand2_ = part<zv::Node>(hand2_, "hurt_hand2");
    hurtBody_ = part<zv::Node>(body, "hurt_body");
}

void GameBossLayerController::setHurtBossVisible(bool visible) {
    for (zv::Node* overlay : {hurtHead_, hurtHand_, hurtHand2_, hurtBody_}) show(overlay, visible);
}

void GameBossLayerController::playBossShowEffect(std::function<void()> callback) {
    Audio::getInstance()->playBossShow();
    if (!boss_) return;
    const zv::Rect visible = zv::Director::getInstance()->getVisibleRect();
    const Vec2 centre(screenMiddleX(), visible.getMinY() + 0.4f * visible.size.height);
    const Vec2 rest(restX_, restY_);
    zv::BezierConfig path;
    path.controlPoint1 = Vec2(homeX_, homeY_);
    path.controlPoint2 = rest - Vec2(0, 50);
    path.endPosition = rest;
    boss_->runAction(zv::Sequence::create(
        zv::EaseSineOut(zv::MoveTo::create(0.8f, centre)), zv::ScaleTo::create(0.2f, 5),
        zv::Spawn::create(zv::ScaleTo::create(0.8f, bossScale_), zv::BezierTo::create(0.8f, path)),
        zv::CallFunc::create([this, callback = std::move(callback)]() {
            playBossActiveEffect();
            if (callback) callback();
        })));
}

void GameBossLayerController::playAttrackEffect() {
    Audio::getInstance()->playBossHurt();
    if (particles_) particles_->resetSystem();
    setHurtBossVisible(true);
    if (!boss_) return;
    stopActionByTag(kHurtTag);
    zv::Action* hurt = zv::Sequence::create(
        zv::DelayTime::create(0.2f), zv::CallFunc::create([this]() { setHurtBossVisible(false); }));
    hurt->setTag(kHurtTag);
    runAction(hurt);
    boss_->stopActionByTag(kPulseTag);
    zv::Action* pulse = zv::Sequence::create(zv::ScaleTo::create(0.1f, bossScale_ + 0.4f),
                                             zv::ScaleTo::create(0.1f, bossScale_));
    pulse->setTag(kPulseTag);
    boss_->runAction(pulse);
}

void GameBossLayerController::playBossActiveEffect() {
    stopBossActiveEffect();
    if (!boss_) return;
    zv::Action* bob = zv::RepeatForever::create(zv::Sequence::create(
        zv::MoveBy::create(0.1f, Vec2(0, 5)), zv::MoveBy::create(0.1f, Vec2(0, -10)),
        zv::MoveBy::create(0.1f, Vec2(0, 5))));
    bob->setTag(kBobTag);
    boss_->runAction(bob);
    const std::pair<zv::Node*, float> hands[2] = {{hand_, 1.0f}, {hand2_, -1.0f}};
    const int tags[2] = {kHandTag, kHand2Tag};
    for (int k = 0; k < 2; ++k) {
        zv::Node* hand = hands[k].first;
        const float side = hands[k].second;
        if (!hand) continue;
        zv::Action* wave = zv::RepeatForever::create(zv::Sequence::create(
            zv::RotateBy::create(0.2f, 10 * side), zv::RotateBy::create(0.2f, -50 * side),
            zv::RotateBy::create(0.2f, 40 * side), zv::DelayTime::create(1.0f)));
        wave->setTag(tags[k]);
        hand->runAction(wave);
    }
}

void GameBossLayerController::stopBossActiveEffect() {
    if (boss_) boss_->stopActionByTag(kBobTag);
    if (hand_) {
        hand_->stopActionByTag(kHandTag);
        hand_->setRotation(-20);
    }
    if (hand2_) {
        hand2_->stopActionByTag(kHand2Tag);
        hand2_->setRotation(20);
    }
}

void GameBossLayerController::playBossDeathEffect() {
    Audio::getInstance()->playBossBomb();
    playBombEffect();
}

void GameBossLayerController::playBombEffect() {
    if (!boss_ || !boss_->getParent()) return;
    zv::Animation* animation =
        zv::Animation::createWithStrip(kExplosion, kExplosionFrames, kExplosionFrameSeconds);
    zv::Sprite* blast =
        animation->getFrames().empty()
            ? zv::Sprite::create()
            : zv::Sprite::createWithSpriteFrame(animation->getFrames().front().spriteFrame.get());
    blast->setPosition(boss_->getPosition());
    blast->setName("boss_bomb");
    boss_->getParent()->addChild(blast, boss_->getLocalZOrder() + 1);
    blast->runAction(
        zv::Sequence::create(zv::Animate::create(animation), zv::RemoveSelf::create()));
    boss_->stopActionByTag(kPulseTag);
    boss_->runAction(zv::FadeOut::create(0.8f));
}

void GameBossLayerController::initBossBombParticleSystem() {
    if (!boss_) return;
    if (particles_) {
        particles_->removeFromParent();
        particles_ = nullptr;
    }
    particles_ = zv::ParticleSystem::create("bossBomb.plist");
    if (!particles_) {
        zv::log("boss: no burst for the hits (\"bossBomb.plist\")");
        return;
    }
    particles_->setTextureName("particle_star.png");
    const zv::Size size = boss_->getContentSize();
    particles_->setPosition(size.width / 2, size.height / 2);
    boss_->addChild(particles_, kParticleZ);
    particles_->stopSystem();
}
