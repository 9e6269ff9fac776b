/*
 * Turns an EnumGameEvent value into the text the platform's dispatcher matches on. Registering and
 * throwing both take the name from getEventName(), so the two sides agree, and a value without a
 * name stops there.
 */
#include "state/GameEvent.h"

#include "platform/event/EventDispatcher.h"
#include "platform/event/EventListener.h"
#include "platform/scene/Director.h"

// The dispatcher matches this text, not the constant's name, and for this event and the next the
// two differ.
const char* const s_event_level_update = "EVENT_FLOOR_DOWN";
const char* const s_event_exit_cancel = "EVENT_FLOOR_UP";
const char* const s_event_game_over = "EVENT_GAME_OVER";
const char* const s_event_game_pause = "EVENT_GAME_PAUSE";
const char* const s_event_game_restart = "EVENT_GAME_RESTART";
const char* const s_event_bomb_change = "EVENT_BOMB_CHANGE";
const char* const s_event_missile_change = "EVENT_MISSILE_CHANGE";
const char* const s_event_cross_change = "EVENT_CROSS_CHANGE";
const char* const s_event_samecolor_change = "EVENT_SAMECOLOR_CHANGE";
const char* const s_event_gold_change = "EVENT_GOLD_CHANGE";
const char* const s_event_diamond_change = "EVENT_DIAMOND_CHANGE";

const char* GameEvent::getEventName(EnumGameEvent event) {
    // Indexed directly by the enum value, so the order must follow EnumGameEvent: BombChange is 5
    // and finds the sixth entry. A new event needs its name at the matching place.
    static const char* const names[] = {
        s_event_level_update,     s_event_exit_cancel, s_event_game_over,      s_event_game_pause,
        s_event_game_restart,     s_event_bomb_change, s_event_missile_change, s_event_cross_change,
        s_event_samecolor_change, s_event_gold_change, s_event_diamond_change,
    };
    int i = static_cast<int>(event);
    if (i < 0 || i >= static_cast<int>(sizeof names / sizeof names[0])) return nullptr;
    return names[i];
}

zv::EventListenerCustom* GameEvent::regEvent(EnumGameEvent event,
                                             std::function<void(zv::EventCustom*)> callback) {
    const char* name = getEventName(event);
    if (!name) return nullptr;
    zv::EventListenerCustom* listener = zv::EventListenerCustom::create(name, std::move(callback));
    zv::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        listener, kListenerPriority);
    return listener;
}

// Accepts null, so the result of a regEvent() call that registered nothing can be passed straight
// in.
void GameEvent::unregEvent(zv::EventListenerCustom* listener) {
    if (!listener) return;
    zv::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
}

void GameEvent::throwEvent(EnumGameEvent event, void* data) {
    const char* name = getEventName(event);
    if (!name) return;
    // The data pointer is passed on as given, and listeners have finished when this returns, so it
    // may point to a caller's local variable.
    zv::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, data);
}
