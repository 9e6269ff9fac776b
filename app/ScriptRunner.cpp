#include "ScriptRunner.h"

#include "DumpExpectation.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {
bool toFloat(const std::string& s, float* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (*end || !std::isfinite(v)) return false;
    *out = static_cast<float>(v);
    return true;
}

bool toInt(const std::string& s, long* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end) return false;
    *out = v;
    return true;
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}
}  // namespace

int ScriptRunner::run(std::istream& in, std::ostream& err) {
    std::string line;
    int number = 0;
    while (!host_.finished() && std::getline(in, line)) {
        ++number;
        std::string error;
        if (!runLine(line, &error)) {
            err << "line " << number << ": " << error << std::endl;
            return 2;
        }
    }
    return 0;
}

bool ScriptRunner::runLine(const std::string& raw, std::string* error) {
    std::string line = raw;
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::vector<std::string> w = split(line);
    if (w.empty()) return true;
    const std::string& cmd = w[0];
    auto args = std::vector<std::string>(w.begin() + 1, w.end());
    auto point = [&](float* x, float* y) {
        if (args.size() != 2 || !toFloat(args[0], x) || !toFloat(args[1], y)) {
            *error = cmd + " wants X Y";
            return false;
        }
        return true;
    };

    if (cmd == "frames") {
        long n = 0;
        if (args.size() != 1 || !toInt(args[0], &n) || n < 0) {
            *error = "frames wants a count of frames";
            return false;
        }
        host_.runFrames(static_cast<int>(n));
    } else if (cmd == "wait") {
        float s = 0;
        if (args.size() != 1 || !toFloat(args[0], &s) || s < 0) {
            *error = "wait wants seconds";
            return false;
        }
        host_.runFrames(static_cast<int>(std::lround(s * 60.0)));
    } else if (cmd == "tap" || cmd == "down" || cmd == "move" || cmd == "up") {
        float x = 0, y = 0;
        if (!point(&x, &y)) return false;
        if (cmd == "tap" || cmd == "down") host_.touchDown(x, y);
        if (cmd == "move") host_.touchMove(x, y);
        if (cmd == "tap" || cmd == "up") host_.touchUp(x, y);
    } else if (cmd == "key") {
        if (args.size() != 1 || args[0] != "back") {
            *error = "key knows only: key back";
            return false;
        }
        host_.backKey();
    } else if (cmd == "background" || cmd == "foreground") {
        if (!args.empty()) {
            *error = cmd + " takes no argument";
            return false;
        }
        if (cmd == "background")
            host_.background();
        else
            host_.foreground();
    } else if (cmd == "clock") {
        float s = 0;
        if (args.size() != 1 || args[0].size() < 2 || args[0][0] != '+' ||
            !toFloat(args[0].substr(1), &s) || s < 0) {
            *error = "clock wants +SECONDS";
            return false;
        }
        host_.advanceClock(s);
    } else if (cmd == "dump") {
        out_ << host_.dump() << std::endl;
    } else if (cmd == "expect") {
        if (args.empty()) {
            *error = "expect wants KEY [JSON]";
            return false;
        }
        // The JSON is the rest of the line as written, spaces included.
        const size_t keyAt = line.find(args[0], line.find("expect") + 6);
        std::string wanted = line.substr(keyAt + args[0].size());
        wanted.erase(0, wanted.find_first_not_of(" \t"));
        wanted.erase(wanted.find_last_not_of(" \t\r") + 1);
        if (!DumpExpectation::check(host_.dump(), args[0], wanted, error)) return false;
    } else if (cmd == "echo") {
        size_t at = line.find("echo");
        std::string text = line.substr(at + 4);
        if (!text.empty() && (text[0] == ' ' || text[0] == '\t')) text.erase(0, 1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
            text.pop_back();
        out_ << text << std::endl;
    } else {
        std::string hostError;
        if (!host_.command(cmd, args, out_, &hostError)) {
            *error = "unknown command " + cmd;
            return false;
        }
        if (!hostError.empty()) {
            *error = hostError;
            return false;
        }
    }
    return true;
}
