// A frame animation: sprite frames shown one after another, each for a number of delay units.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Ref.h"
#include "platform/scene/SpriteFrame.h"

namespace zv {

// One loop lasts the sum of the frames' delay units times the delay per unit; Animate plays
// the loops. With restoreOriginalFrame, the sprite gets back the frame it showed before the
// animation when the animation has run to its end. (An animation stopped early leaves the frame
// it was showing: the action manager drops removed actions without stopping them.)
class Animation : public Ref {
public:
    struct Frame {
        RefPtr<SpriteFrame> spriteFrame;
        float delayUnits = 1;
    };

    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops = 1);
    // A strip picture (sheet frame or file) cut into `count` frames of equal width, left to
    // right. A missing picture, or one too small to give each frame a pixel of width and height,
    // gives `count` blank frames that last as long (logged, the small one once per picture).
    static Animation* createWithStrip(const std::string& image, int count, float delayPerUnit,
                                      unsigned loops = 1);

    void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1);
    // Frame name first, then picture file; a missing one is logged and skipped.
    void addSpriteFrameWithFile(const std::string& name);
    const std::vector<Frame>& getFrames() const { return frames_; }

    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds > 0 ? seconds : 0; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    float getTotalDelayUnits() const;
    // One loop, in seconds.
    float getDuration() const { return getTotalDelayUnits() * delayPerUnit_; }

private:
    Animation() = default;
    std::vector<Frame> frames_;
    float delayPerUnit_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace zv
