#include "play/LevelEndFlow.h"

#include <algorithm>
#include <string>
#include <utility>

#include "data/UserData.h"
#include "platform/action/CompositeActions.h"
#include "platform/action/EaseActions.h"
#include "platform/action/InstantActions.h"
#include "platform/action/IntervalActions.h"
#include "platform/base/Log.h"
#include "platform/scene/Director.h"
#include "platform/scene/LabelAtlas.h"
#include "platform/scene/Sprite.h"
#include "play/GameLayer.h"
#include "state/Audio.h"
#include "state/DigitFonts.h"
#include "state/GAMEDATA.h"
#include "state/GameEvent.h"
#include "state/ReducedMotion.h"

using zv::Vec2;

namespace {

// Over the tool bar, under the tips.
constexpr int kRewardBarZ = 10;
// Each of the reward bar's two moves, in and out.
constexpr float kRewardMoveSeconds = 0.3f;

}  // namespace

void LevelEndFlow::buildRewardBar() {
    const zv::Size win = zv::Director::getInstance()->getWinSize();
    rewardBar_ = zv::Sprite::create("bg_reward.png");
    const float barHeight = rewardBar_->getContentSize().height;
    rewardBar_->setPosition(win.width / 2, win.height + barHeight);
    layer_.addChild(rewardBar_, kRewardBarZ);

    leftLabel_ = zv::Sprite::create("label_left.png");
    leftLabel_->setAnchorPoint(Vec2(0, 0.5f));
    leftLabel_->setPosition(0.25f * win.width, barHeight / 2);
    rewardBar_->addChild(leftLabel_);
    rewardLabel_ = zv::Sprite::create("label_reward.png");
    rewardLabel_->setAnchorPoint(Vec2(0, 0.5f));
    rewardLabel_->setPosition(win.width / 2 + 100, barHeight / 2);
    rewardBar_->addChild(rewardLabel_);

    leftNumber_ = DigitFonts::number(DigitFonts::kReward);
    rewardNumber_ = DigitFonts::number(DigitFonts::kReward);
    for (auto [label, value] :
         {std::pair{leftLabel_, leftNumber_}, std::pair{rewardLabel_, rewardNumber_}}) {
        const zv::Size frame = label->getContentSize();
        value->setAnchorPoint(Vec2(0, 0.5f));
        value->setPosition(frame.width + 5, frame.height / 2);
        label->addChild(value);
    }
}

void LevelEndFlow::showReword(bool show, int left) {
    // One report per end: a board that was built ended has reported already when the layer
    // asks again after building.
    if (rewardShowing_) return;
    const zv::Size win = zv::Director::getInstance()->getWinSize();
    rewardBar_->setPosition(win.width / 2, win.height + rewardBar_->getContentSize().height);
    const StarMatrix* board = layer_.getStarMatrix();
    if (!show && (!board || !board->isEnded())) {
        rewardBar_->setVisible(false);
        return;
    }
    if (show) rewardBar_->setVisible(true);
    const int bonus = GAMEDATA::getInstance()->getJiangli(left);
    leftNumber_->setString(std::to_string(left));
    rewardNumber_->setString(std::to_string(bonus));
    // The stars-left group ends 100 units left of the bar's centre.
    leftLabel_->setPositionX(
        win.width / 2 - 100 -
        (leftLabel_->getContentSize().width + leftNumber_->getContentSize().width + 5));
    // The bonus group starts as far right of the centre, unless its widest number (2000) would
    // then run into the bar's rounded end or off the screen: it moves left to keep clear.
    constexpr float kBarEndRoom = 28;
    const float bonusWidth =
        rewardLabel_->getContentSize().width + 5 + rewardNumber_->getContentSize().width;
    rewardLabel_->setPositionX(std::min(
        win.width / 2 + 100, rewardBar_->getContentSize().width - kBarEndRoom - bonusWidth));

    rewardShowing_ = true;
    auto fly = []() { Audio::getInstance()->playFly(); };
    const Vec2 middle(win.width / 2, win.height / 2), below(win.width / 2, -100);
    // With reduced motion the bar stands in the middle and leaves at once, each move's time
    // still passing, so the bonus comes when it always does.
    const bool still = ReducedMotion::isOn();
    auto move = [this, still](const Vec2& to, bool in) -> zv::FiniteTimeAction* {
        if (still)
            return zv::Sequence::create(
                zv::CallFunc::create([this, to]() { rewardBar_->setPosition(to); }),
                zv::DelayTime::create(kRewardMoveSeconds));
        zv::ActionInterval* glide = zv::MoveTo::create(kRewardMoveSeconds, to);
        return in ? zv::EaseExponentialOut(glide) : zv::EaseExponentialIn(glide);
    };
    zv::Action* flight = zv::Sequence::create(
        zv::CallFunc::create(fly), move(middle, true), zv::DelayTime::create(1.0f),
        zv::CallFunc::create(fly), move(below, false),
        zv::CallFunc::create([this, left]() { addBonusAndDecide(left); }));
    flight->setTag(kRewardTag);
    rewardBar_->runAction(flight);
}

void LevelEndFlow::addBonusAndDecide(int left) {
    rewardShowing_ = false;
    layer_.hideLinkNum();
    GAMEDATA* game = GAMEDATA::getInstance();
    {
        // The bonus, the record it sets and what the decision stores (the next level and its
        // board, or the game's end) are one commit: a resume never shows the best score of a
        // bonus beside the score and the board from before it.
        UserData::Batch batch;
        deciding_ = true;
        const int storedBest = UserData::getBestScore();
        const bool storedRecord = UserData::IsNewRecord();
        game->addCurScore(game->getJiangli(left));
        layer_.refreshScore();
        // The decision may replace or remove the board; it stays alive until setGrey returns.
        const zv::RefPtr<StarMatrix> board = layer_.getStarMatrix();
        if (board) board->setGrey();
        if (layer_.getReliveLayer()) {
            // A lost level stores nothing of its end: its board stays stored as it ended, with
            // the score before the bonus, and a game resumed there adds the bonus again. The
            // record the bonus set waits for the score that carries it, at the game's end or
            // the continue.
            UserData::setBestScore(storedBest);
            UserData::setNewRecord(storedRecord);
        }
        deciding_ = false;
        if (!batch.commit()) zv::log("game layer: the level's end could not be stored");
    }
    if (checkpointDue_) {
        checkpointDue_ = false;
        UserData::checkpoint();
    }
    if (left >= 1) Audio::getInstance()->playShatter();
}

void LevelEndFlow::checkpoint() {
    // A checkpoint folds only what is committed: during a decision it waits for its commit.
    if (deciding_) {
        checkpointDue_ = true;
        return;
    }
    UserData::checkpoint();
}

void LevelEndFlow::endGame() {
    Audio* audio = Audio::getInstance();
    if (audio->isSoundOpened()) {
        audio->stopBGM();
        audio->playOverMusic();
    }
    GAMEDATA* game = GAMEDATA::getInstance();
    {
        // The best score, the level and the game-over flag agree after a kill at any moment.
        UserData::Batch batch;
        game->storeRecord();
        game->saveHighestScore();
        game->setGameStarted(false);
        UserData::setLevel(0);
        UserData::setGameOverFlag(true);
        if (!batch.commit()) zv::log("game over: the end of the game could not be stored");
    }
    checkpoint();
    GameEvent::throwEvent(GameOver);
}
