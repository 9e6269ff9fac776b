// A display for the tests that open windows: the one in DISPLAY, or a virtual one of our own.
#pragma once

#include <string>

#include <sys/types.h>

// Without DISPLAY, the first call starts an Xvfb server (found on PATH) on a free display
// number and points DISPLAY at it for the rest of the test program; the server is stopped when
// the program ends. Tests skip only when neither exists.
class XvfbDisplay {
public:
    // True when DISPLAY names a display, after starting one if needed.
    static bool ensure();

private:
    XvfbDisplay() = default;
    ~XvfbDisplay();
    bool start();

    pid_t pid_ = -1;
};
