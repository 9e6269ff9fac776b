#include "RunnerOptions.h"

#include <cstdlib>
#include <cstring>

namespace {
bool parseInt64(const char* s, int64_t* out) {
    if (!s || !*s) return false;
    char* end = nullptr;
    long long v = std::strtoll(s, &end, 10);
    if (*end) return false;
    *out = v;
    return true;
}
}  // namespace

std::string RunnerOptions::defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/zelvora";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/zelvora";
}

bool RunnerOptions::parse(int argc, char** argv, RunnerOptions* out, std::string* error) {
    RunnerOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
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
        } else if (arg == "--video") {
            o.video = true;
        } else if (arg == "--size") {
            if (!value(&v)) return false;
            int w = 0, h = 0;
            char x = 0, extra = 0;
            if (std::sscanf(v, "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' || w <= 0 ||
                h <= 0 || w > 16384 || h > 16384) {
                *error = std::string("--size wants WxH, got ") + v;
                return false;
            }
            o.width = w;
            o.height = h;
        } else if (arg == "--data") {
            if (!value(&v)) return false;
            o.dataDir = v;
        } else if (arg == "--resources") {
            if (!value(&v)) return false;
            o.resourceDir = v;
        } else if (arg == "--clock") {
            if (!value(&v)) return false;
            if (!parseInt64(v, &o.clockStart)) {
                *error = std::string("--clock wants seconds since the epoch, got ") + v;
                return false;
            }
            o.fixedClock = true;
        } else if (arg == "--script") {
            if (!value(&v)) return false;
            o.script = v;
        } else if (arg == "--shots") {
            if (!value(&v)) return false;
            o.shotsDir = v;
        } else if (arg == "--help" || arg == "-h") {
            *error =
                "usage: zelvora [--headless] [--size WxH] [--data DIR] [--resources DIR]\n"
                "               [--clock EPOCH] [--video] [--script FILE|-] [--shots DIR]";
            return false;
        } else {
            *error = "unknown option " + arg;
            return false;
        }
    }
    if (o.dataDir.empty()) o.dataDir = defaultDataDir();
    *out = o;
    return true;
}
