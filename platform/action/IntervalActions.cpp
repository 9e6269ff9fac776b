/*
 * Carries a node's position, scale, rotation, opacity, colour or visibility through a span of
 * time. startWithTarget() must run before update(), because it captures the start values that
 * update() works from. Values are computed from the fraction t, not from the size of the last
 * step, so uneven frames add no drift, and t at or above 1 picks the end value directly. Relative
 * moves and curves also remember the position they last wrote, to tell their own motion from that
 * of others.
 */
#include "platform/action/IntervalActions.h"

#include <cmath>

#include "platform/scene/Node.h"

namespace zv {
namespace {
float lerp(float a, float b, float t) {
    // Returns b itself at the end, since a + (b - a) can miss b through float rounding.
    return t >= 1.0f ? b : a + (b - a) * t;
}
uint8_t lerp8(uint8_t a, uint8_t b, float t) {
    if (t >= 1.0f) return b;
    // Works in float so that the difference may be negative, then rounds: 0 to 255 at t = 0.5 is
    // 127.5 and gives 128, where a plain cast would give 127.
    return static_cast<uint8_t>(std::lround(a + (static_cast<float>(b) - a) * t));
}
}  // namespace

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy(duration, delta);
    a->autorelease();
    return a;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both start equal, so the first update sees no foreign movement unless something really moved
    // the node in between.
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Movements made by other actions since the last update shift this one's start.
    Vec2 current = target_->getPosition();
    // With start 0 and delta 100, the update at 0.5 writes 50. If another action then pushes the
    // node to 60, start becomes 10 and the move ends at 110.
    start_ = start_ + (current - previous_);
    Vec2 next = t >= 1.0f ? start_ + delta_ : start_ + delta_ * t;
    target_->setPosition(next);
    previous_ = next;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo(duration, position);
    a->autorelease();
    return a;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The distance is known only now that there is a node: from 30 to 100 it is 70. It must be set
    // on every start, as the node may begin somewhere else.
    delta_ = end_ - target->getPosition();
}

void MoveTo::update(float t) {
    if (!target_) return;
    // Unlike MoveBy, start_ is not shifted here, so movements made by others are overwritten.
    Vec2 next = t >= 1.0f ? end_ : start_ + delta_ * t;
    target_->setPosition(next);
    previous_ = next;
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    auto* a = new ScaleTo(duration, sx, sy);
    a->autorelease();
    return a;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(lerp(startX_, endX_, t));
    target_->setScaleY(lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    auto* a = new ScaleBy(duration, sx, sy);
    a->autorelease();
    return a;
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The factors are kept apart from the end values, which are overwritten here. A factor of 1.5
    // on scale 1 ends at 1.5, and a restart from there ends at 2.25.
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo(duration, degrees);
    a->autorelease();
    return a;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // fmod keeps the sign of the difference and leaves it within 360 either way, so one correction
    // is enough to reach -180 to 180. From 350 to 10 the difference is -340, which becomes 20, and
    // the node ends at 370, the same direction as 10.
    diff_ = std::fmod(end_ - start_, 360.0f);
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
}

void RotateTo::update(float t) {
    if (!target_) return;
    target_->setRotation(t >= 1.0f ? start_ + diff_ : start_ + diff_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy(duration, degrees);
    a->autorelease();
    return a;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (!target_) return;
    // The angle is not reduced as in RotateTo, so a delta of 720 makes two full turns.
    target_->setRotation(lerp(start_, start_ + delta_, t));
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo(duration, opacity);
    a->autorelease();
    return a;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerp8(start_, end_, t));
}

FadeIn* FadeIn::create(float duration) {
    // Only the end is fixed: the fade begins at the opacity the node has on start, so an opaque
    // node shows no change.
    auto* a = new FadeIn(duration, 255);
    a->autorelease();
    return a;
}

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut(duration, 0);
    a->autorelease();
    return a;
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    auto* a = new TintTo(duration, Color3B(r, g, b));
    a->autorelease();
    return a;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(Color3B(lerp8(start_.r, end_.r, t), lerp8(start_.g, end_.g, t),
                              lerp8(start_.b, end_.b, t)));
}

Blink* Blink::create(float duration, int times) {
    auto* a = new Blink(duration, times);
    a->autorelease();
    return a;
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
    if (!target_) return;
    if (t >= 1.0f) {
        target_->setVisible(originalVisible_);
        return;
    }
    // The constructor keeps times_ at 1 or more, so this cannot divide by zero. With two blinks a
    // slice is 0.5: the visibility is inverted up to 0.25, original up to 0.5, and then the same
    // again.
    float slice = 1.0f / times_;
    float m = std::fmod(t, slice);
    target_->setVisible(m > slice / 2 ? originalVisible_ : !originalVisible_);
}

void Blink::stop() {
    // A stop midway can fall in an inverted half, so the visibility is put back before the base
    // class takes over.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

static Vec2 bezierAt(const BezierConfig& c, float t) {
    // At t = 0.5 the weights are 0.375, 0.375 and 0.125; the remaining 0.125 belongs to the start
    // point, which is zero here.
    float u = 1 - t;
    // The start point's term vanishes: the curve is relative to the start.
    float b = 3 * t * u * u, d = 3 * t * t * u, e = t * t * t;
    return {b * c.controlPoint1.x + d * c.controlPoint2.x + e * c.endPosition.x,
            b * c.controlPoint1.y + d * c.controlPoint2.y + e * c.endPosition.y};
}

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* a = new BezierBy(duration, config);
    a->autorelease();
    return a;
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void BezierBy::update(float t) {
    if (!target_) return;
    Vec2 current = target_->getPosition();
    // Takes in foreign movement as MoveBy does, which carries the rest of the curve along with it.
    start_ = start_ + (current - previous_);
    Vec2 next = start_ + (t >= 1.0f ? config_.endPosition : bezierAt(config_, t));
    target_->setPosition(next);
    previous_ = next;
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* a = new BezierTo(duration, config);
    a->autorelease();
    return a;
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    Vec2 s = target->getPosition();
    // The inherited update() expects points relative to the start. They are derived from
    // absolute_, which stays unchanged, so the action can start again from another position.
    config_.controlPoint1 = absolute_.controlPoint1 - s;
    config_.controlPoint2 = absolute_.controlPoint2 - s;
    config_.endPosition = absolute_.endPosition - s;
}

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime(duration);
    a->autorelease();
    return a;
}

}  // namespace zv
