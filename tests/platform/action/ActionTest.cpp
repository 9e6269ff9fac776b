/*
 * Checks node actions by starting them on a node, stepping a known number of frames and comparing
 * the node's values. The frame counts rest on a step of 1/60 s, so a duration of 0.1 s is six
 * frames. End values are mostly compared for exact equality, because an action has to land on its
 * target and not merely near it. The tests cover single actions, composites and easing, and then
 * what happens to actions when they are stopped or their node leaves the scene.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/action/CompositeActions.h"
#include "platform/action/EaseActions.h"
#include "platform/action/InstantActions.h"
#include "platform/action/IntervalActions.h"
#include "platform/scene/Node.h"
#include "support/SceneFixture.h"

using namespace zv;

namespace {

class ActionTest : public SceneFixture {
protected:
    // Creates the node on first use and puts it in the scene, so tests that build their own nodes
    // start with an empty scene. The pointer is not retained: a test that removes the node must
    // retain it first or leave it alone afterwards.
    Node* node() {
        if (!node_) {
            node_ = Node::create();
            scene()->addChild(node_);
        }
        return node_;
    }
    Node* node_ = nullptr;
};

// One frame short of the end the node must not have arrived and the action must still count as
// running; the sixth frame both sets the value and ends the action.
TEST_F(ActionTest, MoveEndsExactlyOnItsFrameAndValue) {
    node()->setPosition(10, 20);
    node()->runAction(MoveBy::create(0.1f, Vec2(7.3f, -2.9f)));
    frames(5);
    EXPECT_NE(node()->getPosition(), Vec2(10 + 7.3f, 20 - 2.9f));
    EXPECT_EQ(node()->getNumberOfRunningActions(), 1u);
    frames(1);  // 0.1 s is six frames
    EXPECT_EQ(node()->getPosition(), Vec2(10 + 7.3f, 20 - 2.9f));
    EXPECT_EQ(node()->getNumberOfRunningActions(), 0u);
}

// The callbacks take no time, so the whole sequence lasts three times six frames. Each callback
// must fire in the very frame in which the scaling before it ends.
TEST_F(ActionTest, SequenceRunsStepsInOrderAndEndsOnFinalValues) {
    std::vector<std::string> log;
    node()->setScale(1);
    node()->runAction(Sequence::create(
        ScaleTo::create(0.1f, 1.1f, 0.9f), CallFunc::create([&] { log.push_back("a"); }),
        ScaleTo::create(0.1f, 0.9f, 1.1f), CallFunc::create([&] { log.push_back("b"); }),
        ScaleTo::create(0.1f, 1.0f)));
    frames(6);
    EXPECT_FLOAT_EQ(node()->getScaleX(), 1.1f);
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    frames(6);
    EXPECT_EQ(node()->getScaleX(), 0.9f);
    EXPECT_EQ(node()->getScaleY(), 1.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    frames(6);
    EXPECT_EQ(node()->getScaleX(), 1.0f);
    EXPECT_EQ(node()->getScaleY(), 1.0f);
    frames(10);
    EXPECT_EQ(log.size(), 2u);  // instants fire once
}

// The spawn lasts 0.2 s, the longer of its parts. After six frames the scaling is finished, but
// the step after the spawn has to wait for the move, until frame twelve.
TEST_F(ActionTest, TogetherLastsAsLongAsTheLongestAndEachPartEndsExactly) {
    bool done = false;
    node()->runAction(Sequence::create(
        Spawn::create(ScaleTo::create(0.1f, 0.5f), MoveBy::create(0.2f, Vec2(0, 30))),
        CallFunc::create([&] { done = true; })));
    frames(6);
    EXPECT_EQ(node()->getScale(), 0.5f);
    EXPECT_FALSE(done);
    frames(6);
    EXPECT_EQ(node()->getPosition(), Vec2(0, 30));
    EXPECT_TRUE(done);
}

// 15 - 27 + 22 - 14 + 4 = 0. Each step lasts 1.2 frames, so steps change over between frames and
// the time left must carry into the next one. The five take 0.1 s, and the twelve frames run leave
// room to spare.
TEST_F(ActionTest, ShakeOfMovesByAddsUpToNothing) {
    node()->setPosition(100, 200);
    std::vector<FiniteTimeAction*> steps;
    for (float dy : {15.f, -27.f, 22.f, -14.f, 4.f})
        steps.push_back(MoveBy::create(0.02f, {0, dy}));
    node()->runAction(Sequence::create(steps));
    frames(12);
    EXPECT_EQ(node()->getPosition(), Vec2(100, 200));
    EXPECT_EQ(node()->getNumberOfRunningActions(), 0u);
}

// One round is 1.5 s, or 90 frames. After 90 + 89 + 270 = 449 frames four rounds are complete, and
// frame 450 completes the fifth.
TEST_F(ActionTest, RepeatRunsItsActionTheGivenNumberOfTimes) {
    int calls = 0;
    node()->runAction(Repeat::create(
        Sequence::create(ScaleTo::create(0.5f, 0.5f), ScaleTo::create(0.5f, 1.1f),
                         ScaleTo::create(0.5f, 1.0f), CallFunc::create([&] { ++calls; })),
        5));
    frames(90);
    EXPECT_EQ(calls, 1);
    frames(89 + 90 * 3);
    EXPECT_EQ(calls, 4);
    frames(1);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(node()->getScale(), 1.0f);
    EXPECT_EQ(node()->getNumberOfRunningActions(), 0u);
}

// The repeated action has no duration, so all three rounds fit into the first frame instead of
// taking one frame each.
TEST_F(ActionTest, RepeatOfInstantsFiresEachTime) {
    int calls = 0;
    node()->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 3));
    frames(1);
    EXPECT_EQ(calls, 3);
}

TEST_F(ActionTest, RepeatForeverStartsEachRoundOnTimeWithoutDrift) {
    std::vector<uint64_t> startFrames;
    node()->runAction(RepeatForever::create(Sequence::create(
        CallFunc::create([&] { startFrames.push_back(director()->getTotalFrames()); }),
        ScaleTo::create(0.7f, 1.2f), DelayTime::create(1.0f))));
    frames(102 * 10 + 1);
    // The first round's opening call lands on the first frame; from then on every round takes
    // exactly 1.7 s = 102 frames.
    ASSERT_GE(startFrames.size(), 10u);
    // Every entry is compared with the fixed entry 1, not with its neighbour, so small errors
    // cannot build up unseen. Entry 3, for instance, must lie 102 * 2 = 204 frames after it.
    for (size_t i = 2; i < startFrames.size(); ++i)
        EXPECT_EQ(startFrames[i] - startFrames[1], 102u * (i - 1)) << "round " << i;
}

// Back-out and elastic-out swing past the target on the way, so the exact end value matters most
// for them. Each curve gets a new node, so none starts from the scale another left behind.
TEST_F(ActionTest, EasedActionsStillEndOnTheirValue) {
    for (auto curve : {EaseAction::Curve::ExponentialIn, EaseAction::Curve::ExponentialOut,
                       EaseAction::Curve::ExponentialInOut, EaseAction::Curve::SineIn,
                       EaseAction::Curve::SineOut, EaseAction::Curve::SineInOut,
                       EaseAction::Curve::BackOut, EaseAction::Curve::ElasticOut}) {
        Node* n = Node::create();
        scene()->addChild(n);
        n->setScale(1.0f, 1.0f);
        n->runAction(EaseAction::create(ScaleTo::create(0.1f, 0.9f, 1.1f), curve));
        frames(6);
        EXPECT_EQ(n->getScaleX(), 0.9f) << static_cast<int>(curve);
        EXPECT_EQ(n->getScaleY(), 1.1f) << static_cast<int>(curve);
    }
}

// Back-out and elastic-out are left out because they overshoot, and so would fail the check that
// values never fall.
TEST_F(ActionTest, EasingCurvesLeaveZeroAndReachOne) {
    using C = EaseAction::Curve;
    for (C c : {C::ExponentialIn, C::ExponentialOut, C::ExponentialInOut, C::SineIn, C::SineOut,
                C::SineInOut}) {
        EXPECT_EQ(EaseAction::ease(c, 0), 0.0f);
        EXPECT_EQ(EaseAction::ease(c, 1), 1.0f);
        float prev = 0;
        for (int i = 1; i <= 100; ++i) {
            float v = EaseAction::ease(c, i / 100.0f);
            // The small allowance is for float rounding between neighbouring samples.
            EXPECT_GE(v, prev - 1e-6f) << "curve " << static_cast<int>(c) << " at " << i;
            prev = v;
        }
    }
    EXPECT_LT(EaseAction::ease(C::ExponentialOut, 0.1f), 1.0f);
    EXPECT_GT(EaseAction::ease(C::ExponentialOut, 0.1f), 0.4f);  // fast start
    EXPECT_LT(EaseAction::ease(C::ExponentialIn, 0.5f), 0.05f);  // slow start
}

// Four actions run at once on one node, each on a property of its own. The node is looked at
// halfway, after three frames, and at the end.
TEST_F(ActionTest, FadeTintBlinkAndRotateEndOnTheirValues) {
    node()->setVisible(true);
    node()->runAction(FadeOut::create(0.1f));
    node()->runAction(TintTo::create(0.1f, 150, 150, 150));
    node()->runAction(Blink::create(0.1f, 3));
    node()->runAction(RotateTo::create(0.1f, 270));  // the short way: -90
    frames(3);
    // Turning up towards 270 would give a positive angle here, so the sign shows which way it
    // went.
    EXPECT_LT(node()->getRotation(), 0.0f);
    frames(3);
    EXPECT_EQ(node()->getOpacity(), 0);
    EXPECT_EQ(node()->getColor(), Color3B(150, 150, 150));
    EXPECT_TRUE(node()->isVisible());
    EXPECT_EQ(node()->getRotation(), -90.0f);
}

// The straight line from (5, 5) to (400, 10) never rises above y = 10. The cubic curve is at about
// y = 227 halfway, after 15 of 30 frames.
TEST_F(ActionTest, BezierEndsOnItsEndPoint) {
    node()->setPosition(5, 5);
    node()->runAction(BezierTo::create(0.5f, {{100, 300}, {300, 300}, {400, 10}}));
    frames(15);
    EXPECT_GT(node()->getPositionY(), 100.0f);  // it bends through the control points
    frames(15);
    EXPECT_EQ(node()->getPosition(), Vec2(400, 10));
}

TEST_F(ActionTest, StopByTagLeavesOtherActionsRunning) {
    auto* pulse = RepeatForever::create(ScaleTo::create(0.5f, 2.0f));
    pulse->setTag(1000);
    node()->runAction(pulse);
    node()->runAction(MoveBy::create(0.2f, {10, 0}));
    EXPECT_EQ(node()->getActionByTag(1000), pulse);
    // From here on pulse is not used, as stopping the action may free it.
    node()->stopActionByTag(1000);
    EXPECT_EQ(node()->getActionByTag(1000), nullptr);
    frames(12);
    EXPECT_EQ(node()->getPosition(), Vec2(10, 0));
    node()->runAction(MoveBy::create(0.2f, {10, 0}));
    // Stopped before a frame has run, so the second move must leave no trace.
    node()->stopAllActions();
    frames(12);
    EXPECT_EQ(node()->getPosition(), Vec2(10, 0));
}

// Three of the delay's six frames have passed when the node is removed, so the callback is still
// pending at that moment.
TEST_F(ActionTest, ARemovedNodeRunsNoMoreActions) {
    int calls = 0;
    Node* n = node();
    // Keeps the node alive after its parent lets go of it; the release at the end balances this.
    n->retain();
    n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })));
    frames(3);
    n->removeFromParent();
    frames(20);
    EXPECT_EQ(calls, 0);
    // Added again, it starts with no actions left over.
    scene()->addChild(n);
    frames(20);
    EXPECT_EQ(calls, 0);
    n->release();
}

// One callback would follow at once and the other after a delay, so both an immediate and a later
// continuation would be noticed.
TEST_F(ActionTest, RemoveSelfInASequenceEndsTheRestOfIt) {
    int after = 0;
    node()->runAction(Sequence::create(RemoveSelf::create(), CallFunc::create([&] { ++after; }),
                                       DelayTime::create(0.1f),
                                       CallFunc::create([&] { ++after; })));
    frames(20);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

// Ten frames are more than the move needs, so none of that time may count. Once in the scene the
// move still takes its full six frames.
TEST_F(ActionTest, ActionsOfANodeOutsideTheSceneWaitUntilItEnters) {
    Node* n = Node::create();
    n->runAction(MoveBy::create(0.1f, {10, 0}));
    frames(10);
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
    scene()->addChild(n);
    frames(6);
    EXPECT_EQ(n->getPosition(), Vec2(10, 0));
}

// The child is never removed itself; it leaves the scene only along with its parent. Its callback
// was due after three frames.
TEST_F(ActionTest, ParentRemovalEndsChildrenActionsToo) {
    Node* parent = node();
    Node* child = Node::create();
    parent->addChild(child);
    int calls = 0;
    child->runAction(
        Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] { ++calls; })));
    parent->removeFromParent();
    frames(10);
    EXPECT_EQ(calls, 0);
}

}  // namespace
