#include "play/OverMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "data/UserData.h"
#include "host/DomobAdvertisement.h"
#include "platform/action/Animate.h"
#include "platform/action/CompositeActions.h"
#include "platform/action/EaseActions.h"
#include "platform/action/InstantActions.h"
#include "platform/action/IntervalActions.h"
#include "platform/base/Log.h"
#include "platform/base/SafeNumber.h"
#include "platform/scene/Animation.h"
#include "platform/scene/Director.h"
#include "platform/scene/MenuItemImage.h"
#include "platform/scene/SpriteFrame.h"
#include "platform/scene/TextureCache.h"
#include "rules/LevelRules.h"
#include "state/Audio.h"
#include "state/DigitFonts.h"
#include "state/GAMEDATA.h"
#include "state/GameEvent.h"
#include "state/GameUtil.h"
#include "state/ReducedMotion.h"

using zv::Vec2;

namespace {

// Full sizes of the two numbers; fitWidth() goes below them when a number is too long for its
// slot.
constexpr float kScoreScale = 1.2f, kBestScale = 0.8f;
// The panel's slots keep this far inside its edges (in the panel's own units).
constexpr float kSlotMargin = 26;

const char* const kFireworkPictures[4] = {"ani_chense1.png", "ani_chense2.png", "ani_chense3.png",
                                          "ani_chense_fire.png"};
// Index of the trail strip in fireworks_, after the three bursts at 0 to 2.
constexpr int kTrail = 3;

constexpr int kBackgroundZ = -10;
// The farthest the screen swings from its place while it shakes, with a unit to spare.
constexpr float kShakeReach = 31;
constexpr int kShakeTag = 102;
constexpr int kFireworkZ = -2;
constexpr int kPanelZ = -1;
constexpr int kScoreZ = 11;

// The beaten share starts large and lands at its size in percentEffect().
constexpr float kBeatenStartScale = 5.0f;
constexpr float kFrameDelay = 0.1f;

// The two buttons side by side.
constexpr float kButtonGap = 36;
// The "new best" stamp: over the panel's top right corner, tilted, above the score.
constexpr int kStampZ = 5;
constexpr float kStampTilt = 12;
constexpr float kStampInsetX = 80, kStampRise = 8;
// It pops in once the screen has grown to its size, then gives two beats.
constexpr float kStampDelay = 0.35f, kStampPop = 0.4f, kStampBeat = 0.14f, kStampBeatScale = 1.12f;

}  // namespace

OverMenu* OverMenu::create() {
    return zv::initialised(new OverMenu());
}

// Takes back the link that GameScene::init() stored with setOverLayer(), so GAMEDATA does not keep
// pointing at a destroyed screen.
OverMenu::~OverMenu() {
    GAMEDATA::getInstance()->withdraw(static_cast<OverLayerLink*>(this));
}

