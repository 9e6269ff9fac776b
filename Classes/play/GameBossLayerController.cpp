#include "play/GameBossLayerController.h"

#include <algorithm>
#include <climits>
#include <string>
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
#include "play/ScoreLayer.h"
#include "state/Audio.h"
#include "state/GAMEDATA.h"
#include "state/GameUtil.h"
#include "state/ReducedMotion.h"

using zv::Vec2;

namespace {

const char* const kLayoutFile = "Boss.csb";
const char* const kExplosion = "ani_bossbomb.png";
const char* const kBanner = "boss_defeated.png";
constexpr int kExplosionFrames = 5;
constexpr float kExplosionFrameSeconds = 0.2f;
// Action tags of the hit's pulse and of the hurt overlays' end.
constexpr int kPulseTag = 303;
constexpr int kHurtTag = 304;
// Air between the figure, the board, the score panel and the screen's edges.
constexpr float kGap = 8;
// The figure's scale on a phone, the largest of any screen class.
constexpr float kPhoneScale = 1.6f;
// The idle bob's reach up and down.
constexpr float kBob = 5;
// The entrance's slide and the landing's squash.
constexpr float kSlideSeconds = 0.6f;
constexpr float kSquashSeconds = 0.1f, kSettleSeconds = 0.15f;
// The cloud's fade in (and under reduced motion the figure's).
constexpr float kFadeInSeconds = 0.3f;
// The defeat: the cloud rises away, the banner pops up, stays, and fades.
constexpr float kCloudLeaveSeconds = 0.4f, kCloudRise = 40;
constexpr float kBannerInSeconds = 0.25f, kBannerHoldSeconds = 1.0f, kBannerOutSeconds = 0.3f;
// The banner's pop overshoots its size by about this much; it is fitted with the overshoot.
constexpr float kBannerOvershoot = 1.1f;

zv::Size winSize() {
    return zv::Director::getInstance()->getWinSize();
}

// A missing part is logged and comes back as null, and a null parent gives null too, so lookups
// can be chained without checks in between.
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

zv::Rect unite(const zv::Rect& a, const zv::Rect& b) {
    const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
    const float x1 = std::max(a.getMaxX(), b.getMaxX()), y1 = std::max(a.getMaxY(), b.getMaxY());
    return zv::Rect(x0, y0, x1 - x0, y1 - y0);
}

// The box of `node`'s shown pictures under `toRoot` (the transform from node to the root).
void uniteParts(const zv::Node* node, const zv::AffineTransform& toRoot, bool* any, zv::Rect* box) {
    if (!node->isVisible()) return;
    const zv::Size size = node->getContentSize();
    if (size.width > 0 && size.height > 0) {
        const zv::Vec2 corners[4] = {toRoot.apply({0, 0}), toRoot.apply({size.width, 0}),
                                     toRoot.apply({0, size.height}),
                                     toRoot.apply({size.width, size.height})};
        float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
        for (const zv::Vec2& c : corners) {
            x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
            y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
        }
        const zv::Rect r(x0, y0, x1 - x0, y1 - y0);
        *box = *any ? unite(*box, r) : r;
        *any = true;
    }
    for (const zv::Node* child : node->getChildren())
        uniteParts(child, toRoot * child->getNodeToParentTransform(), any, box);
}

}  // namespace

const char* GameBossLayerController::figureForLevel(int levelNumber) {
    // The first boss level meets the first figure, the second the other, and so on.
    return (levelNumber / 5) % 2 == 1 ? "boss" : "boss2";
}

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
        classScale_ = kPhoneScale;
    } else if (GameUtil::isPad()) {
        setAnchorPoint(Vec2(0.5f, 0.5f));
        classScale_ = 1.0f;
    } else {
        setAnchorPoint(Vec2(0.5f, 0.41f));
        classScale_ = 1.35f;
    }
    bossScale_ = classScale_;
    initalBoss();

    cloud_ = part<zv::Node>(layout_, "bg_cloud");
    bloodPlate_ = part<zv::Sprite>(cloud_, "bg_blood");
    if (bloodPlate_) {
        bloodPlate_->setSpriteFrame("blood_bar.png");
        bloodBar_ = part<zv::Sprite>(bloodPlate_, "blood_bar");
    }
    if (bloodBar_) bloodBar_->setSpriteFrame("blood.png");
    banner_ = zv::Sprite::create(kBanner);
    if (banner_->getTexture()) {
        banner_->setName("boss_defeated");
        banner_->setVisible(false);
        layout_->addChild(banner_, 5);
    } else {
        zv::logf("boss: no \"%s\"; the boss falls without its banner", kBanner);
        banner_ = nullptr;
    }
    placeInRoom();
    initBossBombParticleSystem();
    return true;
}

