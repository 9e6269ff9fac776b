/*
 * Sends touches, keys and named events through the director's dispatcher and compares the calls
 * that listeners receive with the expected order. Most touch tests use listeners that append a
 * line to one shared log, so a single list shows both who was called and when. A listener is tied
 * either to a fixed priority or to a node, and a node's listener takes part while its node is in
 * the running scene. The answer to a touch's Began decides who gets its later phases, so tests
 * that look past Began send the phases of one finger in order.
 */
#include "platform/event/EventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Node.h"
#include "support/SceneFixture.h"

using namespace zv;
using Phase = EventDispatcher::TouchPhase;

namespace {

// The log belongs to the fixture and is appended to by each recorder. A test that taps more than
// once has to clear it or count on the earlier entries.
class EventDispatcherTest : public SceneFixture {
protected:
    EventDispatcher* dispatcher() const { return director()->getEventDispatcher(); }

    // A touch listener that records its calls under a name and claims touches when asked.
    EventListenerTouchOneByOne* recorder(const std::string& name, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // Name and claim are captured by value because the callbacks run after recorder() has
        // returned. The returned claim is the listener's answer to Began: true asks for the rest
        // of this touch.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log_.push_back(name + " began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log_.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log_.push_back(name + " ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log_.push_back(name + " cancelled"); };
        return l;
    }
    // One full touch of finger 0. The three phases share the id 0, which ties Moved and Ended to
    // the listeners that claimed Began.
    void tap() {
        dispatcher()->dispatchTouch(Phase::Began, 0, {10, 10});
        dispatcher()->dispatchTouch(Phase::Moved, 0, {12, 10});
        dispatcher()->dispatchTouch(Phase::Ended, 0, {12, 10});
    }
    std::vector<std::string> log_;
};

TEST_F(EventDispatcherTest, TouchOrderFixedBelowZeroThenTopmostNodeThenFixedAbove) {
    Node* bottom = Node::create();
    Node* top = Node::create();
    scene()->addChild(bottom, 1);
    scene()->addChild(top, 2);
    // Listeners are registered in an order unlike the expected one, so registration order cannot
    // pass for priority. Nobody claims or swallows, which lets Began reach all five: -1, then the
    // nodes from z 2 down to z 1, then +1 and +5.
    dispatcher()->addEventListenerWithFixedPriority(recorder("fixed+5", false, false), 5);
    dispatcher()->addEventListenerWithSceneGraphPriority(recorder("bottom", false, false), bottom);
    dispatcher()->addEventListenerWithSceneGraphPriority(recorder("top", false, false), top);
    dispatcher()->addEventListenerWithFixedPriority(recorder("fixed-1", false, false), -1);
    dispatcher()->addEventListenerWithFixedPriority(recorder("fixed+1", false, false), 1);
    dispatcher()->dispatchTouch(Phase::Began, 0, {1, 1});
    EXPECT_EQ(log_, (std::vector<std::string>{"fixed-1 began", "top began", "bottom began",
                                              "fixed+1 began", "fixed+5 began"}));
}

TEST_F(EventDispatcherTest, OnlyClaimersHearTheRestAndSwallowingStopsTheOthers) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    scene()->addChild(a, 3);
    scene()->addChild(b, 2);
    scene()->addChild(c, 1);
    // Nodes a, b and c are asked in that order by z 3, 2, 1. Node a claims without swallowing, so
    // b and c are still asked; b declines and hears nothing after Began; c claims and swallows, so
    // "after" at priority 1 does not even get Began.
    dispatcher()->addEventListenerWithSceneGraphPriority(recorder("a", true, false), a);
    dispatcher()->addEventListenerWithSceneGraphPriority(recorder("b", false, false), b);
    auto* swallower = recorder("c", true, true);
    dispatcher()->addEventListenerWithSceneGraphPriority(swallower, c);
    dispatcher()->addEventListenerWithFixedPriority(recorder("after", true, false), 1);
    tap();
    EXPECT_EQ(log_, (std::vector<std::string>{"a began", "b began", "c began", "a moved", "c moved",
                                              "a ended", "c ended"}));
}

TEST_F(EventDispatcherTest, ListenersOfNodesOutsideTheRunningSceneHearNothing) {
    Node* n = Node::create();
    // The node has no parent at first and again after removeFromParent(), so the test holds its
    // own reference, given back by release() at the end.
    n->retain();
    dispatcher()->addEventListenerWithSceneGraphPriority(recorder("n", true, true), n);
    tap();
    EXPECT_TRUE(log_.empty());
    scene()->addChild(n);
    tap();
    // The listener was registered before its node joined the scene and still works: one tap gives
    // began, moved and ended, three entries.
    EXPECT_EQ(log_.size(), 3u);
    n->removeFromParent();
    log_.clear();
    tap();
    EXPECT_TRUE(log_.empty());
    n->release();
}

