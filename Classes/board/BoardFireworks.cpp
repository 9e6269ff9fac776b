/*
 * Runs a timed firework show as actions on the board node. startShow starts a low and a high loop;
 * each keeps calling playFirework, which picks a place, adds one sprite and gives it a sequence of
 * optional rise, sound, burst, fade and removal. The loops are found again only by their tags,
 * while launched sprites belong to no loop. load fills pictures_, which the static show functions
 * do not read.
 */
#include "board/BoardFireworks.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/action/Animate.h"
#include "platform/action/CompositeActions.h"
#include "platform/action/InstantActions.h"
#include "platform/action/IntervalActions.h"
#include "platform/scene/Animation.h"
#include "platform/scene/Director.h"
#include "platform/scene/Node.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/TextureCache.h"
#include "state/Audio.h"
#include "state/GameUtil.h"
#include "state/ReducedMotion.h"

namespace {

// Behind the stars.
constexpr int kFireworkZ = -1;
// Strips of nine frames at 0.1 s.
const char* const kFireworkPictures[4] = {"ani_chense1.png", "ani_chense2.png", "ani_chense3.png",
                                          "ani_chense_fire.png"};
// Also the last entry of kFireworkPictures, so load holds the spark's picture too; change both
// names together.
const char* const kFireworkSpark = "ani_chense_fire.png";
constexpr int kFireworkFrames = 9;
constexpr float kFireworkDelay = 0.1f;
constexpr float kFireworkSeconds = 5;
// Bursts of types 1 and 3 open this far above where their spark ends.
constexpr float kBurstRaise = 130;
// A burst's frame, square.
constexpr float kBurstSize = 180;

}  // namespace

void BoardFireworks::load() {
    for (int t = 0; t < 4; ++t) {
        pictures_[t] = zv::TextureCache::getInstance().addImage(kFireworkPictures[t]);
    }
}

void BoardFireworks::startShow(zv::Node* board) {
    board->runAction(zv::Sequence::create(zv::CallFunc::create([board]() {
                                              playLowLoop(board);
                                              playHighLoop(board);
                                          }),
                                          zv::DelayTime::create(kFireworkSeconds),
                                          zv::CallFunc::create([board]() {
                                              // This only ends new launches: fireworks already on
                                              // the board play out their own sequences.
                                              board->stopAllActionsByTag(kLowTag);
                                              board->stopAllActionsByTag(kHighTag);
                                              // The same numbers 1 to 3 that playFirework draws
                                              // its sound from.
                                              for (int n = 1; n <= 3; ++n)
                                                  Audio::getInstance()->stopFireWork1(n);
                                          })));
}

