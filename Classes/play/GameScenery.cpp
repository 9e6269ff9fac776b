#include "play/GameScenery.h"

#include <algorithm>

#include "board/StarMatrix.h"
#include "platform/action/CompositeActions.h"
#include "platform/action/InstantActions.h"
#include "platform/action/IntervalActions.h"
#include "platform/base/Log.h"
#include "platform/scene/Director.h"
#include "platform/scene/LayerColor.h"
#include "platform/scene/RenderTexture.h"
#include "platform/scene/Sprite.h"
#include "play/LightSprite.h"
#include "state/GameUtil.h"
#include "state/ReducedMotion.h"

using zv::Vec2;

namespace {

// Z orders inside the layer.
constexpr int kBackdropZ = -2;
constexpr int kBackgroundZ = -1;
constexpr int kPlateZ = 0;
constexpr int kLightZ = 2;

}  // namespace

void GameScenery::build() {
    const zv::Size win = zv::Director::getInstance()->getWinSize();
    const zv::Size visible = zv::Director::getInstance()->getVisibleSize();
    const bool phone = GameUtil::isPhone();

    // The whole screen: on a wide one it reaches past the design area on both sides.
    const zv::Rect screen = zv::Director::getInstance()->getVisibleRect();
    zv::LayerColor* backdrop = zv::LayerColor::create(zv::Color4B(38, 172, 248, 255),
                                                      screen.size.width, screen.size.height);
    backdrop->setPosition(screen.origin.x, screen.origin.y);
    layer_.addChild(backdrop, kBackdropZ);

    zv::Sprite* background = zv::Sprite::create("bg_mainscene.png");
    background->setAnchorPoint(Vec2(0.5f, 0));
    background->setPosition(visible.width / 2, 0);
    // On a phone the picture is fitted to the screen's height, but never left narrower than
    // the screen: a shorter phone would show the flat backdrop in bands at both sides.
    const zv::Size picture = background->getContentSize();
    if (phone && picture.height > 0 && picture.width > 0)
        background->setScale(
            std::max(visible.height / picture.height, visible.width / picture.width));
    GameUtil::carryToScreenSides(background, true);
    layer_.addChild(background, kBackgroundZ);

    zv::Sprite* plate = zv::Sprite::create(phone ? "bg_star_phone.png" : "bg_star_pad.png");
    if (phone) plate->setScale(1.1f);
    plate->setPosition(win.width / 2, win.height / 2 + GameUtil::boardLift());
    layer_.addChild(plate, kPlateZ);
    plate_ = plate;
}

void GameScenery::buildLightSweep() {
    // A light crossing the board every few seconds is motion for its own sake.
    if (ReducedMotion::isOn()) return;
    const zv::Size win = zv::Director::getInstance()->getWinSize();
    const zv::Size visible = zv::Director::getInstance()->getVisibleSize();
    lightSprite_ = LightSprite::spriteWithFile("shine.png");
    lightTarget_ =
        lightSprite_ ? zv::RenderTexture::create(visible.width, visible.height) : nullptr;
    if (!lightTarget_) {
        zv::log("game layer: no light sweep over the stars");
        lightSprite_ = nullptr;
        return;
    }
    lightTarget_->setPosition(visible.width / 2, visible.height / 2);
    layer_.addChild(lightTarget_, kLightZ);
    // Source times the target's alpha: the light shows only over the stars drawn there first.
    lightSprite_->setBlendFunc({zv::BlendFactor::DstAlpha, zv::BlendFactor::OneMinusSrcAlpha});
    // A child of the target runs its sweep but is drawn only into the target, by hand.
    lightTarget_->addChild(lightSprite_);
    lightSprite_->setAmbient(true);
    const float width = lightSprite_->getContentSize().width;
    lightSprite_->setPosition(-width / 2, visible.height / 2);
    lightSprite_->runAction(zv::RepeatForever::create(zv::Sequence::create(
        zv::Place::create(Vec2(-width / 2, visible.height / 2)),
        zv::MoveBy::create(2.0f, Vec2(win.width + width, 0)), zv::DelayTime::create(5.0f))));
}

void GameScenery::drawLightPass(bool layerVisible, std::initializer_list<StarMatrix*> boards) {
    // The pass copies the boards with their numbers, words and bursts over the stars. Drawn in
    // the frame update, before the actions stepped, that copy lagged one step behind what the
    // layer then drew: a moving number showed twice and a blinking word sank under its copy.
    // For five of every seven seconds the light is away from the board: then the pass and its
    // copy of the boards are neither drawn nor shown, which in play was most of a frame's cost.
    if (!lightTarget_) return;
    const bool crossing = lightCrossesBoard();
    lightTarget_->setVisible(crossing);
    if (!crossing || !layerVisible || !zv::Director::getInstance()->drawsThisFrame()) return;
    if (!lightSprite_) return;
    lightTarget_->beginWithClear(0, 0, 0, 0);
    for (StarMatrix* board : boards) {
        if (board) lightTarget_->visitNode(board);
    }
    lightTarget_->visitNode(lightSprite_);
    lightTarget_->end();
}

bool GameScenery::lightCrossesBoard() const {
    if (!lightTarget_ || !lightSprite_ || !plate_) return false;
    return lightSprite_->getWorldBoundingBox().intersectsRect(plate_->getWorldBoundingBox());
}
