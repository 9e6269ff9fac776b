/*
 * Keeps one list of retained listeners and, for each event, builds a sorted snapshot of those that
 * may hear it, then calls them in turn. Removal only clears a listener's registered flag; purge()
 * drops the entry once no dispatch is running, which keeps the snapshot's pointers valid while
 * callbacks add or remove listeners. Each dispatch therefore raises the depth counter before
 * taking its snapshot and lowers it before purging. Touches carry extra state between calls: the
 * listeners that claimed the finger at its start are retained and receive its later phases.
 */
#include "platform/event/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "platform/event/EventListener.h"
#include "platform/scene/Director.h"
#include "platform/scene/Scene.h"

namespace zv {

EventDispatcher::~EventDispatcher() {
    // Claimed listeners hold a second reference for the touch, which is dropped apart from the one
    // held by the list.
    for (EventListener* l : active_.owners) l->release();
    active_.owners.clear();
    for (EventListener* l : listeners_) l->release();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->registered_) return;
    listener->retain();
    listener->registered_ = true;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->order_ = nextOrder_++;
    // A node that is not yet running starts its listener paused; it stays silent until
    // resumeEventListenersForTarget() is called for that node.
    listener->paused_ = !node->isRunning();
    listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || listener->registered_) return;
    listener->retain();
    listener->registered_ = true;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->order_ = nextOrder_++;
    listener->paused_ = false;
    listeners_.push_back(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(
    const std::string& name, std::function<void(EventCustom*)> callback) {
    EventListenerCustom* l = EventListenerCustom::create(name, std::move(callback));
    // Priority 1 places these callbacks after all scene-graph listeners and after fixed priority
    // 0. The list's reference keeps the returned listener alive once the autorelease pool has
    // drained.
    addEventListenerWithFixedPriority(l, 1);
    return l;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    listener->registered_ = false;
    listener->node_ = nullptr;
    purge();
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    for (EventListener* l : listeners_)
        if (l->registered_ && l->kind_ == EventListener::Kind::Custom &&
            static_cast<EventListenerCustom*>(l)->getEventName() == name)
            l->registered_ = false;
    purge();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    if (!node) return;
    for (EventListener* l : listeners_)
        if (l->registered_ && l->node_ == node) {
            l->registered_ = false;
            l->node_ = nullptr;
        }
    purge();
}

void EventDispatcher::removeAllEventListeners() {
    for (EventListener* l : listeners_) {
        l->registered_ = false;
        l->node_ = nullptr;
    }
    purge();
}

void EventDispatcher::pauseEventListenersForTarget(Node* node) {
    for (EventListener* l : listeners_)
        if (l->node_ == node) l->paused_ = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* node) {
    for (EventListener* l : listeners_)
        if (l->node_ == node) l->paused_ = false;
}

size_t EventDispatcher::getListenerCount() const {
    // Removed listeners can linger in the list during a dispatch, so the flags are counted, not
    // the entries.
    return static_cast<size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                             [](EventListener* l) { return l->registered_; }));
}

bool EventDispatcher::hasTouchListenerFor(const Node* node) const {
    for (const EventListener* l : listeners_)
        if (l->registered_ && l->node_ == node && l->kind_ == EventListener::Kind::TouchOneByOne)
            return true;
    return false;
}

void EventDispatcher::purge() {
    // A dispatch further up the stack may still hold raw pointers to these listeners; the
    // outermost one purges when it finishes.
    if (dispatching_ > 0) return;
    std::vector<EventListener*> gone;
    auto keep = std::stable_partition(listeners_.begin(), listeners_.end(),
                                      [](EventListener* l) { return l->registered_; });
    gone.assign(keep, listeners_.end());
    // Entries leave the list before they are released, because a release can destroy a callback's
    // captured objects, and their destructors may call back into the dispatcher.
    listeners_.erase(keep, listeners_.end());
    for (EventListener* l : gone) l->release();
}