bool OverMenu::init() {
    // The screen covers the whole game: while it is shown, the game's buttons beneath it (the
    // pause button, the tool bar) are out of sight and must not take touches. Only its own home
    // button, drawn above it, hears them first.
    if (!zv::ModalPanel::init()) return false;
    setParking(Parking::Right);
    const zv::Size win = zv::Director::getInstance()->getWinSize();
    const bool pad = GameUtil::isPad();

    // The screen shakes (GameUtil::shake2) as the share lands; its backdrop reaches past the top
    // and bottom edges by the shake's farthest swing, so the game under it never shows.
    zv::Sprite* backdrop = addBackdrop("bg_overscene.png", this, kShakeReach, kBackgroundZ);
    const float backdropHeight = backdrop->getContentSize().height;
    if (backdropHeight > 0) backdrop->setScaleY((win.height + 2 * kShakeReach) / backdropHeight);

    title_ = zv::Sprite::create("gameover_logo.png");
    title_->setPosition(win.width / 2, win.height * 0.8f + (pad ? 90 : 110));
    title_->setScale(1.2f);
    addChild(title_);

    panel_ = zv::Sprite::create("over_panel.png");
    panel_->setAnchorPoint(Vec2(0.5f, 0.5f));
    panel_->setPosition(win.width / 2, title_->getPositionY() - 280);
    panel_->setScale(1.3f, 1.1f);
    addChild(panel_, kPanelZ);
    const zv::Size panel = panel_->getContentSize();

    scoreLabel_ = DigitFonts::number(DigitFonts::kScore);
    scoreLabel_->setAnchorPoint(Vec2(0.5f, 0.5f));
    scoreLabel_->setPosition(panel.width / 2, panel.height - 50);
    scoreLabel_->setScale(kScoreScale);
    panel_->addChild(scoreLabel_, kScoreZ);
    const Vec2 score = scoreLabel_->getPosition();

    bestCaption_ = zv::Sprite::create("best_score.png");
    bestCaption_->setAnchorPoint(Vec2(0, 0.5f));
    bestCaption_->setPosition(score.x - 160, score.y - 45);
    panel_->addChild(bestCaption_);
    bestNumber_ = DigitFonts::number(DigitFonts::kScore);
    bestNumber_->setScale(kBestScale);
    bestNumber_->setAnchorPoint(Vec2(0, 0.5f));
    bestNumber_->setPosition(
        bestCaption_->getPositionX() + bestCaption_->getContentSize().width + 10,
        bestCaption_->getPositionY());
    panel_->addChild(bestNumber_);

    beatenCaption_ = zv::Sprite::create("label_morethan.png");
    beatenCaption_->setPosition(score.x, score.y - scoreLabel_->getContentSize().height - 60);
    panel_->addChild(beatenCaption_);
    percentNumber_ = DigitFonts::number(DigitFonts::kPercent);
    percentNumber_->setAnchorPoint(Vec2(1, 0.5f));
    percentNumber_->setPosition(beatenCaption_->getPositionX() + 40,
                                beatenCaption_->getPositionY());
    panel_->addChild(percentNumber_);
    percentSign_ = zv::Sprite::create("percent.png");
    percentSign_->setAnchorPoint(Vec2(0, 0.5f));
    percentSign_->setPosition(percentNumber_->getPosition());
    panel_->addChild(percentSign_);
    for (zv::Node* part :
         {static_cast<zv::Node*>(beatenCaption_), static_cast<zv::Node*>(percentNumber_),
          static_cast<zv::Node*>(percentSign_)}) {
        part->setScale(kBeatenStartScale);
        part->setVisible(false);
    }

    reward_ = zv::Sprite::create("over_reward.png");
    const zv::Size reward = reward_->getContentSize();
    zv::Sprite* gold = zv::Sprite::create("gold_small.png");
    gold->setPosition(reward.width * 3, reward.height / 2);
    reward_->addChild(gold);
    rewardNumber_ = DigitFonts::number(DigitFonts::kOverReward);
    rewardNumber_->setScale(0.8f);
    rewardNumber_->setAnchorPoint(Vec2(0, 0.5f));
    rewardNumber_->setPosition(reward.width * 1.18f, reward.height / 2);
    reward_->addChild(rewardNumber_);
    reward_->setPosition(score.x - 80, beatenCaption_->getPositionY() - 70);
    panel_->addChild(reward_);

    auto* home = zv::MenuItemImage::create("menu_home.png", "menu_home.png",
                                           [this](zv::Ref* sender) { onHome(sender); });
    auto* again = zv::MenuItemImage::create("menu_playagain.png", "menu_playagain.png",
                                            [this](zv::Ref* sender) { onPlayAgain(sender); });
    playAgain_ = again;
    homeMenu_ = zv::Menu::create(home, again);
    homeMenu_->alignItemsHorizontallyWithPadding(kButtonGap);
    homeMenu_->setPosition(win.width / 2, win.height / 2 - (pad ? 170 : 120));
    addChild(homeMenu_);
    centreVertically();

    newBestStamp_ = zv::Sprite::create("over_newbest.png");
    newBestStamp_->setRotation(kStampTilt);
    newBestStamp_->setVisible(false);
    addChild(newBestStamp_, kStampZ);
    placeNewBestStamp();

    updateLabel();
    for (int k = 0; k < 4; ++k) {
        fireworks_[k] = zv::TextureCache::getInstance().addImage(kFireworkPictures[k]);
    }
    return true;
}

// A level value of 4 pays (4 + 1) * 100 = 500, and a score of 0 pays nothing whatever the level.
// The sum is made in 64 bits so that a huge level cannot overflow before the clamp. Both the label
// and the payout in enter() use this, which keeps them equal.
int OverMenu::rewardGold(int score, int curLevel) {
    if (score == 0) return 0;
    return zv::SafeNumber::clamp((static_cast<int64_t>(curLevel) + 1) * 100, 0,
                                 GAMEDATA::kMaxCount);
}

