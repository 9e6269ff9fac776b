/*
 * Turns frame time into progress: step() adds dt to a clock and hands update() the fraction
 * reached. startWithTarget() rewinds that clock and so must begin each run.
 */
#include "platform/action/Action.h"

#include <algorithm>

#include "platform/scene/Scheduler.h"

namespace zv {

bool Action::isCancelled() const {
    for (const Action* a = this; a; a = a->owner_)
        if (a->cancelled_) return true;
    return false;
}

ActionInterval::ActionInterval(float duration) {
    duration_ = std::max(0.0f, duration);
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

bool ActionInterval::isDone() const {
    // The slack absorbs rounding, so sixty steps of 1/60 that sum to just under 1 s still end.
    return elapsed_ + Scheduler::kTimeSlack >= duration_;
}

double ActionInterval::getOverrun() const {
    return std::max(0.0, elapsed_ - duration_);
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    // Checking the end first keeps a zero duration out of the division.
    if (isDone()) {
        update(1.0f);
        return;
    }
    update(static_cast<float>(elapsed_ / duration_));
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float dt) {
    done_ = true;
    update(1.0f);
}

}  // namespace zv
