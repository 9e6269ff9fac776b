/*
 * Finds the user's GTK settings files through the environment, reads each one whole and scans its
 * text for one key. wantsReducedMotion does the file work and settingsAskForLess the parsing, so
 * the parsing runs on any text without touching the disk. A missing folder, file or key counts as
 * no wish.
 */
#include "DesktopMotion.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::string lower(std::string s) {
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes;
    // hence the unsigned char.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

bool DesktopMotion::settingsAskForLess(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    bool inSettings = false;
    bool less = false;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            inSettings = lower(line) == "[settings]";
            continue;
        }
        size_t eq = line.find('=');
        if (!inSettings || eq == std::string::npos) continue;
        if (trimmed(line.substr(0, eq)) != "gtk-enable-animations") continue;
        const std::string value = lower(trimmed(line.substr(eq + 1)));
        // Assigned, not or-ed, so the last entry wins: "0" followed by "1" gives false.
        less = value == "false" || value == "0" || value == "no" || value == "off";
    }
    return less;
}

bool DesktopMotion::wantsReducedMotion() {
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        config = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        config = std::string(home) + "/.config";
    } else {
        return false;
    }
    for (const char* folder : {"/gtk-3.0/settings.ini", "/gtk-4.0/settings.ini"}) {
        std::ifstream in(config + folder);
        if (!in) continue;
        std::stringstream text;
        text << in.rdbuf();
        // Either file is enough: "true" in the GTK 4 file does not cancel "false" in the GTK 3
        // one.
        if (settingsAskForLess(text.str())) return true;
    }
    return false;
}
