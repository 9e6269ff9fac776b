// The runner's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
    std::string recordFile;  // empty: no recording
    bool reduceMotion = false;
    // KEY=VALUE stored values written before the game starts (StoreSeed).
    std::vector<std::string> storeValues;
    // The window's renderer: "gpu", "software", or "auto" (software where the GL driver
    // rasterizes on the CPU).
    std::string renderer = "auto";

    // Larger than any display; a bigger offscreen frame only makes a run crawl.
    static constexpr int64_t kMaxScreenSide = 8192;

    // Parses argv; on failure returns false with a message for standard error. Numbers are
    // plain digits within their range; a script must be a readable file (or "-").
    static bool parse(int argc, char** argv, RunnerOptions* out, std::string* error);
    // The usage lines printed after a refused command line.
    static const char* usage();
    // The options a script file gives itself: its `#! OPTIONS` lines before the first command,
    // as words in order (`#! env NAME=VALUE` lines go to `env` instead). An unreadable file
    // gives none.
    static std::vector<std::string> scriptHeader(const std::string& path,
                                                 std::vector<std::string>* env);
    // $XDG_DATA_HOME/zelvora, else ~/.local/share/zelvora.
    static std::string defaultDataDir();
};
