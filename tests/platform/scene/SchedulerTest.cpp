/*
 * Runs a scene a known number of frames at a time and checks on which of them timers and updates
 * fire. The callbacks capture locals of the test by reference and either count their calls or note
 * the frame relative to the moment of scheduling. Later tests change the schedule from inside a
 * callback, or take the node out of the scene, and check what still fires.
 */
#include "platform/scene/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Node.h"
#include "support/SceneFixture.h"

using namespace zv;

namespace {

class SchedulerTest : public SceneFixture {
protected:
    // Makes the node on the first call and returns the same one afterwards, so timers scheduled
    // through it share one set of keys. The pointer holds no reference, which is why a test that
    // takes the node out of the scene retains it first.
    Node* node() {
        if (!node_) {
            node_ = Node::create();
            scene()->addChild(node_);
        }
        return node_;
    }
    uint64_t frame() const { return director()->getTotalFrames(); }
    Node* node_ = nullptr;
};

TEST_F(SchedulerTest, IntervalTimerFiresEverySecondOnTheSixtiethFrame) {
    std::vector<uint64_t> fired;
    uint64_t start = frame();
    node()->schedule([&](float) { fired.push_back(frame() - start); }, 1.0f, "tick");
    frames(60 * 3);
    // The counter does not yet include the running frame, so the sixtieth frame notes 59.
    EXPECT_EQ(fired, (std::vector<uint64_t>{59, 119, 179}));
}

TEST_F(SchedulerTest, OneShotDelayFiresOnceAndIsGone) {
    int calls = 0;
    node()->scheduleOnce([&](float) { ++calls; }, 0.1f, "once");
    EXPECT_TRUE(node()->isScheduled("once"));
    frames(5);
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);
    frames(60);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(node()->isScheduled("once"));
}

TEST_F(SchedulerTest, RepeatCountAndDelay) {
    std::vector<uint64_t> fired;
    uint64_t start = frame();
    node()->schedule([&](float) { fired.push_back(frame() - start); }, 0.5f, 2, 1.0f, "r");
    frames(300);
    // The delay of 1 s gives 59, then two repeats follow 30 frames apart: three calls in all,
    // though 300 frames leave room for more.
    EXPECT_EQ(fired, (std::vector<uint64_t>{59, 89, 119}));
}

TEST_F(SchedulerTest, UpdatesRunEveryFrameInPriorityOrder) {
    std::vector<std::string> order;
    struct Probe : Node {
        std::vector<std::string>* out;
        std::string id;
        void update(float dt) override { out->push_back(id); }
    };
    auto make = [&](const char* id, int priority) {
        auto* p = new Probe();
        p->autorelease();
        p->out = &order;
        p->id = id;
        scene()->addChild(p);
        p->scheduleUpdate(priority);
    };
    make("late", 5);
    make("early", -1);
    make("also-late", 5);
    frames(1);
    // Lower priorities run first, and equal ones keep the order in which they were scheduled.
    EXPECT_EQ(order, (std::vector<std::string>{"early", "late", "also-late"}));
}

TEST_F(SchedulerTest, UnscheduleInsideItsOwnCallbackAndReplacingAKey) {
    int a = 0, b = 0;
    node()->schedule(
        [&](float) {
            ++a;
            node()->unschedule("t");
        },
        0, "t");
    frames(5);
    EXPECT_EQ(a, 1);
    node()->schedule([&](float) { ++a; }, 0, "k");
    node()->schedule([&](float) { ++b; }, 0, "k");  // replaces
    frames(3);
    // Still 1 from the first half: the replaced callback never ran.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
}

TEST_F(SchedulerTest, TimerAddedDuringAFrameStartsOnTheNext) {
    int inner = 0;
    node()->scheduleOnce([&](float) { node()->schedule([&](float) { ++inner; }, 0, "inner"); }, 0,
                         "outer");
    frames(1);
    EXPECT_EQ(inner, 0);
    frames(1);
    EXPECT_EQ(inner, 1);
}

TEST_F(SchedulerTest, TimersPauseOutsideTheSceneAndDieWithCleanup) {
    int calls = 0;
    Node* n = node();
    n->retain();
    n->schedule([&](float) { ++calls; }, 0, "t");
    frames(2);
    EXPECT_EQ(calls, 2);
    // Without cleanup the timer stays with the node and only rests; it resumes when the node is
    // back.
    n->removeFromParentAndCleanup(false);
    frames(2);
    EXPECT_EQ(calls, 2);
    scene()->addChild(n);
    frames(2);
    EXPECT_EQ(calls, 4);
    n->removeFromParent();  // with cleanup
    scene()->addChild(n);
    frames(2);
    EXPECT_EQ(calls, 4);
    n->release();
}

TEST_F(SchedulerTest, ADestroyedNodeLeavesNoTimerBehind) {
    int calls = 0;
    {
        Node* n = Node::create();
        n->retain();
        scene()->addChild(n);
        n->schedule([&](float) { ++calls; }, 0, "t");
        // The timer is still scheduled here, so destroying the node has to drop it.
        n->removeFromParentAndCleanup(false);
        n->release();  // destroyed here
    }
    frames(3);
    EXPECT_EQ(calls, 0);
}

}  // namespace
