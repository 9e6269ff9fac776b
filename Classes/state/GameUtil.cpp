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
#include "state/GAMEDATA.h"
#include "state/ReducedMotion.h"

namespace {
// Set by any seeding through GameUtil, so that getRandomNum's own first-use seeding never
// replaces a seed chosen on purpose.
bool randSeeded = false;

constexpr std::array<int, 10> kJiangli{2000, 1980, 1920, 1820, 1680, 1500, 1280, 1020, 720, 380};
}  // namespace

int GameUtil::getTarget(int index) {
    if (index <= 0) return 0;
    if (index == 1) return 1000;
    // Past this index the closed form leaves the 32-bit range long before 64-bit trouble.
    if (index > 100000) return INT_MAX;
    const int64_t t = index - 2;
    const int64_t target = 2500 + 2000 * t + 10 * t * (t - 1);
    return target > INT_MAX ? INT_MAX : static_cast<int>(target);
}

int GameUtil::getTargetIndex(int levelNumber) {
    return levelNumber - levelNumber / 5;
}

bool GameUtil::bossCome(int levelNumber) {
    return levelNumber % 5 == 0;
}

bool GameUtil::bossCome() {
    return bossCome(GAMEDATA::getInstance()->getNextLevel());
}

int GameUtil::getJiangli(int left) {
    if (left < 0 || left >= static_cast<int>(kJiangli.size())) return 0;
    return kJiangli[left];
}

void GameUtil::initRandSeed() {
    int64_t seconds;
    int32_t micros;
    zv::Clock::nowPrecise(&seconds, &micros);
    const uint64_t wide = static_cast<uint64_t>(seconds) * 1000000u + static_cast<uint64_t>(micros);
    setRandSeed(static_cast<long>(static_cast<uint32_t>(wide)));
}

void GameUtil::setRandSeed(long seed) {
    srand48(seed);
    randSeeded = true;
}

int GameUtil::getRandomNum(int a, int b) {
    if (!randSeeded) initRandSeed();
    if (b < a) {
        zv::log("get random fail");
        return 0;
    }
    if (a == b) return a;
    const int64_t span = static_cast<int64_t>(b) - a + 1;
    return static_cast<int>(a + lrand48() % span);
}

bool GameUtil::getRandomBoolean() {
    return lrand48() % 2 == 0;
}

bool GameUtil::getRandomBoolean(float p) {
    const double scaled = static_cast<double>(p) * 10;
    const long r = lrand48() % 10;
    // Out-of-range chances are settled before the integer cast, which they would overflow.
    if (!(scaled > -1.0)) return false;
    if (scaled >= 10.0) return true;
    return r <= static_cast<int>(scaled);
}

bool GameUtil::getRateInt(int percent) {
    if (percent < 0 || percent > 100) {
        zv::log("get rate fail");
        return false;
    }
    if (percent == 0) return false;
    if (percent == 100) return true;
    return getRandomNum(1, 100) < percent;
}

int64_t GameUtil::getNowTime() {
    return zv::Clock::now();
}

int64_t GameUtil::getTodayStamp() {
    const int64_t now = zv::Clock::now();
    const std::tm local = zv::Clock::localTime(now);
    return now - (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
}

namespace {
// 0 until measured.
float screenRatio = 0;

float ratio() {
    if (screenRatio == 0) {
        // The design area the layouts fill: on a screen wider than 3:4 that is the tablet's.
        zv::Size visible = zv::Director::getInstance()->getWinSize();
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
    for (float dy : moves) steps.push_back(MoveBy::create(step, Vec2(0, dy)));
    return zv::Sequence::create(steps);
}

void runJump(zv::Node* node, zv::Sequence* jump, bool repeat, float delay) {
    if (!repeat) {
        node->runAction(jump);
        return;
    }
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
    const float room = height - kScorePanel - kTipRow - (height / 2 + kHalfBoard);
    return std::min(isPhone() ? 50.0f : 30.0f, room);
}

void GameUtil::carryToScreenSides(zv::Node* backdrop, bool keepShape) {
    if (!backdrop) return;
    const zv::Director* director = zv::Director::getInstance();
    const zv::Rect visible = director->getVisibleRect();
    const float width = backdrop->getContentSize().width;
    if (visible.size.width <= director->getWinSize().width + 0.5f || width <= 0) return;
    const float wanted = visible.size.width / width;
    if (keepShape) {
        if (backdrop->getScaleX() < wanted) backdrop->setScale(wanted);
    } else {
        backdrop->setScaleX(wanted);
    }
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

void GameUtil::shake2(zv::Node* node) {
    if (!node || ReducedMotion::isOn()) return;
    node->runAction(shakeOf({30, -60, 55, -50, 45, -40, 35, -30, 15, 0}, 0.06f));
}

void GameUtil::jump(zv::Node* node, float height, bool repeat, float delay) {
    if (!node) return;
    // A bounce is what reduced motion stops: the node stands larger instead, as jellyJump's.
    if (ReducedMotion::isOn()) {
        node->setScale(kStillJumpScale);
        return;
    }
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
