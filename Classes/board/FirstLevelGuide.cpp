#include "board/FirstLevelGuide.h"

#include <algorithm>

#include "rules/BoardGenerator.h"
#include "board/Star.h"
#include "board/StarMatrix.h"
#include "data/UserData.h"
#include "platform/action/Animate.h"
#include "platform/action/CompositeActions.h"
#include "platform/scene/Animation.h"
#include "platform/scene/Node.h"
#include "platform/scene/Sprite.h"
#include "state/ReducedMotion.h"

using zv::Vec2;

namespace {

// Above the stars and below the colour panel's effects; the hand's two frames at 1 s each; the
// guide's places on the board (laid out for 65-unit cells).
constexpr int kGuideZ = 15;
const char* const kGuideHand = "shouzhi.png";
const char* const kGuideCaptionFrames[4] = {"guide_miss.png", "guide_missile.png", "guide_bomb.png",
                                            "guide_use.png"};
enum GuideCaption { CaptionMiss = 0, CaptionMissile = 1, CaptionBomb = 2, CaptionUse = 3 };
const Vec2 kGuideStart(97.5f, 620);
const Vec2 kGuideGreens(227.5f, 310);
const Vec2 kGuideYellows(487.5f, 124);

}  // namespace

void FirstLevelGuide::build(zv::Node* board) {
    node_ = zv::Node::create();
    node_->setPosition(0, 0);
    board->addChild(node_, kGuideZ);

    zv::Animation* hand = zv::Animation::createWithStrip(kGuideHand, 2, 1.0f);
    zv::Sprite* pointer =
        hand->getFrames().empty()
            ? zv::Sprite::create()
            : zv::Sprite::createWithSpriteFrame(hand->getFrames().front().spriteFrame.get());
    pointer->setAnchorPoint(Vec2(0, 1));
    node_->addChild(pointer);
    // The hand taps on its own unless motion is reduced: then it points, still.
    if (!hand->getFrames().empty() && !ReducedMotion::isOn())
        pointer->runAction(zv::RepeatForever::create(zv::Animate::create(hand)));

    // Each caption stands just clear of the stars its step points at, never over them: above
    // the greens, the yellows and a power star to fire (half a cell up from its centre); the
    // first pair lies on the top row, where a tablet has no room above the board, so its
    // caption hangs below it, right of the hand.
    const Vec2 anchors[4] = {Vec2(0, 1), Vec2(0, 0), Vec2(1, 0), Vec2(0, 0)};
    const Vec2 places[4] = {Vec2(117.5f, -38), Vec2(0, 84), Vec2(0, 75), Vec2(0, 36.5f)};
    for (int n = 0; n < 4; ++n) {
        zv::Sprite* caption = zv::Sprite::create(kGuideCaptionFrames[n]);
        caption->setAnchorPoint(anchors[n]);
        caption->setPosition(places[n]);
        caption->setVisible(n == CaptionMiss);
        node_->addChild(caption);
        captions_[n] = caption;
    }
    step_ = 0;
    node_->setVisible(false);
}

void FirstLevelGuide::takeStars(const std::function<Star*(GridCell)>& starAt) {
    std::deque<zv::RefPtr<Star>>* lists[3] = {&stars1_, &stars2_, &stars3_};
    for (int n = 0; n < 3; ++n) {
        lists[n]->clear();
        for (GridCell c : BoardGenerator::guideStars(n + 1))
            if (Star* star = starAt(c)) lists[n]->push_back(star);
    }
}

void FirstLevelGuide::placeAtStart() {
    if (node_) node_->setPosition(kGuideStart);
}

void FirstLevelGuide::show() {
    if (node_) node_->setVisible(true);
}

bool FirstLevelGuide::accepts(const Star* s) {
    auto listed = [s](const std::deque<zv::RefPtr<Star>>& list) {
        return std::any_of(list.begin(), list.end(),
                           [s](const zv::RefPtr<Star>& g) { return g.get() == s; });
    };
    auto onTarget = [this, s]() {
        return StarMatrix::getPositionByIndex(s->getIndexI(), s->getIndexJ()) == target_;
    };
    // The cell a power star will stand in once the group below it has gone.
    auto landing = [](const Star* star, bool fallsOneRow) {
        return StarMatrix::getPositionByIndex(star->getIndexI() + (fallsOneRow ? 1 : 0),
                                              star->getIndexJ());
    };
    zv::Sprite** caption = captions_;
    switch (step_) {
        case 0:
            if (stars1_.empty()) return true;
            if (!listed(stars1_)) return false;
            node_->setPosition(kGuideGreens);
            step_ = 1;
            caption[CaptionMissile]->setVisible(true);
            caption[CaptionMiss]->setVisible(false);
            forceRow_ = true;
            return true;
        case 1:
            if (stars2_.empty()) return true;
            if (!listed(stars2_)) return false;
            step_ = 3;
            target_ =
                landing(s, s->getIndexI() == 4 && (s->getIndexJ() == 2 || s->getIndexJ() == 3));
            caption[CaptionMissile]->setVisible(false);
            caption[CaptionUse]->setVisible(true);
            node_->setPosition(target_);
            return true;
        case 3:
            if (!s) return true;
            if (!onTarget()) return false;
            step_ = 2;
            node_->setPosition(kGuideYellows);
            caption[CaptionUse]->setAnchorPoint(Vec2(1, 0));
            caption[CaptionBomb]->setVisible(true);
            caption[CaptionUse]->setVisible(false);
            return true;
        case 2:
            if (stars3_.empty()) return true;
            if (!listed(stars3_)) return false;
            target_ = landing(s, s->getIndexI() == 7);
            step_ = 4;
            node_->setPosition(target_);
            caption[CaptionBomb]->setVisible(false);
            caption[CaptionUse]->setVisible(true);
            return true;
        case 4:
            if (!s) return true;
            if (!onTarget()) return false;
            // The guide is over for good.
            UserData::setFirstUsedFlag(false);
            node_->setVisible(false);
            return true;
        default:
            return true;
    }
}
