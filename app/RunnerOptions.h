// The runner's command line.
#pragma once

#include <cstdint>
#include <string>

struct RunnerOptions {
    bool headless = false;
    int width = 720;
    int height = 1280;
    std::string dataDir;      // empty: the default folder
    std::string resourceDir;  // empty: the built resources
    bool fixedClock = false;
    int64_t clockStart = 0;
    bool video = false;
    std::string script;  // empty: none; "-": standard input
    std::string shotsDir;

    // Parses argv; on failure returns false with a message for standard error.
    static bool parse(int argc, char** argv, RunnerOptions* out, std::string* error);
    // $XDG_DATA_HOME/zelvora, else ~/.local/share/zelvora.
    static std::string defaultDataDir();
};
