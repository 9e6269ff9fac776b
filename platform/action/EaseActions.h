// Easing: an action whose progress follows a curve instead of a straight line.
#pragma once

#include "platform/action/Action.h"

namespace zv {

// Wraps an action and feeds it eased progress; every curve maps 0 to 0 and 1 exactly to 1, so
// the wrapped action still ends on its final values.
class EaseAction : public ActionInterval {
public:
    enum class Curve {
        ExponentialIn,
        ExponentialOut,
        ExponentialInOut,
        SineIn,
        SineOut,
        SineInOut,
        BackOut,
        ElasticOut,
    };
    static EaseAction* create(ActionInterval* inner, Curve curve);
    ~EaseAction() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    static float ease(Curve curve, float t);

private:
    EaseAction(ActionInterval* inner, Curve curve);
    ActionInterval* inner_;
    Curve curve_;
};

// The names the game builds its motions with.
inline EaseAction* EaseExponentialIn(ActionInterval* a) {
    return EaseAction::create(a, EaseAction::Curve::ExponentialIn);
}
inline EaseAction* EaseExponentialOut(ActionInterval* a) {
    return EaseAction::create(a, EaseAction::Curve::ExponentialOut);
}
inline EaseAction* EaseExponentialInOut(ActionInterval* a) {
    return EaseAction::create(a, EaseAction::Curve::ExponentialInOut);
}
inline EaseAction* EaseSineIn(ActionInterval* a) {
    return EaseAction::create(a, EaseAction::Curve::SineIn);
}
inline EaseAction* EaseSineOut(ActionInterval* a) {
    return EaseAction::create(a, EaseAction::Curve::SineOut);
}
inline EaseAction* EaseSineInOut(ActionInterval* a) {
    return EaseAction::create(a, EaseAction::Curve::SineInOut);
}
inline EaseAction* EaseBackOut(ActionInterval* a) {
    return EaseAction::create(a, EaseAction::Curve::BackOut);
}
inline EaseAction* EaseElasticOut(ActionInterval* a) {
    return EaseAction::create(a, EaseAction::Curve::ElasticOut);
}

}  // namespace zv