std::vector<EventListener*> EventDispatcher::ordered(EventListener::Kind kind) const {
    std::vector<EventListener*> low, graph, high;
    bool anyGraph = false;
    for (EventListener* l : listeners_) {
        // The enabled flag is read here and not again during delivery, so disabling a listener in
        // a callback takes effect from the next snapshot.
        if (!l->registered_ || l->paused_ || !l->enabled_ || l->kind_ != kind) continue;
        if (l->node_) {
            graph.push_back(l);
            anyGraph = true;
        } else if (l->fixedPriority_ < 0) {
            low.push_back(l);
        } else {
            high.push_back(l);
        }
    }
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
        return a->order_ < b->order_;
    };
    std::stable_sort(low.begin(), low.end(), byPriority);
    std::stable_sort(high.begin(), high.end(), byPriority);
    if (anyGraph) {
        // Drawing order of the running scene: later drawn is on top and hears first.
        std::unordered_map<const Node*, int> rank;
        int next = 0;
        // Numbers nodes in drawing order: children with negative z, the node itself, then the
        // others. The first loop stops at the first non-negative child, so children must already
        // be sorted by z. A parent with children at -1 and 2 gives ranks 0 for the first child, 1
        // for the parent and 2 for the second, which hears first.
        std::function<void(const Node*)> visit = [&](const Node* n) {
            const auto& kids = n->getChildren();
            size_t i = 0;
            for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) visit(kids[i]);
            rank[n] = next++;
            for (; i < kids.size(); ++i) visit(kids[i]);
        };
        if (Scene* scene = Director::getInstance()->getRunningScene()) visit(scene);
        // Drops listeners whose node the walk did not reach. This must precede the sort, where
        // rank[] would otherwise insert a missing node with rank 0.
        graph.erase(std::remove_if(graph.begin(), graph.end(),
                                   [&](EventListener* l) { return !rank.count(l->node_); }),
                    graph.end());
        std::stable_sort(graph.begin(), graph.end(),
                         [&](const EventListener* a, const EventListener* b) {
                             int ra = rank[a->node_], rb = rank[b->node_];
                             if (ra != rb) return ra > rb;
                             // On the same node the listener added last hears first, the reverse
                             // of the rule for equal fixed priorities.
                             return a->order_ > b->order_;
                         });
    }
    std::vector<EventListener*> out;
    out.reserve(low.size() + graph.size() + high.size());
    out.insert(out.end(), low.begin(), low.end());
    out.insert(out.end(), graph.begin(), graph.end());
    out.insert(out.end(), high.begin(), high.end());
    return out;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, Vec2 location) {
    Event event(Event::Type::Touch);
    ++dispatching_;
    if (phase == TouchPhase::Began) {
        if (active_.down) {
            // One finger at a time: a new touch cancels the one still down.
            --dispatching_;
            dispatchTouch(TouchPhase::Cancelled, active_.touch.getId(),
                          active_.touch.getLocation());
            ++dispatching_;
        }
        active_.down = true;
        active_.touch.begin(id, location);
        for (EventListener* base : ordered(EventListener::Kind::TouchOneByOne)) {
            // An earlier callback may have removed or paused this listener since the snapshot was
            // taken.
            if (!base->registered_ || base->paused_) continue;
            auto* l = static_cast<EventListenerTouchOneByOne*>(base);
            if (l->onTouchBegan && l->onTouchBegan(&active_.touch, &event)) {
                // The claim needs its own reference: the listener may be removed and purged
                // between this event and the finger's next one.
                l->retain();
                active_.owners.push_back(l);
                if (l->swallow_) break;
            }
            if (event.isStopped()) break;
        }
    } else if (active_.down) {
        // Also runs for the end and the cancel, so getDelta() there covers the step since the last
        // reported location. Without a finger down, these phases are ignored.
        active_.touch.moveTo(location);
        std::vector<EventListener*> owners = active_.owners;
        if (phase != TouchPhase::Moved) {
            // The touch is closed before the callbacks run, so one that starts a new touch does
            // not cancel this one a second time.
            active_.owners.clear();
            active_.down = false;
        }
        for (EventListener* base : owners) {
            if (!base->registered_ || base->paused_) continue;
            auto* l = static_cast<EventListenerTouchOneByOne*>(base);
            auto& fn = phase == TouchPhase::Moved   ? l->onTouchMoved
                       : phase == TouchPhase::Ended ? l->onTouchEnded
                                                    : l->onTouchCancelled;
            if (fn) fn(&active_.touch, &event);
            if (event.isStopped()) break;
        }
        // Released only after the loop, since a claim may be the last reference to a listener
        // whose flags the loop still reads.
        if (phase != TouchPhase::Moved)
            for (EventListener* l : owners) l->release();
    }
    --dispatching_;
    purge();
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    Event event(Event::Type::Keyboard);
    ++dispatching_;
    for (EventListener* base : ordered(EventListener::Kind::Keyboard)) {
        if (!base->registered_ || base->paused_) continue;
        auto* l = static_cast<EventListenerKeyboard*>(base);
        auto& fn = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (fn) fn(key, &event);
        if (event.isStopped()) break;
    }
    --dispatching_;
    purge();
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* data) {
    EventCustom event(name, data);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchEvent(EventCustom* event) {
    ++dispatching_;
    for (EventListener* base : ordered(EventListener::Kind::Custom)) {
        if (!base->registered_ || base->paused_) continue;
        auto* l = static_cast<EventListenerCustom*>(base);
        // The snapshot holds custom listeners of every name, so the name is matched here.
        if (l->getEventName() != event->getEventName()) continue;
        l->invoke(event);
        // The stop flag is tested after the call and not reset at the start: an event passed in
        // already stopped still reaches its first matching listener.
        if (event->isStopped()) break;
    }
    --dispatching_;
    purge();
}

}  // namespace zv
