#include "board/ComboEffect.h"

#include <algorithm>
#include <cstdio>
#include <vector>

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
// Above the stars, their bursts and the first level's guide, which all sit below it in the board.
constexpr int kComboWordZ = 120;

constexpr int kScoreZ = 10;
constexpr float kScoreFlightSeconds = 1.0f;
constexpr float kScoreGrowSeconds = 0.8f;
constexpr float kScoreEndScale = 1.2f;
// The points fly up a lane left of every tip (the link tip and the percent tip start right of
// x = 130) and end on the running score, this far below the top of the design area.
constexpr float kScoreLaneX = 70;
constexpr float kScoreDepth = 100;
// The praise word of a clear of five or more (5·5² points) blinks over the board's middle for
// its second; the points of such a clear wait hidden until it has gone, so the two never meet.
constexpr int kPraisedPoints = 125;
// With reduced motion the points fade where they are shown, in this time.
constexpr float kScoreFadeSeconds = 0.5f;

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
    parent->addChild(label, kComboWordZ);
    // A blinking word flashes: with reduced motion it stands still for as long.
    zv::FiniteTimeAction* show =
        ReducedMotion::isOn()
            ? static_cast<zv::FiniteTimeAction*>(zv::DelayTime::create(kComboBlinkSeconds))
            : zv::Blink::create(kComboBlinkSeconds, kComboBlinks);
    label->runAction(zv::Sequence::create(show, zv::RemoveSelf::create()));
}

float scoreEffectSeconds(int points) {
    const float hidden = points >= kPraisedPoints ? kComboBlinkSeconds : 0.0f;
    return hidden + (ReducedMotion::isOn() ? kScoreFadeSeconds : kScoreFlightSeconds);
}

void retireScoreEffect(zv::Node* label) {
    if (!label || !label->getParent()) return;
    label->stopAllActions();
    label->runAction(
        zv::Sequence::create(zv::FadeOut::create(kScoreRetireSeconds), zv::RemoveSelf::create()));
}

zv::Node* showGetScoreEffect(int points, const zv::Vec2& position, zv::Node* parent,
                             std::function<void(zv::Node*)> onShow) {
    if (!parent) return nullptr;
    char text[16];
    std::snprintf(text, sizeof text, "%d", points);
    zv::LabelAtlas* label = zv::LabelAtlas::create(text, s_number_getscore, s_number_getscore_w,
                                                   s_number_getscore_h, '.');
    label->setAnchorPoint(zv::Vec2(0.5f, 0.5f));
    label->setPosition(position);
    parent->addChild(label, kScoreZ);

    // The way is laid out on the screen; the parent (the board) is placed away from the
    // screen's origin, so its points are taken into the parent's space.
    const zv::Size win = zv::Director::getInstance()->getWinSize();
    const zv::Vec2 start = parent->convertToWorldSpace(position);
    const zv::Vec2 way[3] = {zv::Vec2(kScoreLaneX, start.y),
                             zv::Vec2(kScoreLaneX, win.height - kScoreDepth),
                             zv::Vec2(win.width / 2, win.height - kScoreDepth)};
    float lengths[3], total = 0;
    zv::Vec2 from = start;
    for (int k = 0; k < 3; ++k) {
        lengths[k] = way[k].distance(from);
        total += lengths[k];
        from = way[k];
    }
    std::vector<zv::FiniteTimeAction*> legs;
    for (int k = 0; k < 3; ++k)
        legs.push_back(zv::MoveTo::create(
            total > 0 ? kScoreFlightSeconds * lengths[k] / total : kScoreFlightSeconds / 3,
            parent->convertToNodeSpace(way[k])));
    std::vector<zv::FiniteTimeAction*> steps;
    if (points >= kPraisedPoints) {
        steps.push_back(zv::Hide::create());
        steps.push_back(zv::DelayTime::create(kComboBlinkSeconds));
        steps.push_back(zv::Show::create());
    }
    if (onShow) {
        zv::Node* shown = label;
        steps.push_back(zv::CallFunc::create([shown, onShow]() { onShow(shown); }));
    }
    if (ReducedMotion::isOn()) {
        steps.push_back(zv::FadeOut::create(kScoreFadeSeconds));
    } else {
        steps.push_back(zv::Spawn::create(zv::Sequence::create(legs),
                                          zv::ScaleTo::create(kScoreGrowSeconds, kScoreEndScale)));
    }
    steps.push_back(zv::RemoveSelf::create());
    label->runAction(zv::Sequence::create(steps));
    return label;
}
