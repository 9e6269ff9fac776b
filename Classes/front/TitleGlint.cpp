/*
 * Runs the title's glint as one endless tagged action: place, flare up, die down, wait. play()
 * builds that action from the parent's size and the reduced-motion setting, both fixed for the
 * whole run, while the random spot is drawn anew in each round. The tag is what lets stop() and a
 * repeated play() find the running action.
 */
#include "front/TitleGlint.h"

#include "platform/action/CompositeActions.h"
#include "platform/action/InstantActions.h"
#include "platform/action/IntervalActions.h"
#include "state/GameUtil.h"
#include "state/ReducedMotion.h"

namespace {

constexpr int kGlintActionTag = 102;
// It stands at this size while motion is reduced.
constexpr float kStillScale = 0.35f;

// A random offset in [-1, 1] scaled to 30 units, for the glint's next spot.
float jitter() {
    // Dividing by a float keeps the fraction: a draw of 500 gives 0.5, hence 15 units.
    return GameUtil::getRandomNum(-1000, 1000) / 1000.0f * 30;
}

}  // namespace

TitleGlint* TitleGlint::create() {
    auto* glint = new TitleGlint();
    glint->initWithName("light.png");
    glint->setAmbient(true);
    glint->autorelease();
    return glint;
}

void TitleGlint::play() {
    // Without a parent the flag stays false, so a later play() tries again.
    if (!titleSizeTaken_ && getParent()) {
        titleSize_ = getParent()->getContentSize();
        titleSizeTaken_ = true;
    }
    const zv::Size title = titleSize_;
    // With reduced motion the glint neither turns nor grows; its rounds keep their length, and
    // their draws.
    const bool still = ReducedMotion::isOn();
    auto* place = zv::CallFunc::create([this, title, still]() {
        setPosition(title.width * 0.5f + jitter(), title.height - 50 + jitter());
        setScale(still ? kStillScale : 0.2f);
        setOpacity(100);
        setVisible(true);
    });
    auto turn = [still]() -> zv::FiniteTimeAction* {
        return still ? static_cast<zv::FiniteTimeAction*>(zv::DelayTime::create(0.8f))
                     : zv::RotateBy::create(0.8f, 60);
    };
    auto grow = [still](float seconds, float scale) -> zv::FiniteTimeAction* {
        return still ? static_cast<zv::FiniteTimeAction*>(zv::DelayTime::create(seconds))
                     : zv::ScaleTo::create(seconds, scale);
    };
    // A spawn lasts as long as its longest part, here the 0.8 s turn; dieDown lasts 1.0 s by its
    // fade. With the final wait a round takes 0.8 + 1.0 + 1.0 = 2.8 s.
    auto* flareUp = zv::Spawn::create(zv::FadeIn::create(0.3f), turn(), grow(0.2f, 0.5f));
    auto* dieDown = zv::Spawn::create(zv::FadeOut::create(1.0f), turn(), grow(0.4f, 0.1f));
    auto* glint = zv::RepeatForever::create(
        zv::Sequence::create(place, flareUp, dieDown, zv::DelayTime::create(1.0f)));
    glint->setTag(kGlintActionTag);
    // Ends an earlier run first, so two loops never drive the glint together.
    stopActionByTag(kGlintActionTag);
    runAction(glint);
}

void TitleGlint::stop() {
    stopActionByTag(kGlintActionTag);
}
