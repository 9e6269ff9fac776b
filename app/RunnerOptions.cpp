/*
 * Reads the runner's command line into a RunnerOptions and refuses a bad value with a message.
 * parseWithScriptHeader() parses the arguments first, because they name the script; it then takes
 * option words and environment settings from the script's leading "#! " lines and, if there are
 * option words, parses again with those in front. parse() fills a fresh object and copies it out
 * only on success. The environment settings are handed back to the caller, not applied here.
 */
#include "RunnerOptions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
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

// A recording is written as the run goes, so its folder must be there when the run starts.
bool writableFile(const std::string& path, std::string* why) {
    struct stat st {};
    // A file that does not exist yet is accepted; at this point only a folder of that name is
    // refused.
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        *why = "it is a folder";
        return false;
    }
    // A bare name and a file in the root need their own cases: "run.txt" goes to ".", "/run.txt"
    // to "/", and "logs/run.txt" to "logs".
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    if (::stat(folder.c_str(), &st) != 0) {
        *why = "the folder " + folder + " does not exist";
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *why = folder + " is not a folder";
        return false;
    }
    if (::access(folder.c_str(), W_OK) != 0) {
        *why = "the folder " + folder + " cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

bool isEnvironmentName(const std::string& name) {
    // The cast matters: the character class functions are undefined for negative values other than
    // EOF, which a plain char can hold for bytes above 127.
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}
}  // namespace

const char* RunnerOptions::usage() {
    return "usage: zelvora [--headless] [--size WxH] [--data DIR] [--resources DIR]\n"
           "               [--clock EPOCH] [--video] [--script FILE|-] [--shots DIR]\n"
           "               [--record FILE] [--reduce-motion] [--store KEY=VALUE]...\n"
           "               [--renderer gpu|software|auto]";
}

// The header ends at the first line that is neither blank nor a comment, so a "#! " line after a
// command is ignored. A file that cannot be opened yields no lines and counts as having no header.
// On failure the lists may already hold what earlier lines gave.
bool RunnerOptions::scriptHeader(const std::string& path, std::vector<std::string>* words,
                                 std::vector<std::string>* env, std::string* error) {
    std::ifstream in(path);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos) continue;
        if (line[start] != '#') break;
        // The space is part of the mark, so "#!/bin/sh" passes as a plain comment.
        if (line.compare(start, 3, "#! ") != 0) continue;
        std::istringstream rest(line.substr(start + 3));
        std::vector<std::string> found;
        std::string w;
        while (rest >> w) found.push_back(w);
        if (found.empty() || found[0] != "env") {
            words->insert(words->end(), found.begin(), found.end());
            continue;
        }
        // For "#! env TZ=UTC-02:00" found holds two words and eq is 2, which makes TZ the name. A
        // second setting on the line or a missing "=" leaves eq at npos, and "=x" fails on its
        // empty name.
        const size_t eq = found.size() == 2 ? found[1].find('=') : std::string::npos;
        if (eq == std::string::npos || !isEnvironmentName(found[1].substr(0, eq))) {
            std::string given;
            for (size_t i = 1; i < found.size(); ++i) given += (i > 1 ? " " : "") + found[i];
            *error = "--script " + path + " line " + std::to_string(number) +
                     ": \"#! env\" wants one NAME=VALUE, got \"" + given + "\"";
            return false;
        }
        env->push_back(found[1]);
    }
    return true;
}

bool RunnerOptions::checkKillAt(const char* value, std::string* error) {
    int64_t n = 0;
    // Unset or empty passes as no request. n only receives the number: this call checks the text
    // and stores nothing.
    if (!value || !*value || StrictNumber::parseInt(value, 0, INT64_MAX, &n)) return true;
    *error =
        std::string("ZELVORA_KILL_AT_IO wants a count of writes in digits, got \"") + value + "\"";
    return false;
}

bool RunnerOptions::parseWithScriptHeader(int argc, char** argv, RunnerOptions* out,
                                          std::vector<std::string>* env, std::string* error) {
    if (!parse(argc, argv, out, error)) return false;
    if (out->script.empty() || out->script == "-") return true;
    std::vector<std::string> words;
    if (!scriptHeader(out->script, &words, env, error)) return false;
    if (words.empty()) return true;
    // The header's options alone first, so that a fault in them is named by the file.
    std::vector<char*> own{argv[0]};
    // These pointers lead into the strings of words, which must therefore stay unchanged until the
    // last parse below.
    for (std::string& w : words) own.push_back(w.data());
    own.push_back(nullptr);
    RunnerOptions header;
    std::string why;
    if (!parse(static_cast<int>(own.size()) - 1, own.data(), &header, &why)) {
        *error = "--script " + out->script + ": its \"#!\" options: " + why;
        return false;
    }
    std::vector<char*> all(own.begin(), own.end() - 1);
    // The command line comes last so that it wins: a header's --size 720x1280 followed by a given
    // --size 360x640 ends as 360x640. The --store values add up instead, the header's first, and a
    // switch such as --video set by the header stays on.
    for (int i = 1; i < argc; ++i) all.push_back(argv[i]);
    all.push_back(nullptr);
    return parse(static_cast<int>(all.size()) - 1, all.data(), out, error);
}

