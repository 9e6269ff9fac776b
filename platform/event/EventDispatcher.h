// Delivers touches, keys and custom events to listeners in priority order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/event/Event.h"
#include "platform/event/EventListener.h"

namespace zv {

class EventListener;
class EventListenerCustom;
class Node;

// Order for one event: fixed priorities below 0 (lowest first), then scene-graph listeners
// from the topmost node drawn down, then fixed priorities 0 and above (lowest first); equal
// fixed priorities keep the order they were added in. A scene-graph listener hears nothing
// while its node is outside the running scene.
//
// Listeners added during a dispatch hear the next event, not the current one; a listener
// removed during a dispatch hears nothing more, even of the current event.
class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // Registers a custom-event listener with fixed priority 1 and returns it.
    EventListenerCustom* addCustomEventListener(const std::string& name,
                                                std::function<void(EventCustom*)> callback);
    void removeEventListener(EventListener* listener);
    void removeCustomEventListeners(const std::string& name);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node);
    void resumeEventListenersForTarget(Node* node);
    size_t getListenerCount() const;
    // Whether a touch listener with scene-graph priority is registered for the node.
    bool hasTouchListenerFor(const Node* node) const;

    // Input, in design units.
    enum class TouchPhase { Began, Moved, Ended, Cancelled };
    void dispatchTouch(TouchPhase phase, int id, Vec2 location);
    void dispatchKey(KeyCode key, bool pressed);
    void dispatchCustomEvent(const std::string& name, void* data = nullptr);
    void dispatchEvent(EventCustom* event);

private:
    std::vector<EventListener*> ordered(EventListener::Kind kind) const;
    void purge();

    std::vector<EventListener*> listeners_;  // retained
    int dispatching_ = 0;
    unsigned nextOrder_ = 0;

    struct ActiveTouch {
        bool down = false;
        Touch touch;
        std::vector<EventListener*> owners;  // retained while the touch lasts
    };
    ActiveTouch active_;
};

}  // namespace zv
