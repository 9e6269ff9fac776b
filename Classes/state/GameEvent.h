// The eleven named game events through which screens that do not know each other talk.
#pragma once

#include <functional>

namespace zv {
class EventCustom;
class EventListenerCustom;
}  // namespace zv

enum EnumGameEvent {
    LevelUpdate = 0,
    ExitCancel = 1,
    GameOver = 2,
    GamePause = 3,
    GameRestart = 4,
    BombChange = 5,
    MissileChange = 6,
    CrossChange = 7,
    SameColorChange = 8,
    GoldChange = 9,
    DiamondChange = 10,
};

extern const char* const s_event_level_update;
extern const char* const s_event_exit_cancel;
extern const char* const s_event_game_over;
extern const char* const s_event_game_pause;
extern const char* const s_event_game_restart;
extern const char* const s_event_bomb_change;
extern const char* const s_event_missile_change;
extern const char* const s_event_cross_change;
extern const char* const s_event_samecolor_change;
extern const char* const s_event_gold_change;
extern const char* const s_event_diamond_change;

// Events are custom events of the platform's dispatcher, known by name only; dispatch is
// synchronous, so every listener has run when throwEvent returns.
class GameEvent {
public:
    static constexpr int kListenerPriority = 12;

    // The event's name, or nullptr for a value outside 0..10.
    static const char* getEventName(EnumGameEvent event);
    // Registers a listener at fixed priority 12 and returns it (the caller keeps it to remove it
    // later); a value outside 0..10 registers nothing and returns nullptr.
    static zv::EventListenerCustom* regEvent(EnumGameEvent event,
                                             std::function<void(zv::EventCustom*)> callback);
    static void unregEvent(zv::EventListenerCustom* listener);
    // A value outside 0..10 dispatches nothing.
    static void throwEvent(EnumGameEvent event, void* data = nullptr);
};
