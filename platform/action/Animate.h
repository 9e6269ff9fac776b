// The frame-animation action: plays an Animation on a sprite.
#pragma once

#include "platform/action/Action.h"
#include "platform/base/Ref.h"
#include "platform/scene/Animation.h"

namespace zv {

// Frame k of a loop shows from the moment its predecessors' delays have passed, so with 0.1 s
// per frame at 60 frames a second each frame shows for six frames, and the last frame of the
// last loop stays when the action ends (unless the animation restores the original frame). On a
// node that is not a sprite the action only takes its time.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    Animation* getAnimation() const { return animation_.get(); }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    explicit Animate(Animation* animation);
    void showFrame(int index);

    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> original_;
    int shown_ = -1;
};

}  // namespace zv
