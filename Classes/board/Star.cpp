#include "board/Star.h"

#include <algorithm>

#include "rules/BoardGrid.h"
#include "platform/action/CompositeActions.h"
#include "platform/action/InstantActions.h"
#include "platform/action/IntervalActions.h"
#include "state/GameUtil.h"
#include "state/ReducedMotion.h"

namespace {

const char* const kIceFrame = "ice.png";
const char* const kLightFrame = "light.png";
// The size a light stands at while motion is reduced: between its smallest and its largest.
constexpr float kStillLightScale = 0.25f;
// How far the hint dims a star while motion is reduced.
constexpr uint8_t kTipDimOpacity = 110;

}  // namespace

// The star goes to autorelease only once it has initialised; until then this method owns it and
// must delete it on failure.
Star* Star::create(int color) {
    auto* star = new Star();
    if (!star->initWithColor(color)) {
        delete star;
        return nullptr;
    }
    star->autorelease();
    return star;
}

bool Star::initWithColor(int color) {
    if (!initWithName(getImage(color))) return false;
    color_ = color;
    selected_ = false;
    tipSelected_ = false;
    const zv::Size size = getContentSize();

    selectedSprite_ = zv::Sprite::create(getImage(color));
    selectedSprite_->setPosition(size.width / 2, size.height / 2);
    selectedSprite_->setVisible(false);
    addChild(selectedSprite_);

    lightSprite_ = zv::Sprite::create(kLightFrame);
    lightSprite_->setVisible(false);
    lightSprite_->setAmbient(true);
    addChild(lightSprite_);

    playLightEffect();
    perColor_ = kNoPerColor;
    return true;
}

std::string Star::getImage(int color) {
    switch (color) {
        case StarCode::Green:
            return "star_green.png";
        case StarCode::Red:
            return "star_red.png";
        case StarCode::Yellow:
            return "star_yellow.png";
        case StarCode::Purple:
            return "star_purple.png";
        case StarCode::Blue:
            return "star_blue.png";
        case StarCode::Grey:
            return kIceFrame;
        case StarCode::RowMissile:
            return "row_missile.png";
        case StarCode::ColumnMissile:
            return "col_missile.png";
        case StarCode::BombStar:
            return "bomb_missile.png";
        default:
            return "";
    }
}

int Star::getStarWith() {
    return GameUtil::isPhone() ? 65 : 62;
}

int Star::getStarHeight() {
    return GameUtil::isPhone() ? 65 : 62;
}

// Leaves color_ alone, so a caller that turns the star into another kind, as playGroup does, must
// call setColor as well.
void Star::setFrame(const std::string& frameName) {
    setSpriteFrame(frameName);
    // The selection overlay shows the star's own picture, so it follows the frame.
    if (selectedSprite_) selectedSprite_->setSpriteFrame(frameName);
    setSelected(false);
    stopLight();
}

void Star::changeColor(int color) {
    if (StarCode::isPlain(color)) {
        setSpriteFrame(getImage(color));
        if (selectedSprite_) selectedSprite_->setSpriteFrame(getImage(color));
        color_ = color;
    }
    setSelected(false);
    stopLight();
}

void Star::grey() {
    // The picture is looked up before color_ becomes Grey; the other way round the plain colour
    // under the overlay would be lost.
    setSpriteFrame(getImage(color_));
    addIceOverlay(zv::Node::kInvalidTag);
    color_ = StarCode::Grey;
    stopLight();
}

bool Star::isGrey() const {
    return color_ == StarCode::Grey;
}

void Star::addIce() {
    if (!isIce()) ice_ = addIceOverlay(kIceTag);
}

void Star::removeIce() {
    if (isIce()) removeChild(ice_.get());
    ice_ = nullptr;
}

zv::Sprite* Star::addIceOverlay(int tag) {
    zv::Sprite* overlay = zv::Sprite::create(kIceFrame);
    overlay->setAnchorPoint(zv::Vec2(0, 0));
    overlay->setPosition(0, 0);
    addChild(overlay, 1, tag);
    return overlay;
}

