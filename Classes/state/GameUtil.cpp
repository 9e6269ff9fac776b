/*
 * Gives the screens one place to ask for level rules, random draws, the time, the screen's shape
 * and small motions. Rules and draws are passed straight on to LevelRules and GameRandom. The
 * screen class rests on a ratio measured once and kept, which the board's lift and the pulse's end
 * scale also depend on. The motion helpers build an action sequence and run it on the node, after
 * asking ReducedMotion whether they may move it at all.
 */
#include "state/GameUtil.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "platform/action/CompositeActions.h"
#include "platform/action/EaseActions.h"
#include "platform/action/IntervalActions.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/scene/Director.h"
#include "platform/scene/Node.h"
#include "rules/GameRandom.h"
#include "rules/LevelRules.h"
#include "state/GAMEDATA.h"
#include "state/ReducedMotion.h"

int GameUtil::getTarget(int index) {
    return LevelRules::target(index);
}

int GameUtil::getTargetIndex(int levelNumber) {
    return LevelRules::targetIndex(levelNumber);
}

bool GameUtil::bossCome(int levelNumber) {
    return LevelRules::isBossLevel(levelNumber);
}

bool GameUtil::bossCome() {
    // The game state's current level counts from 0, so the level in play is the next one: with a
    // current level of 4, level 5 is tested, a boss level.
    return bossCome(GAMEDATA::getInstance()->getNextLevel());
}

int GameUtil::getJiangli(int left) {
    return LevelRules::bonus(left);
}

void GameUtil::initRandSeed() {
    GameRandom::seedFromClock();
}

void GameUtil::setRandSeed(long seed) {
    GameRandom::seed(seed);
}

int GameUtil::getRandomNum(int a, int b) {
    // All draws share one stream, so for a fixed seed an additional draw anywhere shifts the
    // results of those that follow.
    return GameRandom::between(a, b);
}

bool GameUtil::getRandomBoolean() {
    return GameRandom::coin();
}

bool GameUtil::getRandomBoolean(float p) {
    return GameRandom::chance(p);
}

bool GameUtil::getRateInt(int percent) {
    return GameRandom::percent(percent);
}

int64_t GameUtil::getNowTime() {
    return zv::Clock::now();
}

