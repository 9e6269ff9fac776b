/*
 * Remaps the progress of a wrapped interval action through a curve. The wrapper takes over the
 * inner action's duration, passes start and stop on to it, and at each update hands it the eased
 * fraction instead of the linear one.
 */
#include "platform/action/EaseActions.h"

#include <cmath>

namespace zv {
namespace {
constexpr float kPi = 3.14159265358979f;
}

EaseAction::EaseAction(ActionInterval* inner, Curve curve)
    : ActionInterval(inner->getDuration()), inner_(inner), curve_(curve) {
    // Keeps the inner action alive as long as the wrapper; the destructor gives this reference
    // back.
    inner_->retain();
    inner_->setOwner(this);
}

EaseAction* EaseAction::create(ActionInterval* inner, Curve curve) {
    // Checked here because the constructor reads the duration from inner straight away.
    if (!inner) return nullptr;
    auto* a = new EaseAction(inner, curve);
    a->autorelease();
    return a;
}

EaseAction::~EaseAction() {
    inner_->release();
}

void EaseAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseAction::update(float t) {
    inner_->update(ease(curve_, t));
}

void EaseAction::stop() {
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

float EaseAction::ease(Curve curve, float t) {
    // Pins both ends, which some formulas miss: ExponentialOut at 1 would give 1 - 2^-10, about
    // 0.999.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (curve) {
        case Curve::ExponentialIn:
            // The subtracted term nearly cancels the 2^-10 left at t = 0 and fades to nothing at t
            // = 1.
            return std::pow(2.0f, 10 * (t - 1)) - 0.001f * (1 - t);
        case Curve::ExponentialOut:
            return 1 - std::pow(2.0f, -10 * t);
        case Curve::ExponentialInOut:
            return t < 0.5f ? 0.5f * std::pow(2.0f, 10 * (2 * t - 1))
                            : 0.5f * (2 - std::pow(2.0f, -10 * (2 * t - 1)));
        case Curve::SineIn:
            return 1 - std::cos(t * kPi / 2);
        case Curve::SineOut:
            return std::sin(t * kPi / 2);
        case Curve::SineInOut:
            return -0.5f * (std::cos(kPi * t) - 1);
        case Curve::BackOut: {
            const float s = 1.70158f;
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Curve::ElasticOut: {
            const float period = 0.3f;
            return std::pow(2.0f, -10 * t) * std::sin((t - period / 4) * (2 * kPi) / period) + 1;
        }
    }
    return t;
}

}  // namespace zv
