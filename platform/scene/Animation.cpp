/*
 * Builds animations from given frames, from a strip cut into equal columns, or frame by frame by
 * name. The other factories go through create, so they too hand out an autoreleased object.
 */
#include "platform/scene/Animation.h"

#include "platform/base/Log.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/SpriteFrame.h"

namespace zv {

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

Animation* Animation::createWithStrip(const std::string& image, int count, float delayPerUnit,
                                      unsigned loops) {
    Animation* a = create();
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    SpriteFrame* whole = Sprite::findFrame(image);
    // Also keeps the division below away from a zero count; the caller still gets an animation,
    // just without frames.
    if (!whole || count <= 0) {
        if (whole) logf("animation strip \"%s\": %d frames cannot be cut", image.c_str(), count);
        return a;
    }
    const Size& s = whole->getOriginalSize();
    float w = s.width / static_cast<float>(count);
    // A strip 300 wide with 4 frames gives columns 75 wide at x = 0, 75, 150 and 225.
    for (int i = 0; i < count; ++i) a->addSpriteFrame(whole->crop(Rect(i * w, 0, w, s.height)));
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
    if (!frame) return;
    // A negative delay counts as zero, so it cannot shorten the total.
    frames_.push_back(Frame{frame, delayUnits > 0 ? delayUnits : 0});
}

void Animation::addSpriteFrameWithFile(const std::string& name) {
    if (SpriteFrame* f = Sprite::findFrame(name)) addSpriteFrame(f);
}

float Animation::getTotalDelayUnits() const {
    float total = 0;
    for (const Frame& f : frames_) total += f.delayUnits;
    return total;
}

}  // namespace zv