zv::Rect GameBossLayerController::figureExtent() const {
    zv::Rect box;
    bool any = false;
    if (boss_) {
        for (const zv::Node* child : boss_->getChildren()) {
            // The burst emitter is no part of the figure.
            if (child == particles_) continue;
            uniteParts(child, child->getNodeToParentTransform(), &any, &box);
        }
    }
    return any ? box : zv::Rect(-50, -50, 100, 100);
}

void GameBossLayerController::placeInRoom() {
    // The layer shown sits at half the window height, so its anchor lifts the layout by this;
    // its x is the screen's.
    const zv::Size win = winSize();
    const float lift = win.height * (0.5f - getAnchorPoint().y);
    const Vec2 origin = StarMatrix::boardOrigin();
    const float boardWidth = 10 * Star::getStarWith();
    const float boardTop = origin.y + 10 * Star::getStarHeight();
    const float boardLeft = origin.x, boardRight = origin.x + boardWidth;
    const float roomTop = win.height - ScoreLayer::plateHeight();
    const zv::Rect screen = zv::Director::getInstance()->getVisibleRect();

    // The figure's parts at rest, the hands as the idle loop leaves them.
    if (hand_) hand_->setRotation(-20);
    if (hand2_) hand2_->setRotation(20);
    const zv::Rect figure = figureExtent();
    // Above the board: the room's height, less the air and the bob's reach.
    const float roomHeight = roomTop - boardTop;
    const float above = std::min(
        classScale_, std::max(0.1f, (roomHeight - 2 * kGap - 2 * kBob) / figure.size.height));
    // Beside it, on a screen with room at the board's sides: as large as on a phone.
    const float sideWidth = boardLeft - screen.getMinX() - 3 * kGap;
    const float beside =
        std::min(std::max(classScale_, kPhoneScale), std::max(0.0f, sideWidth / figure.size.width));
    const bool sideways = beside > above * 1.2f;
    bossScale_ = sideways ? beside : above;
    if (boss_) boss_->setScale(bossScale_);

    float figureRight;
    if (sideways) {
        // Its top level with the board's, just left of it.
        restX_ = boardLeft - 2 * kGap - figure.getMaxX() * bossScale_;
        restY_ = boardTop - kBob - figure.getMaxY() * bossScale_;
        figureRight = boardLeft;
    } else {
        // Standing on the board, at its left end.
        restX_ = boardLeft + kGap - figure.getMinX() * bossScale_;
        restY_ = boardTop + kGap + kBob - figure.getMinY() * bossScale_;
        figureRight = restX_ + figure.getMaxX() * bossScale_;
    }
    const float figureMiddleY = restY_ + figure.getMidY() * bossScale_;
    restY_ -= lift;

    // The cloud with the blood bar: right of the figure standing above the board, level with
    // its middle; centred above the board when the figure stands beside it.
    if (cloud_) {
        const zv::Size cloud = cloud_->getContentSize();
        const float left = sideways ? boardLeft : figureRight + kGap;
        const float width = boardRight - left;
        cloudScale_ = 0.8f;
        if (cloud.width > 0 && cloud.height > 0) {
            cloudScale_ = std::min({cloudScale_, (roomHeight - 2 * kGap) / cloud.height,
                                    (width - 2 * kGap) / cloud.width});
            cloudScale_ = std::max(0.1f, cloudScale_);
        }
        const float half = cloud.height * cloudScale_ / 2;
        const float y = sideways
                            ? boardTop + roomHeight / 2
                            : std::clamp(figureMiddleY, boardTop + kGap + half,
                                         std::max(boardTop + kGap + half, roomTop - kGap - half));
        cloudX_ = left + width / 2;
        cloudY_ = y - lift;
        // It rises as it leaves, as far as the room above it lets it.
        cloudRise_ = std::clamp(roomTop - kGap - (y + half), 0.0f, kCloudRise);
        resetCloud(cloud_->isVisible());
    }
    // The banner of the defeat: across the room above the board, at most as wide as the board;
    // where the figure stands beside the board, in its place there, which is larger.
    if (banner_) {
        const zv::Size size = banner_->getContentSize();
        const float width = sideways ? sideWidth : boardWidth;
        const float height = sideways ? roomTop - origin.y : roomHeight - 2 * kGap;
        bannerScale_ = std::min({1.0f, height / (size.height * kBannerOvershoot),
                                 width / (size.width * kBannerOvershoot)});
        bannerScale_ = std::max(0.1f, bannerScale_);
        if (sideways)
            banner_->setPosition(boardLeft - 2 * kGap - sideWidth / 2, figureMiddleY - lift);
        else
            banner_->setPosition(screenMiddleX(), boardTop + roomHeight / 2 - lift);
        banner_->setScale(bannerScale_);
    }
}

