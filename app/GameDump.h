// The runner's `dump` line: the game's state as one line of JSON, for scripts, tests and pages.
#pragma once

#include <map>
#include <string>

class KeyboardPlay;

class GameDump {
public:
    // The state now: frame, clock, scene, numbers, board, armed tools, the keyboard player's
    // cursor and focus (with `keyboard`), panels, the stored values and the sound starts;
    // `hostCalls` are the host's calls by method name.
    static std::string line(const std::map<std::string, int>& hostCalls,
                            KeyboardPlay* keyboard = nullptr);
    // The running scene as the dump names it ("splash", "menu", "game"), or nullptr.
    static const char* sceneName();
};
