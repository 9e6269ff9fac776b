#include "platform/action/Animate.h"

#include <gtest/gtest.h>

#include "platform/action/CompositeActions.h"
#include "platform/action/EaseActions.h"
#include "platform/action/IntervalActions.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Director.h"
#include "support/RenderFixture.h"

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
        frames(0);
        Director::getInstance()->drawScene();
        Color4B c = screen().colorAt(100, kHeight - 1 - 100);
        if (c.r == 255 && c.g == 255) return 9;
        if (c.r == 255) return 0;
        if (c.g == 255) return 1;
        if (c.b == 255) return 2;
        return -1;
    }
    Sprite* restingSprite() {
        Sprite* s = Sprite::create("rest.png");
        s->setPosition(100, 100);
        scene()->addChild(s);
        return s;
    }
    Animate* strip() { return Animate::create(Animation::createWithStrip("strip.png", 3, 0.1f)); }
    // The frame shown after each of the next n frames.
    std::vector<int> watch(Sprite* s, int n) {
        std::vector<int> seen;
        for (int i = 0; i < n; ++i) {
            frames(1);
            seen.push_back(shown(s));
        }
        return seen;
    }
};

// `count` frames of the same picture, appended.
std::vector<int>& operator<<(std::vector<int>& v, std::pair<int, int> run) {
    v.insert(v.end(), static_cast<size_t>(run.second), run.first);
    return v;
}
std::pair<int, int> times(int frame, int count) {
    return {frame, count};
}

TEST_F(AnimateTest, ShowsEachFrameForItsDelayAndKeepsTheLast) {
    Animation* animation = Animation::createWithStrip("strip.png", 3, 0.1f);
    ASSERT_EQ(animation->getFrames().size(), 3u);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.3f);
    Sprite* s = Sprite::create("rest.png");
    s->setPosition(100, 100);
    scene()->addChild(s);
    Animate* a = Animate::create(animation);
    s->runAction(a);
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

TEST_F(AnimateTest, AStripPictureTooSmallOrMissingShowsNothingForAsLongAndIsNamedOnce) {
    struct Case {
        const char* picture;
        int width, height;  // 0: no file
        bool cut;
    };
    const Case cases[] = {
        {"one-pixel.png", 1, 1, false},  // a stand-in for the real strip
        {"narrow.png", 5, 10, false},    // less than a pixel a frame
        {"absent.png", 0, 0, false},
        {"exact.png", 60, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        if (c.width > 0) writeSolid(c.picture, c.width, c.height, Color4B(255, 0, 0, 255));
        LogLines log;
        for (int played = 0; played < 3; ++played) {
            Animation* animation = Animation::createWithStrip(c.picture, 6, 0.05f);
            // The game times what follows a strip by its end: it lasts 0.3 s either way.
            ASSERT_EQ(animation->getFrames().size(), 6u);
            EXPECT_FLOAT_EQ(animation->getDuration(), 0.3f);
            for (const Animation::Frame& f : animation->getFrames())
                EXPECT_EQ(f.spriteFrame->getTexture() != nullptr, c.cut);
            Sprite* s = restingSprite();
            s->runAction(Animate::create(animation));
            frames(17);
            EXPECT_EQ(shown(s), c.cut ? 0 : -1);
            EXPECT_EQ(s->getNumberOfRunningActions(), 1u);
            frames(2);
            EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
            s->removeFromParent();
        }
        const int named = log.count({"animation strip", c.picture, "cannot be cut into 6 frames"});
        EXPECT_EQ(named, c.cut || c.width == 0 ? 0 : 1) << log.joined();
        if (c.width == 0) {
            EXPECT_EQ(log.count({c.picture, "not found"}), 1) << log.joined();
        }
    }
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

// Most of the game's strips run inside a composite, which drives the animation through its
// progress and never steps it: each composite must show every frame at its moment.

TEST_F(AnimateTest, PlaysEveryFrameInsideASequence) {
    // A fireworks spark: a wait, the trail, then the burst, each strip 0.1 s per frame.
    Sprite* s = restingSprite();
    s->runAction(
        Sequence::create(DelayTime::create(0.1f), strip(), strip(), DelayTime::create(0.1f)));
    std::vector<int> expected;
    expected << times(9, 5) << times(0, 6) << times(1, 6) << times(2, 6)  // first strip
             << times(0, 6) << times(1, 6) << times(2, 6)                 // second strip
             << times(2, 8);                                              // the wait keeps it
    EXPECT_EQ(watch(s, 49), expected);
}

TEST_F(AnimateTest, PlaysEveryFrameInsideASpawn) {
    Sprite* s = restingSprite();
    s->runAction(Spawn::create(strip(), MoveBy::create(0.5f, Vec2(2, 0))));
    std::vector<int> expected;
    expected << times(0, 5) << times(1, 6) << times(2, 6) << times(2, 15);
    EXPECT_EQ(watch(s, 32), expected);
}

TEST_F(AnimateTest, PlaysEveryFrameInEachRoundOfARepeat) {
    Sprite* s = restingSprite();
    s->runAction(Repeat::create(strip(), 2));
    std::vector<int> expected;
    expected << times(0, 5) << times(1, 6) << times(2, 6)  // first round
             << times(0, 6) << times(1, 6) << times(2, 6)  // second round
             << times(2, 4);
    EXPECT_EQ(watch(s, 39), expected);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, PlaysEveryFrameInEachRoundOfARepeatForever) {
    // The fireworks loop: a strip and a pause, forever.
    Sprite* s = restingSprite();
    s->runAction(RepeatForever::create(Sequence::create(strip(), DelayTime::create(0.1f))));
    std::vector<int> expected;
    expected << times(0, 5) << times(1, 6) << times(2, 6) << times(2, 6);
    for (int round = 0; round < 2; ++round)
        expected << times(0, 6) << times(1, 6) << times(2, 6) << times(2, 6);
    EXPECT_EQ(watch(s, 71), expected);
}

TEST_F(AnimateTest, FollowsTheEasedProgressInsideAnEase) {
    // Sine-in over 0.3 s: the eased time passes 0.1 s after 9.64 frames and 0.2 s after 14.1.
    Sprite* s = restingSprite();
    s->runAction(EaseSineIn(strip()));
    std::vector<int> expected;
    expected << times(0, 9) << times(1, 5) << times(2, 6);
    EXPECT_EQ(watch(s, 20), expected);
}

TEST_F(AnimateTest, PlaysEveryFrameInsideNestedComposites) {
    // A spawn inside a sequence inside a repeat: each layer hands its progress down.
    Sprite* s = restingSprite();
    s->runAction(Repeat::create(Sequence::create(DelayTime::create(0.05f),
                                                 Spawn::create(strip(), FadeTo::create(0.2f, 255))),
                                2));
    std::vector<int> expected;
    expected << times(9, 2) << times(0, 6) << times(1, 6) << times(2, 6)  // first round
             << times(2, 3) << times(0, 6) << times(1, 6) << times(2, 6)  // second round's wait
             << times(2, 1);
    EXPECT_EQ(watch(s, 42), expected);
}

}  // namespace
