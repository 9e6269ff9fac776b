/*
 * Fills and empties two slots, a list of game-event listeners and one key listener. A filled slot
 * turns a second registration into a no-op, so new handlers need a removal first.
 */
#include "state/ScreenListeners.h"

#include "platform/event/EventDispatcher.h"
#include "platform/scene/Director.h"

void ScreenListeners::listenGameEvents(const Wiring& wiring) {
    if (!events_.empty()) return;
    // An empty wiring leaves events_ empty, so a later call can still register.
    for (const auto& [event, handler] : wiring)
        events_.emplace_back(GameEvent::regEvent(event, handler));
}

void ScreenListeners::listenKeys(int priority,
                                 std::function<void(zv::KeyCode, zv::Event*)> onKeyReleased) {
    if (keys_) return;
    keys_ = zv::EventListenerKeyboard::create();
    keys_->onKeyReleased = std::move(onKeyReleased);
    zv::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        keys_.get(), priority);
}

void ScreenListeners::removeGameEvents() {
    if (zv::Director::peekInstance()) {
        for (zv::RefPtr<zv::EventListenerCustom>& listener : events_)
            if (listener) GameEvent::unregEvent(listener.get());
    }
    // The handles are dropped even when no director is left, so listening can start afresh.
    events_.clear();
}

void ScreenListeners::removeKeys() {
    if (!keys_) return;
    if (zv::Director* director = zv::Director::peekInstance()) {
        director->getEventDispatcher()->removeEventListener(keys_.get());
    }
    keys_.reset();
}
