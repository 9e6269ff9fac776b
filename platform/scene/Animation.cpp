#include "platform/scene/Animation.h"

#include <string>
#include <unordered_set>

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
    const Size s = whole ? whole->getOriginalSize() : Size();
    const float w = count > 0 ? s.width / static_cast<float>(count) : 0;
    // A picture that is missing (logged where it was looked for) or too small for its frames (a
    // stand-in, a damaged file) shows nothing rather than slivers of less than a pixel, for as
    // long as the strip would have played: what waits for its end still waits as long. A strip
    // plays at every cleared star: it is named once.
    if (!whole || w < 1 || s.height < 1) {
        static std::unordered_set<std::string> reported;
        if (whole && reported.insert(image).second)
            logf(
                "animation strip \"%s\": its picture of %gx%g cannot be cut into %d frames; "
                "it is left blank",
                image.c_str(), static_cast<double>(s.width), static_cast<double>(s.height), count);
        for (int i = 0; i < count; ++i)
            a->addSpriteFrame(SpriteFrame::create(nullptr, Rect(), false, Vec2(), Size()));
        return a;
    }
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
