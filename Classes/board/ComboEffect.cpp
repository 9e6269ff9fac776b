#include "board/ComboEffect.h"

#include <cstdio>

#include "platform/action/CompositeActions.h"
#include "platform/action/InstantActions.h"
#include "platform/action/IntervalActions.h"
#include "platform/scene/Director.h"
#include "platform/scene/LabelAtlas.h"
#include "platform/scene/Sprite.h"
#include "state/Audio.h"
#include "state/ReducedMotion.h"

namespace {

constexpr float kComboScale = 0.8f;
constexpr float kComboBlinkSeconds = 1.0f;
constexpr int kComboBlinks = 5;

constexpr int kScoreZ = 10;
constexpr float kScoreFlightSeconds = 1.0f;
constexpr float kScoreGrowSeconds = 0.8f;
constexpr float kScoreEndScale = 1.2f;

const char* comboWordFor(int count) {
    if (count <= 4) return nullptr;
    if (count <= 6) return s_label_combo_great;
    if (count <= 9) return s_label_combo_nice;
    return s_label_combo_beautiful;
}

}  // namespace

void showComboEffect(int count, zv::Node* parent) {
    const char* word = comboWordFor(count);
    if (!word || !parent) return;
    Audio* audio = Audio::getInstance();
    if (word == s_label_combo_great) {
        audio->playCombo2();
    } else if (word == s_label_combo_nice) {
        audio->playCombo1();
    } else {
        audio->playCombo3();
    }

    zv::Sprite* label = zv::Sprite::createWithSpriteFrameName(word);
    label->setScale(kComboScale);
    const zv::Rect visible = zv::Director::getInstance()->getVisibleRect();
    label->setPosition(parent->convertToNodeSpace(
        zv::Vec2(visible.getMidX(), visible.getMinY() + visible.size.height / 1.5f)));
    parent->addChild(label);
    // A blinking word flashes: with reduced motion it stands still for as long.
    zv::FiniteTimeAction* show =
        ReducedMotion::isOn()
            ? static_cast<zv::FiniteTimeAction*>(zv::DelayTime::create(kComboBlinkSeconds))
            : zv::Blink::create(kComboBlinkSeconds, kComboBlinks);
    label->runAction(zv::Sequence::create(show, zv::RemoveSelf::create()));
}

void showGetScoreEffect(int points, const zv::Vec2& position, zv::Node* parent) {
    if (!parent) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", points);
    zv::LabelAtlas* label = zv::LabelAtlas::create(text, s_number_getscore, s_number_getscore_w,
                                                   s_number_getscore_h, '.');
    label->setAnchorPoint(zv::Vec2(0.5f, 0.5f));
    label->setPosition(position);
    parent->addChild(label, kScoreZ);

    // The score display is a point of the screen; the parent (the board) is placed away from the
    // screen's origin, so the point is taken into its space.
    const zv::Size win = zv::Director::getInstance()->getWinSize();
    const zv::Vec2 target =
        parent->convertToNodeSpace(zv::Vec2(win.width * 0.5f - 100, win.height - 150));
    label->runAction(zv::Sequence::create(
        zv::Spawn::create(zv::MoveTo::create(kScoreFlightSeconds, target),
                          zv::ScaleTo::create(kScoreGrowSeconds, kScoreEndScale)),
        zv::RemoveSelf::create()));
}
