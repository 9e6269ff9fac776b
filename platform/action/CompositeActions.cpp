/*
 * Drives child actions from the clock of one parent. Sequence, Spawn and Repeat turn the fraction
 * t into seconds and hand each child its own fraction through update(), without stepping it, while
 * RepeatForever passes step() on to its inner action. Each composite retains its children until
 * its destructor and makes itself their owner, so a cancelled outer composite also halts the inner
 * ones. As a child's update can cancel the composite, the loops ask isCancelled() again before
 * they stop or start anything more.
 */
#include "platform/action/CompositeActions.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/scene/Scheduler.h"

namespace zv {
namespace {
constexpr double kSlack = Scheduler::kTimeSlack;

// Null entries are dropped, so the result can be shorter than the input. Each kept action holds
// one reference, which the composite's destructor gives back.
std::vector<FiniteTimeAction*> keep(const std::vector<FiniteTimeAction*>& in, Action* owner) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(in.size());
    for (FiniteTimeAction* a : in) {
        if (!a) continue;
        a->retain();
        a->setOwner(owner);
        out.push_back(a);
    }
    return out;
}
}  // namespace

// ---- Sequence

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(0) {
    actions_ = keep(actions, this);
    starts_.reserve(actions_.size());
    double t = 0;
    for (FiniteTimeAction* a : actions_) {
        starts_.push_back(t);
        t += a->getDuration();
    }
    duration_ = static_cast<float>(t);
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence(actions);
    s->autorelease();
    return s;
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : actions_) a->release();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No child starts here. Each is started in update() when its turn comes, so it begins from the
    // state its predecessors left on the target.
    current_ = -1;
    finished_ = false;
}

void Sequence::update(float t) {
    if (finished_ || actions_.empty()) return;
    double time = t >= 1.0f ? duration_ : t * static_cast<double>(duration_);
    // One update may finish several children. With durations 0.5, 0 and 0.5 the starts are 0, 0.5
    // and 0.5; at t = 0.6 the first two get their final update and the third gets (0.6 - 0.5) /
    // 0.5 = 0.2.
    for (;;) {
        if (isCancelled()) return;
        if (current_ < 0) {
            current_ = 0;
            actions_[0]->startWithTarget(target_);
        }
        FiniteTimeAction* a = actions_[current_];
        double start = starts_[current_];
        double d = a->getDuration();
        bool last = current_ + 1 == static_cast<int>(actions_.size());
        // The last child ends with the sequence itself, at t = 1, and not by comparing times, so
        // rounding in the summed durations cannot end it early or leave it open.
        bool reached = last ? t >= 1.0f : time + kSlack >= start + d;
        if (!reached) {
            // The slack can end the previous child slightly before this one's start, which makes
            // time - start negative; the clamp turns that into 0.
            a->update(d > 0 ? static_cast<float>(std::clamp((time - start) / d, 0.0, 1.0)) : 1.0f);
            return;
        }
        a->update(1.0f);
        if (isCancelled()) return;
        a->stop();
        if (last) {
            finished_ = true;
            return;
        }
        ++current_;
        actions_[current_]->startWithTarget(target_);
    }
}

void Sequence::stop() {
    // Only the current child can still be running, as earlier ones were stopped when they ended. A
    // null target means it has been stopped already.
    if (current_ >= 0 && !finished_ && actions_[current_]->getTarget()) actions_[current_]->stop();
    ActionInterval::stop();
}

// ---- Spawn

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions) : ActionInterval(0) {
    actions_ = keep(actions, this);
    float d = 0;
    for (FiniteTimeAction* a : actions_) d = std::max(d, a->getDuration());
    duration_ = d;
    finished_.assign(actions_.size(), false);
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn(actions);
    s->autorelease();
    return s;
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : actions_) a->release();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    // Unlike in a sequence, all children start together, before any of them has been updated.
    for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}

void Spawn::update(float t) {
    double time = t >= 1.0f ? duration_ : t * static_cast<double>(duration_);
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (isCancelled()) return;
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i];
        double d = a->getDuration();
        // With children of 0.5 s and 2 s, t = 0.25 is 0.5 s: the first gets its final update and
        // is stopped, the second gets 0.25. finished_ then keeps the first from being updated
        // again.
        if (t >= 1.0f || d <= 0 || time + kSlack >= d) {
            a->update(1.0f);
            if (isCancelled()) return;
            a->stop();
            finished_[i] = true;
        } else {
            a->update(static_cast<float>(time / d));
        }
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i] && actions_[i]->getTarget()) actions_[i]->stop();
    ActionInterval::stop();
}

// ---- Repeat

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(action->getDuration() * times), inner_(action), times_(times) {
    inner_->retain();
    inner_->setOwner(this);
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    auto* r = new Repeat(action, times);
    r->autorelease();
    return r;
}

Repeat::~Repeat() {
    inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    innerRunning_ = false;
}

void Repeat::update(float t) {
    double d = inner_->getDuration();
    double time = t >= 1.0f ? duration_ : t * static_cast<double>(duration_);
    // The number of runs that should be complete by now; all of them at t = 1 or when the inner
    // action has no duration. Three runs of 0.5 s at t = 0.8 make 1.2 s, so two are due and the
    // third gets (1.2 - 1.0) / 0.5 = 0.4.
    unsigned due = times_;
    if (d > 0 && t < 1.0f)
        due = std::min<unsigned>(times_, static_cast<unsigned>(std::floor((time + kSlack) / d)));
    while (completed_ < due) {
        if (isCancelled()) return;
        // A run begun in an earlier update is finished, not restarted. A run skipped over by a
        // long frame still gets its start, final update and stop.
        if (!innerRunning_) inner_->startWithTarget(target_);
        inner_->update(1.0f);
        if (isCancelled()) return;
        inner_->stop();
        innerRunning_ = false;
        ++completed_;
    }
    // An inner action without duration always leaves here, since all its runs were due, so the
    // division by d below never sees zero.
    if (completed_ >= times_ || isCancelled()) return;
    if (!innerRunning_) {
        inner_->startWithTarget(target_);
        innerRunning_ = true;
    }
    inner_->update(static_cast<float>(std::clamp((time - completed_ * d) / d, 0.0, 1.0)));
}

void Repeat::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

// ---- RepeatForever

RepeatForever::RepeatForever(ActionInterval* action) : ActionInterval(0), inner_(action) {
    inner_->retain();
    inner_->setOwner(this);
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    // Each turn of the loop in step() uses up one inner duration, so an action with none could
    // keep that loop from ending.
    if (action->getDuration() <= kSlack) {
        log("RepeatForever: an action without duration cannot repeat forever");
        return nullptr;
    }
    auto* r = new RepeatForever(action);
    r->autorelease();
    return r;
}

RepeatForever::~RepeatForever() {
    inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    inner_->step(dt);
    while (!isCancelled() && inner_->isDone()) {
        // Read before the restart, which begins a new run. An inner action of 0.5 s brought to 0.6
        // s hands 0.1 s to its next run, and a long frame may pass through several runs.
        double overrun = inner_->getOverrun();
        inner_->stop();
        inner_->startWithTarget(target_);
        inner_->step(static_cast<float>(overrun));
    }
}

void RepeatForever::stop() {
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

}  // namespace zv