void OverMenu::updateLabel() {
    GAMEDATA* game = GAMEDATA::getInstance();
    const int score = game->getCurScore();
    scoreLabel_->setString(std::to_string(score));
    percentNumber_->setString(std::to_string(LevelRules::beatenPercent(score)));
    percentSign_->setPosition(percentNumber_->getPosition());
    // A game restarted in this scene can end at 0 after the screen was filled with a score:
    // the label then says 0 again, the gold that is actually granted.
    rewardNumber_->setString(std::to_string(rewardGold(score, game->getCurLevel())));
    bestNumber_->setString(std::to_string(game->getHistoryScore()));
    // Long numbers shrink to stay inside their slots of the panel: the score within its
    // margins, the best score before the panel's right edge.
    const float width = panel_->getContentSize().width;
    fitWidth(scoreLabel_, kScoreScale, width - 2 * kSlotMargin);
    fitWidth(bestNumber_, kBestScale, width - kSlotMargin - bestNumber_->getPositionX());
}

// On a screen 1000 high with the title's top at 900 and the lowest button edge at 300, drop is
// (100 - 300) / 2 = -100; afterwards 200 is free above and below. A drop of 0 or more would move
// the group up or not at all, so it stays.
void OverMenu::centreVertically() {
    // Placed from the top, the title, panel and button leave the lower part of a tall screen
    // bare; they move down together until the room above them equals the room below.
    const float height = zv::Director::getInstance()->getWinSize().height;
    const float top = title_->getBoundingBox().getMaxY();
    float bottom = homeMenu_->getPositionY();
    // The items' boxes are in the menu's coordinates, so the menu's own height is added before
    // comparing.
    for (const zv::Node* item : homeMenu_->getChildren())
        bottom = std::min(bottom, homeMenu_->getPositionY() + item->getBoundingBox().getMinY());
    const float drop = ((height - top) - bottom) / 2;
    if (drop >= 0) return;
    for (zv::Node* n : {static_cast<zv::Node*>(title_), static_cast<zv::Node*>(panel_),
                        static_cast<zv::Node*>(homeMenu_)})
        n->setPositionY(n->getPositionY() + drop);
}

void OverMenu::placeNewBestStamp() {
    // Inside the screen's width however wide the stamp: a narrow screen pulls it in.
    const zv::Rect box = panel_->getBoundingBox();
    const float width = zv::Director::getInstance()->getWinSize().width;
    const float half = newBestStamp_->getContentSize().width / 2;
    const float x = std::min(box.getMaxX() - kStampInsetX, width - half);
    newBestStamp_->setPosition(x, box.getMaxY() + kStampRise);
}

// Works from the unscaled width, so a short number after a long one gets its full scale back. With
// scale 1.2 and room 548, a width of 500 would need 600 and is scaled to 548 / 500 = 1.096; a
// width of 400 needs 480 and keeps 1.2. An empty label has no width to divide by and keeps its
// scale.
void OverMenu::fitWidth(zv::Node* label, float scale, float room) {
    const float w = label->getContentSize().width;
    label->setScale(w * scale > room && w > 0 ? room / w : scale);
}

void OverMenu::enter() {
    Audio* audio = Audio::getInstance();
    GAMEDATA* game = GAMEDATA::getInstance();
    {
        // The record flags and the reward are one change: a kill midway leaves all or none.
        UserData::Batch batch;
        // The board raised the flag when a clear beat the best score; it is cleared below.
        newBest_ = UserData::IsNewRecord() && game->getCurScore() > 0;
        if (UserData::IsFirstInOver()) {
            audio->playFirstRecord();
            UserData::setFirstOver(false);
        } else if (UserData::IsNewRecord()) {
            audio->playNewRecord();
        }
        UserData::setNewRecord(false);

        for (zv::Node* part :
             {static_cast<zv::Node*>(beatenCaption_), static_cast<zv::Node*>(percentNumber_),
              static_cast<zv::Node*>(percentSign_)}) {
            part->setVisible(true);
        }
        updateLabel();
        const int gold = rewardGold(game->getCurScore(), game->getCurLevel());
        if (gold != 0) game->addGold(gold);
        if (!batch.commit()) zv::log("game over: the reward could not be stored");
    }
    moveOnScreen();
    shown_ = true;
    if (newBest_) celebrateNewBest();
    playLowFireworkAction();
    playHighFireworkAction();
}

