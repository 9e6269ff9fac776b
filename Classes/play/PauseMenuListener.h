// What the pause menu tells its observer: it has opened, it has closed.
#pragma once

class PauseMenuListener {
public:
    virtual ~PauseMenuListener() = default;
    virtual void onPauseMenuEnter() = 0;
    virtual void onPauseMenuExit() = 0;
};