TEST_F(EventDispatcherTest, RemovingAndAddingDuringADispatchIsSafe) {
    auto* second = recorder("second", false, false);
    EventListenerTouchOneByOne* added = nullptr;
    auto* first = EventListenerTouchOneByOne::create();
    // Runs in the middle of a dispatch and changes the list being walked: it removes a listener
    // whose turn is still to come, adds one at a later priority, then removes itself. The lambda
    // refers to locals of the test, including first itself, which is set before any touch is sent.
    first->onTouchBegan = [&](Touch*, Event*) {
        log_.push_back("first began");
        dispatcher()->removeEventListener(second);
        added = recorder("added", false, false);
        dispatcher()->addEventListenerWithFixedPriority(added, 0);
        dispatcher()->removeEventListener(first);
        return false;
    };
    dispatcher()->addEventListenerWithFixedPriority(first, -2);
    dispatcher()->addEventListenerWithFixedPriority(second, -1);
    dispatcher()->dispatchTouch(Phase::Began, 0, {1, 1});
    // The removed second, at -1, must be skipped although its turn had not come. The new listener
    // at 0 would come after -2 in the same walk, yet it has to wait for the next touch.
    EXPECT_EQ(log_, (std::vector<std::string>{"first began"}));
    // Finishes the touch with id 0, so the next Began with that id opens a new one.
    dispatcher()->dispatchTouch(Phase::Ended, 0, {1, 1});
    log_.clear();
    dispatcher()->dispatchTouch(Phase::Began, 0, {1, 1});
    EXPECT_EQ(log_, (std::vector<std::string>{"added began"}));
    // Of the three listeners, first and second are gone and the added one is left.
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
}

TEST_F(EventDispatcherTest, CustomEventsReachListenersOfTheirNameInPriorityOrder) {
    std::vector<std::string> heard;
    void* seen = nullptr;
    int payload = 7;
    auto* late = EventListenerCustom::create("E", [&](EventCustom*) { heard.push_back("late"); });
    auto* early = EventListenerCustom::create("E", [&](EventCustom* e) {
        heard.push_back("early");
        seen = e->getUserData();
    });
    // At priority 1 this listener would be called before the other two if event names were not
    // compared, so its absence from the result shows the filter at work.
    auto* other = EventListenerCustom::create("F", [&](EventCustom*) { heard.push_back("F"); });
    dispatcher()->addEventListenerWithFixedPriority(late, 12);
    dispatcher()->addEventListenerWithFixedPriority(early, 3);
    dispatcher()->addEventListenerWithFixedPriority(other, 1);
    dispatcher()->dispatchCustomEvent("E", &payload);
    EXPECT_EQ(heard, (std::vector<std::string>{"early", "late"}));
    // Compares addresses: the listener gets the caller's pointer itself, not a copy of the value
    // 7.
    EXPECT_EQ(seen, &payload);
    dispatcher()->removeEventListener(early);
    heard.clear();
    dispatcher()->dispatchCustomEvent("E");
    EXPECT_EQ(heard, (std::vector<std::string>{"late"}));
}

TEST_F(EventDispatcherTest, KeyListenersHearPressAndRelease) {
    std::vector<std::string> heard;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](KeyCode k, Event*) {
        // Any other key code records "?", so the final comparison checks the key as well as the
        // order of press and release.
        heard.push_back(k == KeyCode::Back ? "down" : "?");
    };
    keys->onKeyReleased = [&](KeyCode k, Event*) {
        heard.push_back(k == KeyCode::Back ? "up" : "?");
    };
    Node* n = Node::create();
    scene()->addChild(n);
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, n);
    dispatcher()->dispatchKey(KeyCode::Back, true);
    dispatcher()->dispatchKey(KeyCode::Back, false);
    EXPECT_EQ(heard, (std::vector<std::string>{"down", "up"}));
}

TEST_F(EventDispatcherTest, ADestroyedNodeTakesItsListenersWithIt) {
    {
        // The node is not retained here, and the block ends the life of the pointer's name before
        // the node itself is destroyed. Leaving the scene is not yet destruction; that happens in
        // the frame run below.
        Node* n = Node::create();
        scene()->addChild(n);
        dispatcher()->addEventListenerWithSceneGraphPriority(recorder("n", true, false), n);
        n->removeFromParent();
    }
    frames(1);  // the pool drops the last reference
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
    tap();
    EXPECT_TRUE(log_.empty());
}

}  // namespace
