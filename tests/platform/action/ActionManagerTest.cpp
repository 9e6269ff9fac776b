#include "platform/action/ActionManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/action/InstantActions.h"
#include "platform/action/IntervalActions.h"
#include "platform/scene/Node.h"
#include "support/SceneFixture.h"

using namespace zv;

namespace {

// Nodes a, b, c, ... on the scene, each holding an action that outlasts the test, and a log of
// the order in which their one-frame calls fire.
class ActionOrderTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        for (char name = 'a'; name <= 'f'; ++name) {
            Node* n = Node::create();
            n->setName(std::string(1, name));
            n->runAction(DelayTime::create(100));
            scene()->addChild(n);
            nodes_.push_back(n);
        }
    }
    Node* node(char name) { return nodes_[static_cast<size_t>(name - 'a')]; }
    void stop(const std::string& names) {
        for (char name : names) node(name)->stopAllActions();
    }
    // Runs a call on each node in `names`, in that order, and the next frame; what they logged.
    std::string callsOfNextFrame(const std::string& names) {
        std::string fired;
        for (char name : names)
            node(name)->runAction(CallFunc::create([&fired, name] { fired += name; }));
        frames(1);
        return fired;
    }

private:
    std::vector<Node*> nodes_;
};

TEST_F(ActionOrderTest, TargetsStepInTheOrderTheyFirstGotAnActionSinceTheirLastOneEnded) {
    struct Step {
        const char* stopped;  // their actions stopped first
        const char* called;
        const char* fired;
    };
    // The manager forgets a target the moment its last action goes (a node that gets one again
    // steps after every other), however many forgotten targets it has still to sweep out.
    const Step steps[] = {
        {"", "abcdef", "abcdef"},
        {"b", "abcdef", "acdefb"},
        // b's call has ended, so b has no action left and is forgotten again.
        {"d", "fedcba", "acefdb"},
        {"ace", "abcdef", "fabcde"},
        {"abcdef", "cab", "cab"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string("stopped ") + s.stopped + ", called " + s.called);
        stop(s.stopped);
        EXPECT_EQ(callsOfNextFrame(s.called), s.fired);
    }
    EXPECT_EQ(director()->getActionManager()->getNumberOfTargets(), 0u);
}

}  // namespace
