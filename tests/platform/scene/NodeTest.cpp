/*
 * Checks the node tree and the director that runs it, from child order, lookup and transforms to
 * lifetime, scene changes and design resolution. The tests build small trees by hand and attach
 * them to the fixture's running scene where running state or lifetime matters. They step with
 * frames(), because the autorelease pool is emptied and scene switches happen there, not at the
 * call. Probe subclasses record their callbacks or their destruction, so that the order and the
 * moment can be compared exactly.
 */
#include "platform/scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/action/IntervalActions.h"
#include "platform/base/AutoreleasePool.h"
#include "support/SceneFixture.h"

using namespace zv;

namespace {

class NodeTest : public SceneFixture {};

// Lists direct children only, in the order getChildren() gives, so a test can compare the sorting
// as one list.
std::vector<std::string> names(const Node* n) {
    std::vector<std::string> out;
    for (const Node* c : n->getChildren()) out.push_back(c->getName());
    return out;
}

TEST_F(NodeTest, ChildrenOrderByZThenByInsertion) {
    Node* root = Node::create();
    // b2 and c2 tie at z 2 and must keep the order they were added in; the others arrive out of
    // order, so plain insertion would fail.
    root->addChild(Node::create(), 2, "b2");
    root->addChild(Node::create(), 0, "a0");
    root->addChild(Node::create(), 2, "c2");
    root->addChild(Node::create(), -1, "m1");
    EXPECT_EQ(names(root), (std::vector<std::string>{"m1", "a0", "b2", "c2"}));
    // A change of z must re-sort children already in place: a0 goes from 0 to 5, past both
    // children at 2.
    root->getChildByName("a0")->setLocalZOrder(5);
    EXPECT_EQ(names(root), (std::vector<std::string>{"m1", "b2", "c2", "a0"}));
}

TEST_F(NodeTest, FindByNameTagAndRemove) {
    Node* root = Node::create();
    Node* a = Node::create();
    // The third argument is an int tag here, not a name as in the test above.
    root->addChild(a, 0, 10);
    Node* deep = Node::create();
    deep->setName("deep");
    a->addChild(deep);
    EXPECT_EQ(root->getChildByTag(10), a);
    // deep is a grandchild, so the lookup among direct children misses it and only the search down
    // the tree finds it.
    EXPECT_EQ(root->getChildByName("deep"), nullptr);
    EXPECT_EQ(root->findDescendantByName("deep"), deep);
    a->removeFromParent();
    EXPECT_EQ(root->getChildByTag(10), nullptr);
    EXPECT_EQ(a->getParent(), nullptr);
}

TEST_F(NodeTest, WorldTransformComposesAnchorScaleRotationAndPosition) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize({10, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    parent->addChild(child);
    // The child's centre sits at its position in the parent: (10,10) → world (120, 70).
    Vec2 c = child->convertToWorldSpace({5, 10});
    // The local point (5, 10) is the anchor of the 10 × 20 child and so lands on its position (10,
    // 10). The parent then scales and moves it: 10 · 2 + 100 = 120 and 10 · 2 + 50 = 70.
    EXPECT_FLOAT_EQ(c.x, 120);
    EXPECT_FLOAT_EQ(c.y, 70);
    Vec2 back = child->convertToNodeSpace({120, 70});
    EXPECT_NEAR(back.x, 5, 1e-4);
    EXPECT_NEAR(back.y, 10, 1e-4);
    child->setRotation(90);  // clockwise: local +x points down in the parent
    // (15, 10) lies 10 to the right of the anchor. The turn makes that 10 downwards, giving (10,
    // 0) in the parent and (120, 50) in the world.
    Vec2 r = child->convertToWorldSpace({15, 10});
    EXPECT_NEAR(r.x, 120, 1e-3);
    EXPECT_NEAR(r.y, 50, 1e-3);
    // The quarter turn swaps the sides to 20 × 10. The parent's scale of 2 does not appear, as the
    // box is in the parent's space.
    Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 10, 1e-3);
}

TEST_F(NodeTest, EnterAndExitFollowTheRunningScene) {
    // Each override logs before it calls Node, and the base call is what reaches the children, so
    // a parent's line precedes its child's. log has no initial value and must be set before the
    // node enters.
    struct Probe : Node {
        std::vector<std::string>* log;
        void onEnter() override {
            log->push_back(getName() + " enter");
            Node::onEnter();
        }
        void onExit() override {
            log->push_back(getName() + " exit");
            Node::onExit();
        }
    };
    std::vector<std::string> log;
    auto* parent = new Probe();
    parent->autorelease();
    parent->log = &log;
    parent->setName("p");
    auto* child = new Probe();
    child->autorelease();
    child->log = &log;
    child->setName("c");
    parent->addChild(child);
    // The parent is not in the running scene yet, so giving it a child enters nothing.
    EXPECT_TRUE(log.empty());
    scene()->addChild(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"p enter", "c enter"}));
    EXPECT_TRUE(child->isRunning());
    log.clear();
    parent->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"p exit", "c exit"}));
    EXPECT_FALSE(child->isRunning());
}

TEST_F(NodeTest, AutoreleasedNodesLiveUntilTheFrameEndsUnlessKept) {
    struct Probe : Node {
        bool* dead;
        // The flag lies outside the node, since it is read after the node is gone.
        ~Probe() override { *dead = true; }
    };
    bool keptDead = false, droppedDead = false;
    auto* kept = new Probe();
    kept->dead = &keptDead;
    kept->autorelease();
    auto* dropped = new Probe();
    dropped->dead = &droppedDead;
    dropped->autorelease();
    // Both nodes are in the pool and differ only here: the scene takes its own reference to kept,
    // which outlasts the emptying of the pool.
    scene()->addChild(kept);
    frames(1);
    EXPECT_TRUE(droppedDead);
    EXPECT_FALSE(keptDead);
    // The scene held the last reference, so this deletes kept at once and the pointer must not be
    // used again.
    kept->removeFromParent();
    EXPECT_TRUE(keptDead);
}

