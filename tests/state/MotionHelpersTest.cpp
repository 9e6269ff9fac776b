/*
 * Drives the motion helpers frame by frame and checks where a node ends, when its actions finish,
 * and what reduced motion or a null node does instead. Time is counted in frames of 1/60 s, so 6
 * frames are 0.1 s. Each test puts fresh nodes into the fixture's scene. GameUtil keeps the screen
 * class from its first use, so a new frame size counts only after resetScreenClass().
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/scene/Node.h"
#include "state/GameUtil.h"
#include "state/ReducedMotion.h"
#include "support/SceneFixture.h"

using zv::Node;
using zv::Vec2;

namespace {

class MotionHelpersTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Cleared on both sides of a test: a class kept from an earlier test would decide the end
        // scale here, and one taken here would leak into the next.
        GameUtil::resetScreenClass();
    }
    void TearDown() override {
        GameUtil::resetScreenClass();
        SceneFixture::TearDown();
    }
    Node* node(Vec2 at = {100, 200}) {
        Node* n = Node::create();
        n->setPosition(at);
        scene()->addChild(n);
        return n;
    }
};

TEST_F(MotionHelpersTest, ShakesEndExactlyWhereTheyBeganAndOnTime) {
    Node* a = node();
    GameUtil::shake(a);
    // One frame short of the end, so the pair of checks catches a shake that stops early as well
    // as one that runs on.
    frames(5);
    EXPECT_EQ(a->getNumberOfRunningActions(), 1u);
    frames(1);  // 0.1 s
    EXPECT_EQ(a->getPosition(), Vec2(100, 200));
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);

    Node* b = node();
    GameUtil::shake2(b);
    float highest = 0;
    for (int i = 0; i < 35; ++i) {
        frames(1);
        highest = std::max(highest, b->getPositionY() - 200);
    }
    EXPECT_GE(highest, 25.0f);  // it really shakes
    frames(1);                  // 0.6 s
    EXPECT_EQ(b->getPosition(), Vec2(100, 200));
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
}

TEST_F(MotionHelpersTest, ScalePulseEndsByScreenClass) {
    struct Case {
        float w, h, end;
    };
    for (Case c : {Case{720, 1280, 1.0f}, Case{768, 1024, 0.7f}}) {
        director()->setFrameSize(c.w, c.h);
        // Must follow setFrameSize; without it the second case would still be treated as the phone
        // of the first and end at 1.0.
        GameUtil::resetScreenClass();
        Node* n = node();
        n->setScale(3.0f);
        GameUtil::shake(n, 1.5f, 0.8f);
        frames(6);
        // The pulse passes three stages of 0.1 s each: from 3.0 to the first argument, then to the
        // second, then to the end scale of the screen class. The starting scale is not restored.
        EXPECT_EQ(n->getScale(), 1.5f);
        frames(6);
        EXPECT_EQ(n->getScale(), 0.8f);
        frames(6);
        EXPECT_EQ(n->getScaleX(), c.end) << c.w << "x" << c.h;
        EXPECT_EQ(n->getScaleY(), c.end);
    }
}

TEST_F(MotionHelpersTest, ScreenClassIsTakenOnceWithAGapBetweenTheClasses) {
    struct Case {
        float w, h;
        bool phone, pad;
    };
    // Height over width decides: 1.78 is a phone, 1.333 and 1.489 are pads, while 1.495 and 1.5
    // are neither. Code that treats "not a phone" as a pad would be wrong in that gap.
    for (Case c : {Case{720, 1280, true, false}, Case{768, 1024, false, true},
                   Case{1000, 1495, false, false}, Case{1000, 1500, false, false},
                   Case{1000, 1489, false, true}}) {
        director()->setFrameSize(c.w, c.h);
        GameUtil::resetScreenClass();
        EXPECT_EQ(GameUtil::isPhone(), c.phone) << c.w << "x" << c.h;
        EXPECT_EQ(GameUtil::isPad(), c.pad) << c.w << "x" << c.h;
    }
    director()->setFrameSize(720, 1280);  // kept from the first call: no change now
    EXPECT_FALSE(GameUtil::isPhone());
}

TEST_F(MotionHelpersTest, JellyJumpStaysWithinItsScaleAndLandsOnIt) {
    Node* n = node();
    n->setScale(0.7f);  // the tool bar's icons sit at their base scale
    GameUtil::jellyJump(n, 30, false, 0, 0, 0.7f);
    float maxX = 0;
    for (int i = 0; i < 53; ++i) {
        frames(1);
        maxX = std::max(maxX, n->getScaleX());
        // The stretch is relative to the base scale: at most 1.2 * 0.7 = 0.84. The check after the
        // loop that 0.8 was passed keeps a motionless node from satisfying this bound.
        EXPECT_LE(n->getScaleX(), 1.2f * 0.7f + 1e-5f) << "frame " << i;
    }
    EXPECT_GT(maxX, 0.8f);
    frames(1);  // 0.9 s
    EXPECT_EQ(n->getScaleX(), 0.7f);
    EXPECT_EQ(n->getScaleY(), 0.7f);
    EXPECT_EQ(n->getPosition(), Vec2(100, 200));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(MotionHelpersTest, RepeatedJumpStartsAgainEveryJumpPlusDelay) {
    Node* n = node();
    GameUtil::jump(n, 30, true, 1.0f);
    // Each round: 0.7 s of jump back on the ground at scale 1, then 1.0 s of rest.
    for (int round = 0; round < 3; ++round) {
        frames(42);
        EXPECT_EQ(n->getScaleX(), 1.0f) << round;
        EXPECT_EQ(n->getPosition(), Vec2(100, 200)) << round;
        frames(60);
        EXPECT_EQ(n->getPosition(), Vec2(100, 200)) << round;
    }
    // Three rounds took 3 * 102 = 306 frames, so these 12 are the first 0.2 s of the next jump.
    frames(12);  // into the fourth jump: airborne
    EXPECT_GT(n->getPositionY(), 200.0f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    // The repeating jump has no end of its own.
    n->stopAllActions();
}

// Reduced motion: nothing moves or pulses, but each node ends as the motion would leave it,
// and the jump's armed look is a still, larger node.
TEST_F(MotionHelpersTest, WithReducedMotionNodesOnlyTakeTheirEndState) {
    ReducedMotion::setRunWish(true);
    Node* shaken = node();
    Node* shaken2 = node();
    Node* pulsed = node();
    Node* jumper = node();
    pulsed->setScale(3.0f);
    GameUtil::shake(shaken);
    GameUtil::shake2(shaken2);
    GameUtil::shake(pulsed, 1.5f, 0.8f);
    GameUtil::jellyJump(jumper, 30, true, 0.5f, 1, 0.7f);
    // Taken back before the checks, with no frame run since the calls: the helpers have to set the
    // end state at once, when they are called.
    ReducedMotion::setRunWish(false);
    for (Node* n : {shaken, shaken2, pulsed, jumper}) {
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(n->getPosition(), Vec2(100, 200));
    }
    EXPECT_EQ(pulsed->getScale(), GameUtil::isPhone() ? 1.0f : 0.7f);
    EXPECT_FLOAT_EQ(jumper->getScale(), GameUtil::kStillJumpScale * 0.7f);
    EXPECT_EQ(shaken->getScale(), 1.0f);
}

TEST_F(MotionHelpersTest, WithoutANodeNothingHappens) {
    GameUtil::shake(nullptr, 1.5f, 0.8f);
    GameUtil::shake(nullptr);
    GameUtil::shake2(nullptr);
    GameUtil::jump(nullptr, 30, true, 1.0f);
    GameUtil::jellyJump(nullptr, 30, true, 0.5f, 1, 1.0f);
    // Gives anything that was scheduled despite the null node a chance to run.
    frames(1);
}

}  // namespace