int64_t GameUtil::getTodayStamp() {
    const int64_t now = zv::Clock::now();
    const std::tm local = zv::Clock::localTime(now);
    // At 01:02:03 local time this takes off 3600 + 120 + 3 = 3723 seconds.
    return now - (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
}

namespace {
// 0 until measured.
float screenRatio = 0;

float ratio() {
    if (screenRatio == 0) {
        // The design area the layouts fill: on a screen wider than 3:4 that is the tablet's.
        zv::Size visible = zv::Director::getInstance()->getWinSize();
        // A 768 x 1024 area gives about 1.33, a tablet; 640 x 1136 gives 1.775, a phone. Without a
        // width the division is avoided and 1.0 is kept, which counts as a tablet until
        // resetScreenClass().
        screenRatio = visible.width > 0 ? visible.height / visible.width : 1.0f;
    }
    return screenRatio;
}

using zv::EaseExponentialIn;
using zv::EaseExponentialOut;
using zv::FiniteTimeAction;
using zv::MoveBy;
using zv::ScaleTo;
using zv::Spawn;
using zv::Vec2;

zv::Sequence* shakeOf(std::initializer_list<float> moves, float step) {
    std::vector<FiniteTimeAction*> steps;
    // Each move is relative to where the last one ended, so the node returns to its place only if
    // the list adds up to 0, as 15 - 27 + 22 - 14 + 4 does.
    for (float dy : moves) steps.push_back(MoveBy::create(step, Vec2(0, dy)));
    return zv::Sequence::create(steps);
}

void runJump(zv::Node* node, zv::Sequence* jump, bool repeat, float delay) {
    if (!repeat) {
        node->runAction(jump);
        return;
    }
    // The pause follows the jump inside each round, so the first jump starts at once. A single
    // jump ignores the delay.
    node->runAction(
        zv::RepeatForever::create(zv::Sequence::create(jump, zv::DelayTime::create(delay))));
}
}  // namespace

bool GameUtil::isPhone() {
    return ratio() > 1.5f;
}

bool GameUtil::isPad() {
    return static_cast<double>(ratio()) < 1.49;
}

void GameUtil::resetScreenClass() {
    screenRatio = 0;
}

float GameUtil::boardLift() {
    // The score panel, the link tip's row with a little air, and half the board.
    constexpr float kScorePanel = 140, kTipRow = 62, kHalfBoard = 325;
    const float height = zv::Director::getInstance()->getWinSize().height;
    // This comes to height / 2 - 527. At a height of 1136 it is 41, which cuts a phone's 50; at
    // 1024 it is -15, so the board then sits below the centre.
    const float room = height - kScorePanel - kTipRow - (height / 2 + kHalfBoard);
    return std::min(isPhone() ? 50.0f : 30.0f, room);
}

void GameUtil::carryToScreenSides(zv::Node* backdrop, bool keepShape) {
    if (!backdrop) return;
    const zv::Director* director = zv::Director::getInstance();
    const zv::Rect visible = director->getVisibleRect();
    const float width = backdrop->getContentSize().width;
    // The half unit absorbs rounding in the two widths, and the width test keeps the division
    // below from dividing by zero.
    if (visible.size.width <= director->getWinSize().width + 0.5f || width <= 0) return;
    // Taken from the unscaled content width, so this is the full scale to set, not a factor on the
    // present one.
    const float wanted = visible.size.width / width;
    if (keepShape) {
        // A picture already scaled wide enough is left alone, so this never shrinks it.
        if (backdrop->getScaleX() < wanted) backdrop->setScale(wanted);
    } else {
        backdrop->setScaleX(wanted);
    }
    // The anchor point goes to the same fraction of the visible width. With 1366 visible around a
    // 768 design, the left edge is -299 and an anchor of 0.5 lands on -299 + 683 = 384, the
    // design's middle.
    backdrop->setPositionX(visible.getMinX() + backdrop->getAnchorPoint().x * visible.size.width);
}

float GameUtil::offScreenDistance() {
    return zv::Director::getInstance()->getVisibleSize().width;
}

void GameUtil::shake(zv::Node* node, float a, float b) {
    if (!node) return;
    if (ReducedMotion::isOn()) {
        node->setScale(isPhone() ? 1.0f : 0.7f);
        return;
    }
    node->runAction(zv::Sequence::create(ScaleTo::create(0.1f, a), ScaleTo::create(0.1f, b),
                                         ScaleTo::create(0.1f, isPhone() ? 1.0f : 0.7f)));
}

void GameUtil::shake(zv::Node* node) {
    if (!node || ReducedMotion::isOn()) return;
    node->runAction(shakeOf({15, -27, 22, -14, 4}, 0.02f));
}

void GameUtil::shake2(zv::Node* node, int tag) {
    if (!node || ReducedMotion::isOn()) return;
    zv::Action* shake = shakeOf({30, -60, 55, -50, 45, -40, 35, -30, 15, 0}, 0.06f);
    shake->setTag(tag);
    node->runAction(shake);
}

void GameUtil::jump(zv::Node* node, float height, bool repeat, float delay) {
    if (!node) return;
    // A bounce is what reduced motion stops: the node stands larger instead, as jellyJump's.
    if (ReducedMotion::isOn()) {
        node->setScale(kStillJumpScale);
        return;
    }
    // A Spawn lasts as long as its longest part, so each stretch is over halfway through its 0.2 s
    // move. Rise and fall cancel out, which keeps a repeated jump from drifting. The end scale is
    // 1.0 whatever the node had before; jellyJump() serves other base scales.
    zv::Sequence* one =
        zv::Sequence::create(ScaleTo::create(0.2f, 1.1f, 0.9f),
                             Spawn::create(EaseExponentialOut(ScaleTo::create(0.1f, 0.9f, 1.1f)),
                                           MoveBy::create(0.2f, Vec2(0, height))),
                             Spawn::create(EaseExponentialIn(ScaleTo::create(0.1f, 1.2f, 0.9f)),
                                           MoveBy::create(0.2f, Vec2(0, -height))),
                             ScaleTo::create(0.1f, 1.0f, 1.0f));
    runJump(node, one, repeat, delay);
}

void GameUtil::jellyJump(zv::Node* node, float height, bool repeat, float delay, int tag,
                         float scale) {
    if (!node) return;
    const float s = scale;
    if (ReducedMotion::isOn()) {
        node->setScale(kStillJumpScale * s);
        return;
    }
    // Every scale is multiplied by the base: at 0.7 the first squash is 0.77 wide and 0.63 high,
    // and the last step settles on 0.7 again.
    zv::Sequence* one = zv::Sequence::create(
        ScaleTo::create(0.2f, 1.1f * s, 0.9f * s),
        Spawn::create(EaseExponentialOut(ScaleTo::create(0.1f, 0.9f * s, 1.1f * s)),
                      MoveBy::create(0.2f, Vec2(0, height))),
        Spawn::create(EaseExponentialIn(ScaleTo::create(0.1f, 1.2f * s, 0.9f * s)),
                      MoveBy::create(0.2f, Vec2(0, -height))),
        ScaleTo::create(0.1f, 0.95f * s, 1.05f * s), ScaleTo::create(0.1f, 1.05f * s, 0.95f * s),
        ScaleTo::create(0.1f, s, s));
    if (repeat && tag != 0) one->setTag(tag);
    runJump(node, one, repeat, delay);
}
