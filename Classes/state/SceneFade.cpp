/*
 * Covers a scene with a black layer that fades out and then removes itself, so a caller has
 * nothing to clean up.
 */
#include "state/SceneFade.h"

#include "platform/action/CompositeActions.h"
#include "platform/action/InstantActions.h"
#include "platform/action/IntervalActions.h"
#include "platform/scene/Director.h"
#include "platform/scene/LayerColor.h"
#include "platform/scene/Scene.h"
#include "state/ReducedMotion.h"

void SceneFade::fadeIn(zv::Scene* scene) {
    if (!scene || ReducedMotion::isOn()) return;
    const zv::Rect screen = zv::Director::getInstance()->getVisibleRect();
    zv::LayerColor* veil =
        zv::LayerColor::create(zv::Color4B(0, 0, 0, 255), screen.size.width, screen.size.height);
    // The visible area need not start at 0, 0, so the veil takes its origin as well as its size.
    veil->setPosition(screen.origin.x, screen.origin.y);
    veil->setName(kName);
    scene->addChild(veil, kZOrder);
    veil->runAction(zv::Sequence::create(zv::FadeOut::create(kSeconds), zv::RemoveSelf::create()));
}
