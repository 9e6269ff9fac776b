/*
 * Runs a timed fireworks show as actions on a board node. startShow sets off two endless loops;
 * their callbacks call playFirework, which adds one sprite with a sequence that plays and removes
 * it. The loops are found again by tag alone, so no pointers to them are kept. Stopping them only
 * ends new launches: a firework already started belongs to its own sprite and plays to its end.
 */
#include "board/BoardFireworks.h"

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
const char* const kFireworkSpark = "ani_chense_fire.png";
constexpr int kFireworkFrames = 9;
constexpr float kFireworkDelay = 0.1f;
constexpr float kFireworkSeconds = 5;

}  // namespace

void BoardFireworks::load() {
    // The bound has to match the length of both kFireworkPictures and pictures_.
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
                                              // The sequence running this callback is given
                                              // neither tag, so it does not stop itself here and
                                              // goes on to silence the sounds.
                                              board->stopAllActionsByTag(kLowTag);
                                              board->stopAllActionsByTag(kHighTag);
                                              // Which sounds were drawn is not recorded, so the
                                              // whole range that playFirework draws from is
                                              // stopped.
                                              for (int n = 1; n <= 3; ++n)
                                                  Audio::getInstance()->stopFireWork1(n);
                                          })));
}

void BoardFireworks::playFirework(zv::Node* board, int type, bool rise, bool low) {
    const zv::Size win = zv::Director::getInstance()->getWinSize();
    zv::Animation* spark =
        zv::Animation::createWithStrip(kFireworkSpark, kFireworkFrames, kFireworkDelay);
    zv::Sprite* sprite =
        spark->getFrames().empty()
            ? zv::Sprite::create()
            : zv::Sprite::createWithSpriteFrame(spark->getFrames().front().spriteFrame.get());
    // Nine columns from 0.1 to 0.9 of the width keep the centre of a firework off the side edges:
    // column 3 on a width of 720 gives x = 216.
    const int column = GameUtil::getRandomNum(1, 9);
    const float x = column * 0.1f * win.width;
    const float y = low ? static_cast<float>(GameUtil::getRandomNum(400, 448))
                        : GameUtil::getRandomNum(6, 9) * 0.1f * win.height;
    sprite->setPosition(x, y);
    board->addChild(sprite, kFireworkZ);
    const std::string burstName = "ani_chense" + std::to_string(type) + ".png";
    zv::Animation* burst =
        zv::Animation::createWithStrip(burstName, kFireworkFrames, kFireworkDelay);

    // With reduced motion nothing rises or plays frames: the burst's middle frame appears when
    // the rise would end and fades out while the burst would play. The sound and its random
    // draw keep their moment.
    const bool still = ReducedMotion::isOn();
    // Held by a counted reference and copied into the callback below, because that runs after the
    // rise, and in still mode no Animate keeps the burst animation alive until then. Of nine
    // frames it is index 4, the middle one.
    zv::RefPtr<zv::SpriteFrame> stillFrame =
        still && !burst->getFrames().empty()
            ? burst->getFrames()[burst->getFrames().size() / 2].spriteFrame
            : nullptr;
    std::vector<zv::FiniteTimeAction*> steps;
    if (rise) {
        // Hidden during the wait, or the spark's first frame would stand there until the burst is
        // due.
        if (still) sprite->setVisible(false);
        steps.push_back(
            still ? static_cast<zv::FiniteTimeAction*>(zv::DelayTime::create(spark->getDuration()))
                  : zv::Animate::create(spark));
    }
    steps.push_back(zv::CallFuncN::create([type, still, stillFrame](zv::Node* node) {
        Audio::getInstance()->playFireWork1(GameUtil::getRandomNum(1, 3));
        if (!still) {
            // Types 1 and 3 burst 130 units above the sprite's place, type 2 right on it. A still
            // burst returns below without this shift.
            if (type != 2) node->setPositionY(node->getPositionY() + 130);
            return;
        }
        if (stillFrame) static_cast<zv::Sprite*>(node)->setSpriteFrame(stillFrame.get());
        node->setVisible(true);
    }));
    if (still) {
        // As long as the moving version: nine frames at 0.1 s plus the 0.5 s fade make 1.4 s
        // either way, so the sprite goes at the same moment.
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
    // One round takes 1.0 + 0.8 + 1.2 = 3 s, with launches at 0, 1.0 and 1.8 s. A five-second show
    // therefore has launches at 3.0, 4.0 and 4.8 s too, six in all.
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
    // A round takes 0.8 + 1.5 + 1.2 + 0.8 = 4.3 s. No wait follows the last firework, so it and
    // the first of the next round start back to back, each at a random place of its own.
    zv::Action* loop = zv::RepeatForever::create(
        zv::Sequence::create(firework(3), zv::DelayTime::create(0.8f), firework(1),
                             zv::DelayTime::create(1.5f), firework(2), zv::DelayTime::create(1.2f),
                             firework(1), zv::DelayTime::create(0.8f), firework(3)));
    loop->setTag(kHighTag);
    board->runAction(loop);
}
