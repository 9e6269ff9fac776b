/*
 * Builds the panel at the top of the game, with the level number, the target box and the running
 * score, and fills it from GAMEDATA. init() builds the planes in a fixed order, since the score
 * stands on the plate made by buildTargetPlane(), and ends in refresh(), which runs the four
 * updaters. On boss levels the target box shows the boss's remaining hit points, and the check
 * stands for its defeat. The LevelUpdate listener is held from onEnter() to onExit().
 */
#include "play/ScoreLayer.h"

#include <algorithm>
#include <string>

#include "platform/action/CompositeActions.h"
#include "platform/action/EaseActions.h"
#include "platform/action/IntervalActions.h"
#include "platform/base/Log.h"
#include "platform/scene/Director.h"
#include "play/GameBossLayerController.h"
#include "play/GameLayer.h"
#include "rules/LevelRules.h"
#include "state/DigitFonts.h"
#include "state/GAMEDATA.h"
#include "state/GameEvent.h"
#include "state/GameUtil.h"
#include "state/ReducedMotion.h"

using zv::Vec2;

namespace {

// The label and the plate are both children of the layer, so the higher value keeps the label
// drawn over the plate.
constexpr int kLevelZ = 10;
constexpr int kPlateZ = 0;

// The score pulse: up to 1.5, down to 0.8, then back to rest.
constexpr float kPulseHigh = 1.5f;
constexpr float kPulseLow = 0.8f;
// The check that says the level's target is reached: beside the target's caption.
constexpr float kReachedOffsetX = 86;
constexpr float kReachedScale = 1.0f;
// The caption of the target's box on ordinary levels and on boss levels.
const char* const kTargetCaption = "target_score.png";
const char* const kBossCaption = "target_boss.png";

}  // namespace

ScoreLayer* ScoreLayer::create() {
    return zv::initialised(new ScoreLayer());
}

// Matters for a layer destroyed without onExit(): the listener captures this and must not outlive
// it. After an ordinary exit listener_ is already empty and unregEvent() returns at once.
ScoreLayer::~ScoreLayer() {
    // A director already gone took the listener with it.
    if (zv::Director::peekInstance()) unregEvent();
}

bool ScoreLayer::init() {
    if (!zv::Layer::init()) return false;
    buildLevelPlane();
    buildTargetPlane();
    buildScorePlane();
    refresh();
    return true;
}

// Measures a throwaway sprite of the picture buildTargetPlane() uses and touches no member of the
// layer. A picture without a texture counts as 0.
float ScoreLayer::plateHeight() {
    zv::Sprite* plate = zv::Sprite::create("top_bg.png");
    return plate->getTexture() ? plate->getContentSize().height : 0;
}

void ScoreLayer::buildLevelPlane() {
    const zv::Size win = zv::Director::getInstance()->getWinSize();
    levelLabel_ = zv::Sprite::create("label_level.png");
    const zv::Size label = levelLabel_->getContentSize();
    levelLabel_->setAnchorPoint(Vec2(0, 0.5f));
    // With the anchor on the left edge, x is where the word starts: in a window 640 wide a label
    // of 100 runs from 270 to 370. The word alone is centred, and the number follows it.
    levelLabel_->setPosition(win.width / 2 - label.width / 2, win.height - 33);
    addChild(levelLabel_, kLevelZ);

    levelNumber_ = DigitFonts::number(DigitFonts::kLevel);
    levelNumber_->setAnchorPoint(Vec2(0, 0.5f));
    // Starts at the word's right end. The left anchor makes a longer number, such as 10 after 9,
    // grow to the right without moving its start.
    levelNumber_->setPosition(label.width, label.height / 2);
    levelLabel_->addChild(levelNumber_);
}

