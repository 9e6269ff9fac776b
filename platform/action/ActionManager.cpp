/*
 * Keeps one element per target and steps its actions frame by frame. Every removal goes through
 * removeSlot(), which only empties the slot and queues the action; compact() then closes gaps,
 * frees elements and releases references. While update() is stepping, compact() returns at once,
 * so no list shrinks under the loops, and update() calls it when they are through. byTarget_ finds
 * live elements only, while elements_ holds the stepping order and may contain dead ones.
 */
#include "platform/action/ActionManager.h"

#include <algorithm>

#include "platform/action/Action.h"
#include "platform/base/Log.h"
#include "platform/base/Ref.h"
#include "platform/scene/Node.h"

namespace zv {

ActionManager::~ActionManager() {
    // Outside update() this leaves every element dead, which meets the sweep condition in
    // compact(), so the elements are freed too.
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    target->hadActions_ = true;
    Element* e = find(target);
    if (!e) {
        e = new Element();
        e->target = target;
        // Counts only for a new element; on a target that already has one, the action follows the
        // pause state found there.
        e->paused = paused;
        target->retain();
        elements_.push_back(e);
        byTarget_[target] = e;
    }
    if (std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end()) {
        log("runAction: the action already runs on this node");
        return;
    }
    action->retain();
    e->actions.push_back(action);
    // An action removed earlier still carries its cancelled mark, and a composite such as Sequence
    // would then return from update() without driving anything.
    action->resetCancelled();
    action->startWithTarget(target);
}

// Leaves the gap open, so indexes held by update() and the callers' loops stay right. The slot's
// reference passes to releaseLater_. stop() is not called here; update() calls it for an action
// that is done.
void ActionManager::removeSlot(Element* e, size_t index) {
    Action* a = e->actions[index];
    if (!a) return;
    e->actions[index] = nullptr;
    if (!e->untidy) {
        e->untidy = true;
        untidy_.push_back(e);
    }
    a->cancel();
    // Released after stepping, because the removed action may be the one being stepped.
    releaseLater_.push_back(a);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (Element* e : elements_)
        for (size_t i = 0; i < e->actions.size(); ++i)
            if (e->actions[i] == action) {
                removeSlot(e, i);
                compact();
                return;
            }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    Element* e = find(target);
    // Untagged actions share kInvalidTag, so a search for it would match any of them.
    if (!e || tag == Action::kInvalidTag) return;
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            removeSlot(e, i);
            break;
        }
    compact();
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    Element* e = find(target);
    if (!e || tag == Action::kInvalidTag) return;
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i] && e->actions[i]->getTag() == tag) removeSlot(e, i);
    compact();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) removeSlot(e, i);
    compact();
}

void ActionManager::removeAllActions() {
    for (Element* e : elements_)
        for (size_t i = 0; i < e->actions.size(); ++i) removeSlot(e, i);
    compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e || tag == Action::kInvalidTag) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    if (!e) return 0;
    return static_cast<size_t>(std::count_if(e->actions.begin(), e->actions.end(),
                                             [](Action* a) { return a != nullptr; }));
}

size_t ActionManager::getNumberOfTargets() const {
    return byTarget_.size();
}

void ActionManager::pauseTarget(const Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    stepping_ = true;
    // Both counts are taken before their loops, so elements and actions appended by a running
    // action wait for the next frame. The loops go by index because an append can move a vector's
    // storage.
    size_t targetCount = elements_.size();
    for (size_t t = 0; t < targetCount; ++t) {
        Element* e = elements_[t];
        if (e->paused || e->dead) continue;
        size_t actionCount = e->actions.size();
        for (size_t i = 0; i < actionCount; ++i) {
            Action* a = e->actions[i];
            if (!a || e->paused) continue;
            a->step(dt);
            // The step may have removed its own action, which leaves the slot null. The pointer is
            // still valid then, since the release waits for compact().
            if (e->actions[i] == a && a->isDone()) {
                a->stop();
                removeSlot(e, i);
            }
        }
    }
    stepping_ = false;
    compact();
}

void ActionManager::compact() {
    if (stepping_) return;
    // Collect first, release after: releasing a target may destroy nodes whose destructors
    // come back here.
    std::vector<Node*> targets;
    for (Element* e : untidy_) {
        e->untidy = false;
        e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr),
                         e->actions.end());
        if (!e->actions.empty()) continue;
        // Gone from the map at once: an action run on the target from now on makes it a new
        // element at the end of the order, as a target that never had one.
        e->dead = true;
        ++deadElements_;
        byTarget_.erase(e->target);
        targets.push_back(e->target);
    }
    untidy_.clear();
    // With ten elements the sweep runs at the fifth dead one. Live elements move forward in order,
    // so the stepping order holds.
    if (deadElements_ > 0 && 2 * deadElements_ >= elements_.size()) {
        size_t kept = 0;
        for (Element* e : elements_) {
            if (e->dead)
                delete e;
            else
                elements_[kept++] = e;
        }
        elements_.resize(kept);
        deadElements_ = 0;
    }
    std::vector<Action*> actions;
    // Swapped out first, because a release can lead back into this method, which must not touch
    // the list being walked. Targets go last, so a node is still held while its actions are
    // released.
    actions.swap(releaseLater_);
    for (Action* a : actions) a->release();
    for (Node* n : targets) n->release();
}

}  // namespace zv