void OverMenu::exit() {
    Audio* audio = Audio::getInstance();
    for (int n = 1; n <= 3; ++n) audio->stopFireWork1(n);
    stopAllActionsByTag(kLowFireworkTag);
    stopAllActionsByTag(kHighFireworkTag);
    // Before it goes: its way out is an action of its own that must run to its end.
    resetForNextGame();
    moveOffScreen();
    shown_ = false;
}

void OverMenu::resetForNextGame() {
    // A shake cut short would leave the screen off its place, and the share's landing would
    // still ask for an interstitial over the next game.
    if (getActionByTag(kShakeTag)) {
        stopAllActionsByTag(kShakeTag);
        setPositionY(0);
    }
    for (zv::Node* part :
         {static_cast<zv::Node*>(beatenCaption_), static_cast<zv::Node*>(percentNumber_),
          static_cast<zv::Node*>(percentSign_)}) {
        part->stopAllActions();
        part->setScale(kBeatenStartScale);
        part->setVisible(false);
    }
    newBestStamp_->stopAllActions();
    newBestStamp_->setVisible(false);
    newBest_ = false;
}

void OverMenu::celebrateNewBest() {
    newBestStamp_->stopAllActions();
    newBestStamp_->setVisible(true);
    newBestStamp_->setScale(1);
    if (ReducedMotion::isOn()) return;
    // The stamp lands on the panel after the screen has grown in, and beats twice.
    newBestStamp_->setScale(0);
    newBestStamp_->runAction(zv::Sequence::create(
        zv::DelayTime::create(kStampDelay), EaseBackOut(zv::ScaleTo::create(kStampPop, 1)),
        zv::ScaleTo::create(kStampBeat, kStampBeatScale), zv::ScaleTo::create(kStampBeat, 1),
        zv::ScaleTo::create(kStampBeat, kStampBeatScale), zv::ScaleTo::create(kStampBeat, 1)));
}

void OverMenu::percentEffect() {
    percentSign_->runAction(zv::ScaleTo::create(0.5f, 1.0f));
    percentNumber_->runAction(zv::ScaleTo::create(0.5f, 1.0f));
    beatenCaption_->runAction(
        zv::Sequence::create(zv::ScaleTo::create(0.5f, 1.0f),
                             zv::CallFunc::create([this]() { GameUtil::shake2(this, kShakeTag); }),
                             zv::DelayTime::create(1.4f),
                             zv::CallFunc::create([]() { DomobAdvertisement::showIntersAd(); })));
}

// The inline ad that the game scene showed on entering is hidden before the menu comes up. The
// music changes over only with sound switched on.
void OverMenu::onHome(zv::Ref*) {
    DomobAdvertisement::hideInlineAd();
    UserData::setAutoGiftBagFlag(true);
    Audio* audio = Audio::getInstance();
    if (audio->isSoundOpened()) {
        audio->playHomeMusic();
        audio->stopOverMusic();
    }
    audio->playClick();
    GAMEDATA::getInstance()->pushMenuScene();
}

void OverMenu::onPlayAgain(zv::Ref*) {
    Audio* audio = Audio::getInstance();
    audio->playClick();
    if (audio->isSoundOpened()) {
        audio->stopOverMusic();
        audio->playBGM();
    }
    exit();
    // A new game as the menu begins one: level 1 from 0 points, started (so that leaving it
    // saves it), and no longer over in the store, in one commit with its first board.
    GAMEDATA* game = GAMEDATA::getInstance();
    UserData::Batch batch;
    game->init(false);
    game->setGameStarted(true);
    UserData::setGameOverFlag(false);
    GameEvent::throwEvent(GameRestart);
    if (!batch.commit()) zv::log("game over: the new game could not be stored");
}