void ScoreLayer::buildTargetPlane() {
    const zv::Size win = zv::Director::getInstance()->getWinSize();
    topPlate_ = zv::Sprite::create("top_bg.png");
    const zv::Size plate = topPlate_->getContentSize();
    topPlate_->setPosition(win.width / 2, win.height - plate.height / 2);
    addChild(topPlate_, kPlateZ);

    targetCaption_ = zv::Sprite::create(kTargetCaption);
    targetCaption_->setScale(0.8f);
    // The position uses the unscaled width: a caption 100 wide is centred at 104, and at scale 0.8
    // it covers 64 to 144.
    targetCaption_->setPosition(targetCaption_->getContentSize().width / 2 + 54, plate.height - 30);
    topPlate_->addChild(targetCaption_);

    targetNumber_ = DigitFonts::number(DigitFonts::kScore);
    targetNumber_->setScale(0.7f);
    targetNumber_->setPosition(targetCaption_->getPositionX(), plate.height * 0.45f);
    topPlate_->addChild(targetNumber_);

    // Hidden until the running score reaches the level's target.
    reachedMark_ = zv::Sprite::create("target_reached.png");
    if (reachedMark_->getTexture()) {
        // In the caption's row, at the box's right: clear of the longest target number.
        reachedMark_->setPosition(targetCaption_->getPositionX() + kReachedOffsetX,
                                  targetCaption_->getPositionY());
        reachedMark_->setVisible(false);
        topPlate_->addChild(reachedMark_, 1);
    } else {
        // The sprite was not added to the plate, so the pointer must not be kept; null makes
        // updateReached() return at once.
        reachedMark_ = nullptr;
    }
}

void ScoreLayer::buildScorePlane() {
    const zv::Size plate = topPlate_->getContentSize();
    scoreNumber_ = DigitFonts::number(DigitFonts::kScore);
    scoreNumber_->setPosition(plate.width / 2 + 10, plate.height * 0.38f);
    topPlate_->addChild(scoreNumber_);
}

// The check is left out of the list of parts made visible, because updateReached() decides whether
// it shows.
void ScoreLayer::refresh() {
    for (zv::Node* part :
         {static_cast<zv::Node*>(levelLabel_), static_cast<zv::Node*>(levelNumber_),
          static_cast<zv::Node*>(topPlate_), static_cast<zv::Node*>(targetCaption_),
          static_cast<zv::Node*>(targetNumber_), static_cast<zv::Node*>(scoreNumber_)}) {
        part->setVisible(true);
    }
    updateLevel();
    updateBest();
    updateScore();
    updateReached();
}

// Leaves out updateScore(), so the running score does not pulse when only the goal has changed, as
// when the boss loses hit points.
void ScoreLayer::updateGoal() {
    updateBest();
    updateReached();
}

int ScoreLayer::bossHitPointsLeft() const {
    const GameBossLayerController* boss = gameLayer_ ? gameLayer_->getBossController() : nullptr;
    // Without a game layer or a boss controller the box shows the full count.
    if (!boss) return GameBossLayerController::kHitPoints;
    // Damage beyond kHitPoints would make the difference negative; the box then shows 0.
    return std::max(0, GameBossLayerController::kHitPoints - boss->getDamage());
}

bool ScoreLayer::bossDefeated() const {
    const GameBossLayerController* boss = gameLayer_ ? gameLayer_->getBossController() : nullptr;
    // No controller counts as not defeated, so the check cannot appear before there is a boss to
    // beat.
    return boss && boss->bossIsDeath();
}

