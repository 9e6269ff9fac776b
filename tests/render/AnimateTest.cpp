/*
 * Plays a strip animation on a sprite and tells from one rendered pixel which picture is showing.
 * The strip's three frames differ only in colour and the resting picture is white, so the colour
 * at the sprite's position names the frame. Each test steps time by a counted number of frames,
 * six to each 0.1 s delay, and the sprite must stand at (100, 100), where the probe reads.
 */
#include "platform/action/Animate.h"

#include <gtest/gtest.h>

#include "platform/action/CompositeActions.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Director.h"
#include "render/RenderFixture.h"

using namespace zv;

namespace {

class AnimateTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // Three 10 × 10 frames side by side: red, green, blue.
        writePicture("strip.png", 30, 10, [](int x, int) {
            return x < 10   ? Color4B(255, 0, 0, 255)
                   : x < 20 ? Color4B(0, 255, 0, 255)
                            : Color4B(0, 0, 255, 255);
        });
        writeSolid("rest.png", 16, 16, Color4B(255, 255, 255, 255));
    }
    // Which frame the sprite shows: 0, 1, 2 by colour, 9 for the resting picture.
    int shown(Sprite* s) {
        // Steps no time, so looking at the sprite between two steps does not disturb the count.
        frames(0);
        Director::getInstance()->drawScene();
        Color4B c = screen().colorAt(100, kHeight - 1 - 100);
        // White has full red as well, so it must be ruled out before the test for red.
        if (c.r == 255 && c.g == 255) return 9;
        if (c.r == 255) return 0;
        if (c.g == 255) return 1;
        if (c.b == 255) return 2;
        return -1;
    }
};

TEST_F(AnimateTest, ShowsEachFrameForItsDelayAndKeepsTheLast) {
    Animation* animation = Animation::createWithStrip("strip.png", 3, 0.1f);
    ASSERT_EQ(animation->getFrames().size(), 3u);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.3f);
    Sprite* s = Sprite::create("rest.png");
    s->setPosition(100, 100);
    scene()->addChild(s);
    Animate* a = Animate::create(animation);
    s->runAction(a);
    // Read before any frame is stepped: starting the action must by itself put the first 10 × 10
    // frame on the sprite.
    EXPECT_EQ(s->getContentSize(), Size(10, 10));
    std::vector<int> seen;
    for (int i = 0; i < 20; ++i) {
        frames(1);
        seen.push_back(shown(s));
    }
    // Frame k from 0.1·k s: frames 1-5 show red, 6-11 green, 12-17 blue, and blue stays.
    std::vector<int> expected = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, RestoresTheOriginalFrameWhenAsked) {
    RefPtr<Animation> animation = Animation::createWithStrip("strip.png", 3, 0.1f, 2);
    animation->setRestoreOriginalFrame(true);
    Sprite* s = Sprite::create("rest.png");
    s->setPosition(100, 100);
    scene()->addChild(s);
    s->runAction(Animate::create(animation.get()));
    frames(20);  // inside the second loop
    EXPECT_EQ(shown(s), 0);
    // Two loops of 0.3 s last 36 frames, so after 40 the action has ended and the white picture is
    // back.
    frames(20);
    EXPECT_EQ(shown(s), 9);
    EXPECT_EQ(s->getContentSize(), Size(16, 16));
}

TEST_F(AnimateTest, RepeatsForeverInsideAComposite) {
    Sprite* s = Sprite::create("rest.png");
    s->setPosition(100, 100);
    scene()->addChild(s);
    s->runAction(
        RepeatForever::create(Animate::create(Animation::createWithStrip("strip.png", 3, 0.1f))));
    frames(18 + 2);  // two frames into the second loop
    EXPECT_EQ(shown(s), 0);
    frames(6);
    EXPECT_EQ(shown(s), 1);
}

}  // namespace
