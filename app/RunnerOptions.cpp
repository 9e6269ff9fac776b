/*
 * Turns the argument list into a RunnerOptions value, and collects the option words a script
 * carries in its leading comment lines. parse goes through the arguments once from left to right
 * and fills a local struct, which reaches the caller only when every argument was accepted.
 * Numbers are read by StrictNumber and stored-value assignments are checked by StoreSeed, so one
 * bad value fails the whole parse. scriptHeader only hands back words and applies none of them.
 */
#include "RunnerOptions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "StoreSeed.h"
#include "StrictNumber.h"

namespace {
// The wall clock's times are stored as 32-bit counts of seconds.
constexpr int64_t kLatestClock = 2147483647;

// A script must be a file this process can read; a folder opens but yields no line.
bool readableScript(const std::string& path, std::string* why) {
    struct stat st {};
    // The reason is taken from errno straight after the failing call, since a later library call
    // may overwrite it.
    if (::stat(path.c_str(), &st) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        *why = "it is a folder";
        return false;
    }
    if (::access(path.c_str(), R_OK) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    return true;
}
}  // namespace

const char* RunnerOptions::usage() {
    return "usage: zelvora [--headless] [--size WxH] [--data DIR] [--resources DIR]\n"
           "               [--clock EPOCH] [--video] [--script FILE|-] [--shots DIR]\n"
           "               [--record FILE] [--reduce-motion] [--store KEY=VALUE]...\n"
           "               [--renderer gpu|software|auto]";
}

std::vector<std::string> RunnerOptions::scriptHeader(const std::string& path,
                                                     std::vector<std::string>* env) {
    std::vector<std::string> words;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos) continue;
        // The first line that is neither blank nor a comment ends the header, so an option line
        // further down is ignored.
        if (line[start] != '#') break;
        // The blank after #! is part of the match, so an interpreter line such as #!/bin/sh is
        // passed over as a plain comment.
        if (line.compare(start, 3, "#! ") != 0) continue;
        std::istringstream rest(line.substr(start + 3));
        std::string w;
        if (line.compare(start, 7, "#! env ") == 0) {
            rest >> w;
            // The word read before was env itself; the next one is the assignment, and only that
            // one is taken from the line.
            if (rest >> w) env->push_back(w);
            continue;
        }
        while (rest >> w) words.push_back(w);
    }
    return words;
}

std::string RunnerOptions::defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A variable set to nothing counts as unset. With HOME unset or empty as well, the result is
    // ./.local/share/zelvora, relative to the working folder.
    if (xdg && *xdg) return std::string(xdg) + "/zelvora";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/zelvora";
}

bool RunnerOptions::parse(int argc, char** argv, RunnerOptions* out, std::string* error) {
    RunnerOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Moves the loop's own i onto the value, so the loop does not read it again as an option.
        // The value is taken whatever it looks like: --data --video makes --video the folder.
        auto value = [&](const char** v) {
            if (i + 1 >= argc) {
                *error = arg + " needs a value";
                return false;
            }
            *v = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--reduce-motion") {
            o.reduceMotion = true;
        } else if (arg == "--record") {
            if (!value(&v)) return false;
            o.recordFile = v;
        } else if (arg == "--video") {
            o.video = true;
        } else if (arg == "--size") {
            if (!value(&v)) return false;
            std::string size = v;
            size_t x = size.find('x');
            int64_t w = 0, h = 0;
            // 720x1280 splits at the first x into 720 and 1280. A second x, as in 1x2x3, stays in
            // the height part and fails there; a missing side fails because parseInt refuses empty
            // text.
            if (x == std::string::npos ||
                !StrictNumber::parseInt(size.substr(0, x), 1, kMaxScreenSide, &w) ||
                !StrictNumber::parseInt(size.substr(x + 1), 1, kMaxScreenSide, &h)) {
                *error = std::string("--size wants WxH, each from 1 to 8192 pixels, got ") + v;
                return false;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (arg == "--data") {
            if (!value(&v)) return false;
            o.dataDir = v;
        } else if (arg == "--resources") {
            if (!value(&v)) return false;
            o.resourceDir = v;
        } else if (arg == "--clock") {
            if (!value(&v)) return false;
            if (!StrictNumber::parseInt(v, 0, kLatestClock, &o.clockStart)) {
                *error = std::string(
                             "--clock wants seconds since the epoch, from 0 to 2147483647, got ") +
                         v;
                return false;
            }
            // The flag is needed beside the number because 0 is itself a valid start.
            o.fixedClock = true;
        } else if (arg == "--script") {
            if (!value(&v)) return false;
            o.script = v;
            std::string why;
            if (o.script != "-" && !readableScript(o.script, &why)) {
                *error = "--script: cannot read " + o.script + " (" + why + ")";
                return false;
            }
        } else if (arg == "--store") {
            if (!value(&v)) return false;
            if (!StoreSeed::check(v, error)) return false;
            // Repeated --store options add up in order, while a repeated --size or --data replaces
            // the earlier value.
            o.storeValues.push_back(v);
        } else if (arg == "--shots") {
            if (!value(&v)) return false;
            o.shotsDir = v;
        } else if (arg == "--renderer") {
            if (!value(&v)) return false;
            o.renderer = v;
            if (o.renderer != "gpu" && o.renderer != "software" && o.renderer != "auto") {
                *error = std::string("--renderer wants gpu, software or auto, got ") + v;
                return false;
            }
        } else if (arg == "--help" || arg == "-h") {
            *error = usage();
            // Help takes the failure path: the usage text travels as the message and out stays
            // untouched.
            return false;
        } else {
            *error = "unknown option " + arg;
            return false;
        }
    }
    // An empty --data value ends up here too and gets the default folder.
    if (o.dataDir.empty()) o.dataDir = defaultDataDir();
    *out = o;
    return true;
}