void Star::setSelected(bool selected) {
    if (isGrey()) return;
    selected_ = selected;
    if (selectedSprite_) selectedSprite_->setVisible(selected);
}

void Star::showTipEffect() {
    stopAllActionsByTag(kTipEffectTag);
    // With reduced motion the hint dims and brightens in place, in the pulse's own rhythm.
    auto* pulse =
        ReducedMotion::isOn()
            ? zv::Sequence::create(zv::FadeTo::create(0.5f, kTipDimOpacity),
                                   zv::FadeTo::create(0.5f, 255), zv::DelayTime::create(0.5f))
            : zv::Sequence::create(zv::ScaleTo::create(0.5f, 0.5f), zv::ScaleTo::create(0.5f, 1.1f),
                                   zv::ScaleTo::create(0.5f, 1.0f));
    // The hint pulses over a board left alone, like the sparkles: ambient while it lasts.
    setAmbient(true);
    zv::Action* hint = zv::Sequence::create(zv::Repeat::create(pulse, 5),
                                            zv::CallFunc::create([this]() { setAmbient(false); }));
    hint->setTag(kTipEffectTag);
    runAction(hint);
}

void Star::stopTipEffect() {
    stopAllActionsByTag(kTipEffectTag);
    setScale(1.0f);
    setOpacity(255);
    setAmbient(false);
}

void Star::playLightEffect() {
    if (!lightSprite_ || isGrey()) return;
    const float pause = static_cast<float>(GameUtil::getRandomNum(1, 30));
    zv::Sprite* light = lightSprite_;
    // A star without a picture has no inside to flare in; the light then stays at its corner
    // instead of asking for an empty range.
    const int w = static_cast<int>(getContentSize().width);
    const int h = static_cast<int>(getContentSize().height);
    // With reduced motion the light only fades in and out, neither turning nor growing; each
    // round keeps its length, so the flares (and their draws) come when they always do.
    const bool still = ReducedMotion::isOn();
    auto flare = [light, w, h, still]() {
        const int x = GameUtil::getRandomNum(5, std::max(5, w - 10));
        const int y = GameUtil::getRandomNum(5, std::max(5, h - 10));
        light->setPosition(static_cast<float>(x), static_cast<float>(y));
        light->setScale(still ? kStillLightScale : 0.2f);
        light->setOpacity(100);
        light->setVisible(true);
    };
    auto turn = [still]() -> zv::FiniteTimeAction* {
        return still ? static_cast<zv::FiniteTimeAction*>(zv::DelayTime::create(0.8f))
                     : zv::RotateBy::create(0.8f, 32);
    };
    auto grow = [still](float seconds, float scale) -> zv::FiniteTimeAction* {
        return still ? static_cast<zv::FiniteTimeAction*>(zv::DelayTime::create(seconds))
                     : zv::ScaleTo::create(seconds, scale);
    };
    auto* round = zv::Sequence::create(
        zv::DelayTime::create(pause), zv::CallFunc::create(flare),
        zv::Spawn::create(zv::FadeIn::create(0.3f), turn(), grow(0.2f, 0.3f)),
        zv::Spawn::create(zv::FadeOut::create(0.8f), turn(), grow(0.4f, 0.1f)));
    light->runAction(zv::RepeatForever::create(round));
}

void Star::stopLight() {
    if (!lightSprite_) return;
    lightSprite_->stopAllActions();
    lightSprite_->setVisible(false);
}

void Star::updatePosition() {
    zv::Vec2 p = getPosition();
    if (p.y != desPosition_.y) {
        p.y -= kGlideStep;
        // The clamp assigns the exact destination, which lets the float comparison above end the
        // glide: from 100 toward 95, the step gives 88 and the clamp 95.
        if (p.y < desPosition_.y) p.y = desPosition_.y;
    }
    if (p.x != desPosition_.x) {
        p.x -= kGlideStep;
        if (p.x < desPosition_.x) p.x = desPosition_.x;
    }
    setPosition(p);
}
