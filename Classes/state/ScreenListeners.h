// The game-event and back-key listeners of one screen, kept and removed together.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/base/Ref.h"
#include "platform/event/EventListener.h"
#include "state/GameEvent.h"

// A screen listens while it is on screen (or from its building), and removes its listeners when
// it leaves the screen, or when it dies without having left it, so that no event reaches a
// destroyed screen. A director already gone took its listeners with it, and nothing is removed
// then.
class ScreenListeners {
public:
    using Wiring = std::vector<std::pair<EnumGameEvent, std::function<void(zv::EventCustom*)>>>;

    ScreenListeners() = default;
    ScreenListeners(const ScreenListeners&) = delete;
    ScreenListeners& operator=(const ScreenListeners&) = delete;
    ~ScreenListeners() { removeAll(); }

    // Registers the game-event listeners in the order given, unless they are registered already.
    void listenGameEvents(const Wiring& wiring);
    // A key listener at a fixed priority (the back key on a device), unless one is on already.
    void listenKeys(int priority, std::function<void(zv::KeyCode, zv::Event*)> onKeyReleased);

    void removeGameEvents();
    void removeKeys();
    void removeAll() {
        removeGameEvents();
        removeKeys();
    }

    bool hasGameEvents() const { return !events_.empty(); }
    bool hasKeys() const { return static_cast<bool>(keys_); }

private:
    std::vector<zv::RefPtr<zv::EventListenerCustom>> events_;
    zv::RefPtr<zv::EventListenerKeyboard> keys_;
};