void GameBossLayerController::resetCloud(bool visible) {
    if (!cloud_) return;
    cloud_->stopAllActions();
    cloud_->setPosition(cloudX_, cloudY_);
    cloud_->setScale(cloudScale_);
    cloud_->setOpacity(255);
    cloud_->setVisible(visible);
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

void GameBossLayerController::prepareFight() {
    damage_ = 0;
    death_ = false;
}

void GameBossLayerController::onGameStart(int damage) {
    if (!entered_) return;
    damage_ = 0;
    death_ = false;
    entered_ = true;
    reset();
    initBossBombParticleSystem();
    if (banner_) {
        banner_->stopActionByTag(kBannerTag);
        banner_->setVisible(false);
    }
    if (damage > 0) updateBloodBar(damage);
    if (entranceHeld_) {
        entranceWaiting_ = true;
        show(boss_, false);
        show(bloodPlate_, false);
        resetCloud(false);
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
    resetCloud(true);
    if (!cloud_) return;
    // The cloud fades in where it stands as the figure arrives.
    cloud_->setOpacity(0);
    const float wait = ReducedMotion::isOn() ? 0 : kSlideSeconds - kFadeInSeconds / 2;
    cloud_->runAction(
        zv::Sequence::create(zv::DelayTime::create(wait), zv::FadeIn::create(kFadeInSeconds)));
}

bool GameBossLayerController::isEntering() const {
    return boss_ && boss_->getActionByTag(kEntranceTag) != nullptr;
}

void GameBossLayerController::onAttrackBoss(int value) {
    // A dead boss or one off the screen takes no hit, not even its look.
    if (!entered_ || death_) return;
    playAttrackEffect();
    // Comes after the hit's look, so that a killing hit can still cancel the pulse just started,
    // in playBombEffect().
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
    if (LevelRules::bossDefeated(damage_)) onGameOver();
}

float GameBossLayerController::getBloodShare() const {
    return LevelRules::bossHealthShare(damage_);
}

void GameBossLayerController::onGameOver() {
    stopBossActiveEffect();
    if (boss_) boss_->stopActionByTag(kEntranceTag);
    playBossDeathEffect();
    death_ = true;
    playDefeatMoment();
}

void GameBossLayerController::playDefeatMoment() {
    const bool still = ReducedMotion::isOn();
    // The emptied bar leaves with its cloud, which is not left standing.
    if (cloud_) {
        cloud_->stopAllActions();
        if (still) {
            cloud_->setVisible(false);
            show(bloodPlate_, false);
        } else {
            cloud_->runAction(zv::Sequence::create(
                zv::Spawn::create(
                    zv::EaseSineIn(zv::MoveBy::create(kCloudLeaveSeconds, Vec2(0, cloudRise_))),
                    zv::ScaleTo::create(kCloudLeaveSeconds, cloudScale_ * 0.7f),
                    zv::FadeOut::create(kCloudLeaveSeconds)),
                zv::Hide::create(), zv::CallFunc::create([this]() { show(bloodPlate_, false); })));
        }
    } else {
        show(bloodPlate_, false);
    }
    if (!banner_) return;
    banner_->stopActionByTag(kBannerTag);
    banner_->setVisible(true);
    banner_->setOpacity(255);
    banner_->setScale(bannerScale_);
    zv::FiniteTimeAction* in;
    if (still) {
        in = zv::DelayTime::create(kBannerInSeconds);
    } else {
        banner_->setScale(bannerScale_ * 0.5f);
        banner_->setOpacity(0);
        in = zv::Spawn::create(zv::EaseBackOut(zv::ScaleTo::create(kBannerInSeconds, bannerScale_)),
                               zv::FadeIn::create(kBannerInSeconds * 0.6f));
    }
    zv::Action* moment =
        zv::Sequence::create(in, zv::DelayTime::create(kBannerHoldSeconds),
                             zv::FadeOut::create(kBannerOutSeconds), zv::Hide::create());
    moment->setTag(kBannerTag);
    banner_->runAction(moment);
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
    placeInRoom();
    // Off the screen's left edge, at the height it rests at: it slides in from there.
    const float offLeft = zv::Director::getInstance()->getVisibleRect().getMinX() - kGap -
                          figureExtent().getMaxX() * bossScale_;
    boss_->setPosition(offLeft, restY_);
    boss_->setOpacity(255);
    setHurtBossVisible(false);
}

void GameBossLayerController::initalBoss() {
    // The figure follows the level. The random draw that once picked it is still taken, so that
    // the draws after it (the kinds of the power stars the level makes) and with them every
    // recorded game come out as they did.
    GameUtil::getRandomBoolean();
    const char* name = figureForLevel(GAMEDATA::getInstance()->getNextLevel());
    const bool first = std::string(name) == "boss";
    zv::Node* picked = zv::findByName(layout_, name);
    zv::Node* other = zv::findByName(layout_, first ? "boss2" : "boss");
    show(other, false);
    if (!picked) {
        zv::logf("boss: \"%s\" has no %s", kLayoutFile, name);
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
    boss_->stopActionByTag(kEntranceTag);
    const Vec2 rest(restX_, restY_);
    auto idle = zv::CallFunc::create([this, callback = std::move(callback)]() {
        boss_->setScale(bossScale_);
        playBossActiveEffect();
        if (callback) callback();
    });
    zv::Action* entrance;
    if (ReducedMotion::isOn()) {
        // It fades in where it rests.
        boss_->setPosition(rest);
        boss_->setOpacity(0);
        entrance = zv::Sequence::create(zv::FadeIn::create(kFadeInSeconds), idle);
    } else {
        // It slides in from the screen's edge at its own height, above or beside the board and
        // never over it, lands with a squash and settles.
        entrance = zv::Sequence::create(
            zv::EaseSineOut(zv::MoveTo::create(kSlideSeconds, rest)),
            zv::ScaleTo::create(kSquashSeconds, bossScale_ * 1.15f, bossScale_ * 0.85f),
            zv::EaseSineOut(zv::ScaleTo::create(kSettleSeconds, bossScale_)), idle);
    }
    entrance->setTag(kEntranceTag);
    boss_->runAction(entrance);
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
    // A squash, wider and lower, that keeps the figure in its room; none with reduced motion,
    // nor while it is still coming on (the entrance's landing has its own).
    if (ReducedMotion::isOn() || isEntering()) return;
    boss_->stopActionByTag(kPulseTag);
    zv::Action* pulse =
        zv::Sequence::create(zv::ScaleTo::create(0.1f, bossScale_ * 1.12f, bossScale_ * 0.9f),
                             zv::ScaleTo::create(0.1f, bossScale_));
    pulse->setTag(kPulseTag);
    boss_->runAction(pulse);
}

void GameBossLayerController::playBossActiveEffect() {
    stopBossActiveEffect();
    // With reduced motion the boss stands still.
    if (!boss_ || ReducedMotion::isOn()) return;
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
        // A wave may be stopped halfway through a turn, so the hand is put back to a fixed angle,
        // mirrored for the other hand.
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
    boss_->stopActionByTag(kPulseTag);
    boss_->runAction(zv::FadeOut::create(0.8f));
    // With reduced motion the figure only fades.
    if (ReducedMotion::isOn()) return;
    zv::Animation* animation =
        zv::Animation::createWithStrip(kExplosion, kExplosionFrames, kExplosionFrameSeconds);
    zv::Sprite* blast =
        animation->getFrames().empty()
            ? zv::Sprite::create()
            : zv::Sprite::createWithSpriteFrame(animation->getFrames().front().spriteFrame.get());
    // Over the figure and as large as it, so that it stays in the figure's room.
    const zv::Rect figure = figureExtent();
    blast->setPosition(boss_->getPosition() +
                       Vec2(figure.getMidX(), figure.getMidY()) * bossScale_);
    const zv::Size size = blast->getContentSize();
    if (size.width > 0 && size.height > 0)
        blast->setScale(std::min(figure.size.width * bossScale_ / size.width,
                                 figure.size.height * bossScale_ / size.height));
    blast->setName("boss_bomb");
    boss_->getParent()->addChild(blast, boss_->getLocalZOrder() + 1);
    blast->runAction(
        zv::Sequence::create(zv::Animate::create(animation), zv::RemoveSelf::create()));
}

void GameBossLayerController::initBossBombParticleSystem() {
    if (!boss_) return;
    // The old burst is removed first, so at most one exists. If the new one cannot be built,
    // particles_ stays null and hits go without it.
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
    // Keeps the burst idle until playAttrackEffect() restarts it with resetSystem().
    particles_->stopSystem();
}