void BoardFireworks::playFirework(zv::Node* board, int type, bool rise, bool low) {
    const zv::Size win = zv::Director::getInstance()->getWinSize();
    zv::Animation* spark =
        zv::Animation::createWithStrip(kFireworkSpark, kFireworkFrames, kFireworkDelay);
    // With no spark frames a plain sprite still carries the sequence, so the sound and the removal
    // take place.
    zv::Sprite* sprite =
        spark->getFrames().empty()
            ? zv::Sprite::create()
            : zv::Sprite::createWithSpriteFrame(spark->getFrames().front().spriteFrame.get());
    const int column = GameUtil::getRandomNum(1, 9);
    float x = column * 0.1f * win.width;
    float y = low ? static_cast<float>(GameUtil::getRandomNum(400, 448))
                  : GameUtil::getRandomNum(6, 9) * 0.1f * win.height;
    // The place is drawn in the board's space, which sits away from the screen's corner; a
    // burst at the outer columns or high on a tall screen would open half or wholly off
    // screen. It is moved in just far enough that the whole burst, raised or not, shows.
    const bool still = ReducedMotion::isOn();
    // Must match the jump made in the callback below, or the clamp would test a place where the
    // burst does not open.
    const float raise = type != 2 && !still ? kBurstRaise : 0;
    const zv::Rect visible = zv::Director::getInstance()->getVisibleRect();
    const zv::Vec2 burstAt = board->convertToWorldSpace(zv::Vec2(x, y + raise));
    const zv::Vec2 half(kBurstSize / 2, kBurstSize / 2);
    // Half a burst is kept inside each edge: with the left edge at 0, a burst at x = 64 moves to
    // 90. std::clamp needs low <= high, so the visible area must be at least kBurstSize each way.
    const zv::Vec2 kept(
        std::clamp(burstAt.x, visible.getMinX() + half.x, visible.getMaxX() - half.x),
        std::clamp(burstAt.y, visible.getMinY() + half.y, visible.getMaxY() - half.y));
    if (kept != burstAt) {
        const zv::Vec2 local = board->convertToNodeSpace(kept);
        x = local.x;
        // The sprite starts below its burst: for a burst kept at y = 900 with a raise of 130, it
        // is placed at 770.
        y = local.y - raise;
    }
    sprite->setPosition(x, y);
    board->addChild(sprite, kFireworkZ);
    // The type becomes part of the file name, so only 1 to 3 match the loaded bursts.
    const std::string burstName = "ani_chense" + std::to_string(type) + ".png";
    zv::Animation* burst =
        zv::Animation::createWithStrip(burstName, kFireworkFrames, kFireworkDelay);

    // With reduced motion nothing rises or plays frames: the burst's middle frame appears when
    // the rise would end and fades out while the burst would play. The sound and its random
    // draw keep their moment.
    zv::RefPtr<zv::SpriteFrame> stillFrame =
        still && !burst->getFrames().empty()
            ? burst->getFrames()[burst->getFrames().size() / 2].spriteFrame
            : nullptr;
    std::vector<zv::FiniteTimeAction*> steps;
    if (rise) {
        if (still) sprite->setVisible(false);
        steps.push_back(
            still ? static_cast<zv::FiniteTimeAction*>(zv::DelayTime::create(spark->getDuration()))
                  : zv::Animate::create(spark));
    }
    // The lambda holds stillFrame by RefPtr, because with reduced motion no Animate step uses the
    // burst animation whose frame it shows later.
    steps.push_back(zv::CallFuncN::create([type, still, stillFrame](zv::Node* node) {
        Audio::getInstance()->playFireWork1(GameUtil::getRandomNum(1, 3));
        if (!still) {
            if (type != 2) node->setPositionY(node->getPositionY() + kBurstRaise);
            return;
        }
        // With no burst frames the sprite keeps its first picture and fades with that.
        if (stillFrame) static_cast<zv::Sprite*>(node)->setSpriteFrame(stillFrame.get());
        node->setVisible(true);
    }));
    if (still) {
        // As long as the moving version: nine frames at 0.1 s plus the 0.5 s fade, 1.4 s.
        steps.push_back(zv::FadeOut::create(burst->getDuration() + 0.5f));
    } else {
        steps.push_back(zv::Animate::create(burst));
        steps.push_back(zv::FadeOut::create(0.5f));
    }
    steps.push_back(zv::RemoveSelf::create());
    sprite->runAction(zv::Sequence::create(steps));
}

void BoardFireworks::playLowLoop(zv::Node* board) {
    auto firework = [board](int type) {
        return zv::CallFunc::create([board, type]() { playFirework(board, type, true, true); });
    };
    // One round lasts 3.0 s, so a five-second show launches at about 0, 1.0, 1.8, 3.0, 4.0 and 4.8
    // s.
    zv::Action* loop = zv::RepeatForever::create(zv::Sequence::create(
        firework(1), zv::DelayTime::create(1.0f), firework(2), zv::DelayTime::create(0.8f),
        firework(3), zv::DelayTime::create(1.2f)));
    loop->setTag(kLowTag);
    board->runAction(loop);
}

void BoardFireworks::playHighLoop(zv::Node* board) {
    auto firework = [board](int type) {
        return zv::CallFunc::create([board, type]() { playFirework(board, type, false, false); });
    };
    // No delay follows the closing type 3, so the next round's opening type 3 comes with it, about
    // 4.3 s in.
    zv::Action* loop = zv::RepeatForever::create(
        zv::Sequence::create(firework(3), zv::DelayTime::create(0.8f), firework(1),
                             zv::DelayTime::create(1.5f), firework(2), zv::DelayTime::create(1.2f),
                             firework(1), zv::DelayTime::create(0.8f), firework(3)));
    loop->setTag(kHighTag);
    board->runAction(loop);
}
