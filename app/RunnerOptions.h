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
    // plain digits within their range; a script must be a readable file (or "-"); a folder or
    // file named by an option may not be empty, and a recording goes into a folder that exists.
    static bool parse(int argc, char** argv, RunnerOptions* out, std::string* error);
    // parse(), then the options of the script file's header (scriptHeader) put before those of
    // argv, so that the command line has the last word. `env` gets the header's NAME=VALUE
    // assignments for the caller to set. A fault in the header is named by the file and line.
    static bool parseWithScriptHeader(int argc, char** argv, RunnerOptions* out,
                                      std::vector<std::string>* env, std::string* error);
    // The usage lines printed after a refused command line.
    static const char* usage();
    // The options a script file gives itself: its `#! OPTIONS` lines before the first command,
    // as words in order (`#! env NAME=VALUE` lines go to `env` instead). An unreadable file
    // gives none. False with a message naming the file and line for an `env` line that is not
    // one NAME=VALUE.
    static bool scriptHeader(const std::string& path, std::vector<std::string>* words,
                             std::vector<std::string>* env, std::string* error);
    // The kill switch's count from the environment (StoreKillSwitch): unset or empty, or a
    // count of writes in plain digits; false with a message for anything else.
    static bool checkKillAt(const char* value, std::string* error);
    // $XDG_DATA_HOME/zelvora, else ~/.local/share/zelvora.
    static std::string defaultDataDir();
};
