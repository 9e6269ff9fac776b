// Where the window was and how large, kept between launches in a small file of the data folder.
#pragma once

#include <string>

// The file ("window-placement") holds one line: "X Y WIDTH HEIGHT FULLSCREEN", the window's
// last position and size while it was not full screen, and whether it was full screen. A file
// that does not read as that gives one log line and the default placement; a missing one is
// the first launch and says nothing.
class WindowPlacement {
public:
    static constexpr const char* kFileName = "window-placement";

    int x = 0, y = 0;
    int width = 0, height = 0;
    bool fullscreen = false;

    // False when there is no usable placement in `dataDir`.
    bool load(const std::string& dataDir);
    // Writes it (replacing the file whole); false with a log line when it cannot.
    bool save(const std::string& dataDir) const;
    // The largest size of the aspect `aspectW` : `aspectH` that fits in this placement's size.
    void fitAspect(int aspectW, int aspectH, int* w, int* h) const;
};