void ScoreLayer::updateReached() {
    if (!reachedMark_) return;
    bool reached;
    if (GameUtil::bossCome()) {
        reached = bossDefeated();
    } else {
        GAMEDATA* game = GAMEDATA::getInstance();
        // getCurLevel() counts from 0 and levelTarget() from 1: a current level of 4 asks for the
        // target of level 5. A score equal to the target already counts as reached.
        const int target = LevelRules::levelTarget(game->getCurLevel() + 1);
        reached = game->getCurScore() >= target;
    }
    if (!reached) {
        // Stops a pop still running before hiding the check, and clears reachedShown_ so that the
        // next target reached pops again.
        reachedMark_->stopAllActions();
        reachedMark_->setVisible(false);
        reachedShown_ = false;
        return;
    }
    // Later updates with the target still reached end here; without this the pop and the swell
    // would start again each time.
    if (reachedShown_) return;
    // The moment the running score passes the target: a check pops up beside the target and
    // stays for the rest of the level, and the target swells once.
    reachedShown_ = true;
    reachedMark_->setVisible(true);
    if (ReducedMotion::isOn()) {
        reachedMark_->setScale(kReachedScale);
        return;
    }
    // Grows from nothing; the back-out easing carries it slightly past full size before it
    // settles.
    reachedMark_->setScale(0);
    reachedMark_->runAction(zv::EaseBackOut(zv::ScaleTo::create(0.3f, kReachedScale)));
    // Read before the swell starts, to give it a size to return to: from the 0.7 set in
    // buildTargetPlane() the number goes to 0.945 and back.
    const float base = targetNumber_->getScale();
    targetNumber_->runAction(
        zv::Sequence::create(zv::EaseSineOut(zv::ScaleTo::create(0.15f, base * 1.35f)),
                             zv::EaseSineIn(zv::ScaleTo::create(0.25f, base))));
}

void ScoreLayer::updateLevel() {
    levelNumber_->setString(std::to_string(GAMEDATA::getInstance()->getCurLevel() + 1));
}

void ScoreLayer::updateBest() {
    const bool boss = GameUtil::bossCome();
    const char* caption = boss ? kBossCaption : kTargetCaption;
    if (targetCaption_->getImageName() != caption) {
        targetCaption_->setSpriteFrame(caption);
        // The picture's name is read again after the change, since an unchanged name is how a
        // missing picture is noticed.
        if (targetCaption_->getImageName() != caption)
            zv::logf("score panel: no picture \"%s\"; the target's caption stays", caption);
    }
    if (boss) {
        targetNumber_->setString(std::to_string(bossHitPointsLeft()));
        return;
    }
    const int levelNumber = GAMEDATA::getInstance()->getCurLevel() + 1;
    const int target = LevelRules::levelTarget(levelNumber);
    targetNumber_->setString(std::to_string(target));
}

void ScoreLayer::updateScore() {
    scoreNumber_->setString(std::to_string(GAMEDATA::getInstance()->getCurScore()));
    // refresh() comes through here too, so the number also pulses when the panel is first built.
    GameUtil::shake(scoreNumber_, kPulseHigh, kPulseLow);
}

void ScoreLayer::targetBlink() {
    // Stops an earlier blink by its tag alone, so a swell running on the same number goes on. Four
    // rounds of 0.3 s out and 0.3 s in take 2.4 s and end at full opacity.
    targetNumber_->stopAllActionsByTag(kBlinkTag);
    zv::Action* blink = zv::Repeat::create(
        zv::Sequence::create(zv::FadeTo::create(0.3f, 0), zv::FadeTo::create(0.3f, 255)), 4);
    blink->setTag(kBlinkTag);
    targetNumber_->runAction(blink);
}

void ScoreLayer::regEvent() {
    // Holds to one registration; a second one would handle the same event twice and lose the first
    // listener's handle.
    if (listener_) return;
    listener_ = GameEvent::regEvent(LevelUpdate, [this](zv::EventCustom* e) { onLevelUpdate(e); });
}

void ScoreLayer::unregEvent() {
    if (!listener_) return;
    // Unregistered first, while listener_ still holds the object that the call needs.
    GameEvent::unregEvent(listener_.get());
    listener_.reset();
}

void ScoreLayer::onEnter() {
    zv::Layer::onEnter();
    regEvent();
}

void ScoreLayer::onExit() {
    // Undoes onEnter() in reverse order: the listener goes before the base class takes the layer
    // off stage.
    unregEvent();
    zv::Layer::onExit();
}