std::string RunnerOptions::defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An empty variable counts as unset; otherwise the path would start at the root, as
    // "/zelvora".
    if (xdg && *xdg) return std::string(xdg) + "/zelvora";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/zelvora";
}

bool RunnerOptions::parse(int argc, char** argv, RunnerOptions* out, std::string* error) {
    RunnerOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as an
        // option.
        auto value = [&](const char** v) {
            if (i + 1 >= argc) {
                *error = arg + " needs a value";
                return false;
            }
            *v = argv[++i];
            return true;
        };
        // A folder or file option given an empty name would fall back to a default (the home
        // folder's store among them) without a word.
        auto path = [&](const char** v, const char* what) {
            if (!value(v)) return false;
            if (**v) return true;
            *error = arg + " wants " + what + ", got an empty name";
            return false;
        };
        const char* v = nullptr;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--reduce-motion") {
            o.reduceMotion = true;
        } else if (arg == "--record") {
            if (!path(&v, "a file")) return false;
            o.recordFile = v;
            std::string why;
            if (!writableFile(o.recordFile, &why)) {
                *error = "--record: cannot write " + o.recordFile + " (" + why + ")";
                return false;
            }
        } else if (arg == "--video") {
            o.video = true;
        } else if (arg == "--size") {
            if (!value(&v)) return false;
            std::string size = v;
            size_t x = size.find('x');
            int64_t w = 0, h = 0;
            // For "720x1280" x is 3, and "720" and "1280" are checked one by one. The missing x is
            // tested first because both substr calls rely on its position.
            if (x == std::string::npos ||
                !StrictNumber::parseInt(size.substr(0, x), 1, kMaxScreenSide, &w) ||
                !StrictNumber::parseInt(size.substr(x + 1), 1, kMaxScreenSide, &h)) {
                *error = std::string("--size wants WxH, each from 1 to 8192 pixels, got ") + v;
                return false;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (arg == "--data") {
            if (!path(&v, "a folder")) return false;
            o.dataDir = v;
        } else if (arg == "--resources") {
            if (!path(&v, "a folder")) return false;
            o.resourceDir = v;
        } else if (arg == "--clock") {
            if (!value(&v)) return false;
            if (!StrictNumber::parseInt(v, 0, kLatestClock, &o.clockStart)) {
                *error = std::string(
                             "--clock wants seconds since the epoch, from 0 to 2147483647, got ") +
                         v;
                return false;
            }
            // 0 is an accepted start time, so a flag of its own records that a clock was given.
            o.fixedClock = true;
        } else if (arg == "--script") {
            if (!path(&v, "a file")) return false;
            o.script = v;
            std::string why;
            if (o.script != "-" && !readableScript(o.script, &why)) {
                *error = "--script: cannot read " + o.script + " (" + why + ")";
                return false;
            }
        } else if (arg == "--store") {
            if (!value(&v)) return false;
            if (!StoreSeed::check(v, error)) return false;
            o.storeValues.push_back(v);
        } else if (arg == "--shots") {
            if (!path(&v, "a folder")) return false;
            o.shotsDir = v;
        } else if (arg == "--renderer") {
            if (!value(&v)) return false;
            o.renderer = v;
            // RendererChoice takes an unknown word as auto, so a misspelt one has to be refused
            // here.
            if (o.renderer != "gpu" && o.renderer != "software" && o.renderer != "auto") {
                *error = std::string("--renderer wants gpu, software or auto, got ") + v;
                return false;
            }
        } else if (arg == "--help" || arg == "-h") {
            *error = usage();
            // Help ends the parse as an error does, with the usage text as its message.
            return false;
        } else {
            *error = "unknown option " + arg;
            return false;
        }
    }
    // Filled in after the loop, so the environment is consulted only when no --data was given.
    if (o.dataDir.empty()) o.dataDir = defaultDataDir();
    *out = o;
    return true;
}
