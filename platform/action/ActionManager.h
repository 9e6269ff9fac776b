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
        bool dead = false;
    };
    Element* find(const Node* target) const;
    void removeSlot(Element* e, size_t index);
    void compact();

    std::vector<Element*> elements_;
    std::unordered_map<const Node*, Element*> byTarget_;
    bool stepping_ = false;
    std::vector<Action*> releaseLater_;
};

}  // namespace zv
