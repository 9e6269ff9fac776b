// Steps every running action once per frame and keeps actions and their targets alive.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace zv {

class Action;
class Node;

// Targets are stepped in the order they first got an action, and each target's actions in
// the order they were run, so a run is the same every time. An action run during a frame's
// stepping starts on the next frame. Removing a target's actions, even from inside one of its
// own actions, means none of them is stepped again.
class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfTargets() const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(float dt);

private:
    struct Element {
        Node* target = nullptr;        // retained while it has actions
        std::vector<Action*> actions;  // retained; nullptr marks a removed slot
        bool paused = false;
        // Its target has no action left; it stays in elements_, skipped, until the next sweep.
        bool dead = false;
        // Listed in untidy_: a slot was removed.
        bool untidy = false;
    };
    Element* find(const Node* target) const;
    void removeSlot(Element* e, size_t index);
    // Closes the removed slots of the elements touched since the last time, lets go of the
    // targets left without actions, and releases what was removed. Dead elements are swept out
    // of elements_ once they are half of it, so removing a node's actions costs the same on a
    // full board as on an empty one.
    void compact();

    std::vector<Element*> elements_;
    std::unordered_map<const Node*, Element*> byTarget_;
    std::vector<Element*> untidy_;
    size_t deadElements_ = 0;
    bool stepping_ = false;
    std::vector<Action*> releaseLater_;
};

}  // namespace zv