void OverMenu::playFireworkAction(int kind, bool withTrail, bool fixedHeight) {
    if (kind < 1 || kind > 3) return;
    zv::Texture* burst = fireworks_[kind - 1].get();
    zv::Texture* trail = fireworks_[kTrail].get();
    if (!burst || !trail) return;  // the picture cache has logged the missing strip
    const zv::Size strip = burst->getContentSize();
    const float frameWidth = strip.width / kFireworkFrames;
    zv::RefPtr<zv::SpriteFrame> wholeBurst = zv::SpriteFrame::createWithTexture(burst);
    zv::RefPtr<zv::SpriteFrame> wholeTrail = zv::SpriteFrame::createWithTexture(trail);
    std::vector<zv::SpriteFrame*> burstFrames, trailFrames;
    for (int i = 0; i < kFireworkFrames; ++i) {
        const zv::Rect cell(i * frameWidth, 0, frameWidth, strip.height);
        burstFrames.push_back(wholeBurst->crop(cell));
        trailFrames.push_back(wholeTrail->crop(cell));
    }

    const zv::Size win = zv::Director::getInstance()->getWinSize();
    const int r1 = GameUtil::getRandomNum(1, 9);
    const float x = r1 * 0.1f * win.width;
    const float y = fixedHeight ? static_cast<float>(GameUtil::getRandomNum(400, 450))
                                : GameUtil::getRandomNum(6, 8) * 0.1f * win.height;
    zv::Sprite* rocket = zv::Sprite::createWithSpriteFrame(trailFrames.front());
    rocket->setPosition(x, y);
    // The fireworks go on for as long as the screen is shown: motion for its own sake.
    rocket->setAmbient(true);
    addChild(rocket, kFireworkZ);

    // With reduced motion nothing rises or plays frames: the burst's middle frame appears when
    // the trail would end and fades out while the burst would play; the sound and its random
    // draw keep their moment.
    const bool still = ReducedMotion::isOn();
    zv::Animation* trailAnimation = zv::Animation::createWithSpriteFrames(trailFrames, kFrameDelay);
    zv::Animation* burstAnimation = zv::Animation::createWithSpriteFrames(burstFrames, kFrameDelay);
    zv::RefPtr<zv::SpriteFrame> stillFrame = burstFrames[burstFrames.size() / 2];
    std::vector<zv::FiniteTimeAction*> steps;
    if (withTrail) {
        if (still) rocket->setVisible(false);
        steps.push_back(still ? static_cast<zv::FiniteTimeAction*>(
                                    zv::DelayTime::create(trailAnimation->getDuration()))
                              : zv::Animate::create(trailAnimation));
    }
    steps.push_back(zv::CallFuncN::create([kind, y, still, stillFrame](zv::Node* node) {
        Audio::getInstance()->playFireWork1(GameUtil::getRandomNum(1, 3));
        if (still) {
            static_cast<zv::Sprite*>(node)->setSpriteFrame(stillFrame.get());
            node->setVisible(true);
            return;
        }
        // Bursts 1 and 3 open above the trail's head; burst 2 is drawn around it.
        if (kind != 2) node->setPositionY(y + 130);
    }));
    if (still) {
        steps.push_back(zv::FadeOut::create(burstAnimation->getDuration() + 0.5f));
    } else {
        steps.push_back(zv::Animate::create(burstAnimation));
        steps.push_back(zv::FadeOut::create(0.5f));
    }
    steps.push_back(zv::RemoveSelf::create());
    rocket->runAction(zv::Sequence::create(steps));
}

// One round takes 1.0 + 0.8 + 1.2 = 3.0 s, with bursts 1, 2 and 3 starting at 0, 1.0 and 1.8 s.
// These rise with a trail at the fixed height.
void OverMenu::playLowFireworkAction() {
    auto burst = [this](int kind) {
        return zv::CallFunc::create([this, kind]() { playFireworkAction(kind, true, true); });
    };
    zv::Action* loop = zv::RepeatForever::create(
        zv::Sequence::create(burst(1), zv::DelayTime::create(1.0f), burst(2),
                             zv::DelayTime::create(0.8f), burst(3), zv::DelayTime::create(1.2f)));
    loop->setTag(kLowFireworkTag);
    runAction(loop);
}

// These open high up without a trail. One round takes 0.8 + 1.5 + 1.2 + 0.8 = 4.3 s; no delay
// follows the last burst, so the next round's first comes straight after it. As the round differs
// from the low loop's 3.0 s, the two keep shifting against each other.
void OverMenu::playHighFireworkAction() {
    auto burst = [this](int kind) {
        return zv::CallFunc::create([this, kind]() { playFireworkAction(kind, false, false); });
    };
    zv::Action* loop = zv::RepeatForever::create(zv::Sequence::create(
        burst(3), zv::DelayTime::create(0.8f), burst(1), zv::DelayTime::create(1.5f), burst(2),
        zv::DelayTime::create(1.2f), burst(1), zv::DelayTime::create(0.8f), burst(3)));
    // exit() finds the loop by this tag; an endless action would not stop by itself.
    loop->setTag(kHighFireworkTag);
    runAction(loop);
}
