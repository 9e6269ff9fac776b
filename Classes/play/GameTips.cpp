#include "play/GameTips.h"

#include <algorithm>
#include <string>

#include "platform/action/CompositeActions.h"
#include "platform/action/InstantActions.h"
#include "platform/action/IntervalActions.h"
#include "platform/scene/Director.h"
#include "platform/scene/LabelAtlas.h"
#include "platform/scene/Sprite.h"
#include "play/ToolBar.h"
#include "rules/BoardRules.h"
#include "rules/LevelRules.h"
#include "state/DigitFonts.h"
#include "state/GAMEDATA.h"
#include "state/GameUtil.h"

using zv::Vec2;

namespace {

constexpr int kTipZ = 15;
// The percent tip appears this much larger than it rests.
constexpr float kPercentPopScale = 1.4f;

}  // namespace

void GameTips::build() {
    const zv::Size win = zv::Director::getInstance()->getWinSize();

    linkTip_ = zv::Sprite::create("label_beat.png");
    linkTip_->setPosition(0.55f * win.width, win.height - 170);
    layer_.addChild(linkTip_, kTipZ);
    const zv::Size frame = linkTip_->getContentSize();
    linkCount_ = DigitFonts::number(DigitFonts::kBeat);
    linkCount_->setAnchorPoint(Vec2(1, 0.5f));
    linkCount_->setPosition(-20, frame.height / 2);
    linkTip_->addChild(linkCount_);
    linkPoints_ = DigitFonts::number(DigitFonts::kBeat);
    linkPoints_->setPosition(frame.width - 100, frame.height / 2);
    linkTip_->addChild(linkPoints_);

    percentCaption_ = zv::Sprite::create("label_morethan.png");
    percentCaption_->setPosition(win.width / 2, linkTip_->getPositionY() - 60);
    percentNumber_ = DigitFonts::number(DigitFonts::kPercent);
    percentNumber_->setAnchorPoint(Vec2(1, 0.5f));
    percentNumber_->setPosition(percentCaption_->getPositionX() + 60,
                                percentCaption_->getPositionY());
    percentSign_ = zv::Sprite::create("percent.png");
    percentSign_->setAnchorPoint(Vec2(0, 0.5f));
    percentSign_->setPosition(percentNumber_->getPosition());
    for (zv::Node* part :
         {static_cast<zv::Node*>(percentCaption_), static_cast<zv::Node*>(percentNumber_),
          static_cast<zv::Node*>(percentSign_)}) {
        part->setVisible(false);
        part->setScale(kPercentPopScale);
        layer_.addChild(part, kTipZ);
    }
    percentShown_ = false;
}

void GameTips::placePercentTipBelow(const ToolBar* toolBar) {
    // On a tablet the board leaves only the link tip's row above it, so the percent tip rests
    // in the free band under the tool bar.
    if (GameUtil::isPhone() || !toolBar) return;
    float lowest = toolBar->getRowY();
    for (int k = 0; k < ToolBar::kSlots; ++k) {
        const auto slot = static_cast<ToolBar::Slot>(k);
        for (zv::Node* n : {static_cast<zv::Node*>(toolBar->getPlate(slot)),
                            static_cast<zv::Node*>(toolBar->getBadge(slot))})
            if (n) lowest = std::min(lowest, n->getWorldBoundingBox().getMinY());
    }
    const float y = lowest / 2;
    for (zv::Node* part :
         {static_cast<zv::Node*>(percentCaption_), static_cast<zv::Node*>(percentNumber_),
          static_cast<zv::Node*>(percentSign_)})
        part->setPositionY(y);
}

void GameTips::updateBeatTip(bool show, int n) {
    if (!linkTip_ || !linkCount_ || !linkPoints_) return;
    if (!show) {
        linkTip_->setVisible(false);
        return;
    }
    linkTip_->setVisible(true);
    linkCount_->setString(std::to_string(n));
    linkPoints_->setString(std::to_string(BoardRules::points(n)));
    if (GameUtil::bossCome()) linkTip_->setVisible(false);
}

void GameTips::updatePercentTip() {
    const int score = GAMEDATA::getInstance()->getCurScore();
    const int percent = LevelRules::beatenPercent(score);
    if (percent % 5 == 0 && percent > 4 && !percentShown_) {
        percentShown_ = true;
        percentNumber_->setString(std::to_string(percent));
        // It pops at its place instead of rising over the board, where it would cross the
        // score flying up from the stars; it grows from its rest size only as far as keeps it
        // clear of the screen's edges and of that flight's lane.
        for (zv::Node* part :
             {static_cast<zv::Node*>(percentCaption_), static_cast<zv::Node*>(percentNumber_),
              static_cast<zv::Node*>(percentSign_)}) {
            part->stopAllActions();
            part->setVisible(true);
            part->setScale(kPercentPopScale);
            part->runAction(zv::Sequence::create(zv::ScaleTo::create(1.0f, 1.0f),
                                                 zv::DelayTime::create(1.5f), zv::Hide::create()));
        }
    }
    if (percent % 6 == 0 && percent > 5) percentShown_ = false;
}
