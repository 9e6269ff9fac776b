#include "platform/action/Animate.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Animation.h"
#include "platform/scene/Scheduler.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrame.h"

namespace zv {

Animate* Animate::create(Animation* animation) {
    auto* a = new Animate(animation);
    a->autorelease();
    return a;
}

Animate::Animate(Animation* animation)
    : ActionInterval(animation ? animation->getDuration() * animation->getLoops() : 0),
      animation_(animation) {}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* sprite = dynamic_cast<Sprite*>(target);
    original_ = sprite ? sprite->getSpriteFrame() : nullptr;
    shown_ = -1;
    showFrame(0);
}

void Animate::showFrame(int index) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || !animation_ || index == shown_) return;
    const auto& frames = animation_->getFrames();
    if (index < 0 || index >= static_cast<int>(frames.size())) return;
    sprite->setSpriteFrame(frames[static_cast<size_t>(index)].spriteFrame.get());
    shown_ = index;
}

void Animate::update(float t) {
    if (!target_ || !animation_ || animation_->getFrames().empty()) return;
    const auto& frames = animation_->getFrames();
    float loopUnits = animation_->getTotalDelayUnits();
    if (t >= 1.0f || loopUnits <= 0 || duration_ <= 0) {
        showFrame(static_cast<int>(frames.size()) - 1);
        return;
    }
    // The frame follows the progress it is given, never the action's own clock: inside a
    // sequence, a repeat or an ease the composite drives update() and never steps this action.
    // Time is in delay units within the current loop, compared with the scheduler's slack so
    // that a frame due on a frame boundary shows on that frame.
    double unit = animation_->getDelayPerUnit();
    double loops = animation_->getLoops() > 0 ? animation_->getLoops() : 1;
    double time = std::max(0.0, static_cast<double>(t)) * static_cast<double>(duration_);
    double units = time / unit + Scheduler::kTimeSlack / unit;
    double inLoop = std::fmod(units, static_cast<double>(loopUnits));
    if (units >= loopUnits * loops) inLoop = loopUnits;
    double start = 0;
    int index = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (inLoop + 1e-9 < start + frames[i].delayUnits || i + 1 == frames.size()) {
            index = static_cast<int>(i);
            break;
        }
        start += frames[i].delayUnits;
    }
    showFrame(index);
}

void Animate::stop() {
    if (animation_ && animation_->getRestoreOriginalFrame()) {
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setSpriteFrame(original_.get());
    }
    original_.reset();
    ActionInterval::stop();
}

}  // namespace zv