TEST_F(NodeTest, ReplacingTheSceneExitsTheOldOneAndEntersTheNew) {
    Node* old = Node::create();
    scene()->addChild(old);
    EXPECT_TRUE(old->isRunning());
    // Keeps old readable after its scene is gone; the release() below balances it.
    old->retain();
    Scene* next = Scene::create();
    director()->replaceScene(next);
    EXPECT_TRUE(old->isRunning());  // the switch happens at the next frame
    frames(1);
    EXPECT_FALSE(old->isRunning());
    EXPECT_EQ(director()->getRunningScene(), next);
    old->release();
    // A push, unlike a replacement, leaves next on the stack, so the count is 2 and the pop brings
    // next back.
    Scene* top = Scene::create();
    director()->pushScene(top);
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), top);
    EXPECT_EQ(director()->getSceneCount(), 2u);
    director()->popScene();
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), next);
}

TEST_F(NodeTest, ReplacingAllScenesEndsEveryOneBeneathWhenTheNewOneShows) {
    struct Probe : Scene {
        std::vector<std::string>* log;
        std::string name;
        void onExit() override {
            log->push_back(name + " exit");
            Scene::onExit();
        }
        ~Probe() override { log->push_back(name + " gone"); }
    };
    std::vector<std::string> log;
    // The scenes are autoreleased, so after a frame only the director's stack keeps them, and
    // "gone" is logged when the stack lets go.
    auto make = [&log](const char* name) {
        auto* s = new Probe();
        s->init();
        s->log = &log;
        s->name = name;
        s->autorelease();
        return s;
    };
    director()->pushScene(make("a"));
    frames(1);
    Probe* b = make("b");
    director()->pushScene(b);
    frames(1);
    // A timed step left on a scene beneath must not keep it alive.
    b->runAction(zv::DelayTime::create(100));
    director()->pushScene(make("c"));
    frames(1);
    // The fixture's own scene lies at the bottom, under a, b and c.
    EXPECT_EQ(director()->getSceneCount(), 4u);
    // Drops the exits that a and b logged when the next scene covered them, leaving only what the
    // replacement causes.
    log.clear();
    Scene* only = Scene::create();
    director()->replaceAllScenes(only);
    EXPECT_TRUE(log.empty()) << "nothing ends before the next frame";
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), only);
    EXPECT_EQ(director()->getSceneCount(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"c exit", "c gone", "a gone", "b gone"}))
        << "scenes beneath exited when they were covered; none exits twice";
}

TEST_F(NodeTest, FixedWidthDesignResolutionFollowsTheScreenAspect) {
    director()->setFrameSize(720, 1280);
    EXPECT_FLOAT_EQ(director()->getWinSize().width, 768);
    EXPECT_FLOAT_EQ(director()->getWinSize().height, 768.0f * 1280 / 720);
    // The design width stays 768, so this 3:4 screen gets a height of 768 · 2048 / 1536 = 1024.
    director()->setFrameSize(1536, 2048);
    EXPECT_FLOAT_EQ(director()->getVisibleSize().height, 1024);
    // A click at the top-left pixel is the top-left design point.
    Vec2 p = director()->convertToGL({0, 0});
    // Pixels count y from the top and design points from the bottom, so pixel row 0 is y 1024.
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 1024);
}

TEST_F(NodeTest, AScreenWiderThanTheTabletShowsTheTabletDesignCentred) {
    struct Case {
        float w, h;
        Size win, visible;
        // Half the width shown beyond the design, as a negative offset. At 1920 × 1080 the height
        // of 1024 shows a width of 1024 · 1920 / 1080 = 1820.44, and (768 - 1820.44) / 2 =
        // -526.22.
        float originX;
    };
    const Case cases[] = {
        {480, 800, {768, 1280}, {768, 1280}, 0},
        {1440, 3200, {768, 1706.6667f}, {768, 1706.6667f}, 0},
        {768, 1024, {768, 1024}, {768, 1024}, 0},
        {1024, 1024, {768, 1024}, {1024, 1024}, -128},
        {1920, 1080, {768, 1024}, {1820.4445f, 1024}, -526.2222f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        director()->setFrameSize(c.w, c.h);
        EXPECT_FLOAT_EQ(director()->getWinSize().width, c.win.width);
        EXPECT_FLOAT_EQ(director()->getWinSize().height, c.win.height);
        EXPECT_FLOAT_EQ(director()->getVisibleSize().width, c.visible.width);
        EXPECT_FLOAT_EQ(director()->getVisibleSize().height, c.visible.height);
        EXPECT_FLOAT_EQ(director()->getVisibleOrigin().x, c.originX);
        // The screen's corners are the visible area's corners; its centre the design's centre.
        Vec2 topLeft = director()->convertToGL({0, 0});
        EXPECT_FLOAT_EQ(topLeft.x, c.originX);
        EXPECT_FLOAT_EQ(topLeft.y, c.win.height);
        Vec2 centre = director()->convertToGL({c.w / 2, c.h / 2});
        EXPECT_NEAR(centre.x, 384, 1e-3);
        EXPECT_NEAR(centre.y, c.win.height / 2, 1e-3);
    }
}

}  // namespace
