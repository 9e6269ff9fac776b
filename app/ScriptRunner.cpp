/*
 * Turns script text into calls on a ScriptHost, one line at a time. run() feeds lines to
 * runLine(), which drops the comment, splits the rest into words, checks the arguments and then
 * calls the host. A word that matches no built-in command goes to the host's own command(). The
 * first line that fails stops the script, and what earlier lines did stays done. dump, expect and
 * echo share the output stream or state text with the host, while failures go to the error stream
 * with their line number.
 */
#include "ScriptRunner.h"

#include <cmath>
#include <cstdint>
#include <sstream>

#include "DumpExpectation.h"
#include "StrictNumber.h"

namespace {
// Frames and press indexes are ints of the game's; a wait may not ask for more frames than
// that, a clock step not for more seconds than a 32-bit time holds.
constexpr int64_t kMaxFrames = INT32_MAX;
// About 35791394.1 seconds, so that the frame count worked out from a wait still fits an int.
constexpr double kMaxWait = kMaxFrames / 60.0;
constexpr double kMaxClockStep = 2147483647.0;
// Far beyond any screen in design units, and still exact in a float.
constexpr double kMaxCoordinate = 1000000.0;

bool toCoordinate(const std::string& s, float* out) {
    double v = 0;
    if (!StrictNumber::parseDecimal(s, -kMaxCoordinate, kMaxCoordinate, &v)) return false;
    *out = static_cast<float>(v);
    return true;
}

// Any whitespace separates words, a carriage return included, so CRLF scripts read the same and a
// blank line gives no words.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}
}  // namespace

// Compares whole words of the list: "shift+tab" is a key, but "shift" alone is not.
bool ScriptRunner::isKeyName(const std::string& name) {
    std::istringstream names(kKeyNames);
    std::string known;
    while (names >> known)
        if (known == name) return true;
    return false;
}

// The end of the game is checked before a line is read, so lines left over are neither run nor
// checked, and the result is 0.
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
    // A read error is no end of the script: the rest of it was never run.
    if (in.bad()) {
        // The line that failed to read was never counted, hence the + 1.
        err << "line " << number + 1 << ": the script cannot be read further" << std::endl;
        return 2;
    }
    return 0;
}

// Everything from the first '#' goes, even within the text of echo or expect; this also skips `#!`
// header lines. Blank lines succeed and do nothing.
bool ScriptRunner::runLine(const std::string& raw, std::string* error) {
    std::string line = raw;
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::vector<std::string> w = split(line);
    if (w.empty()) return true;
    const std::string& cmd = w[0];
    auto args = std::vector<std::string>(w.begin() + 1, w.end());
    auto point = [&](float* x, float* y) {
        if (args.size() != 2 || !toCoordinate(args[0], x) || !toCoordinate(args[1], y)) {
            *error = cmd + " wants X Y";
            return false;
        }
        return true;
    };

    // Input waits for the panels on their way out, as a player's finger would.
    if (cmd == "tap" || cmd == "down" || cmd == "key" || cmd == "press" || cmd == "cell")
        host_.settle();

    if (cmd == "frames") {
        int64_t n = 0;
        if (args.size() != 1 || !StrictNumber::parseInt(args[0], 0, kMaxFrames, &n)) {
            *error = "frames wants a count of frames from 0 to 2147483647";
            return false;
        }
        host_.runFrames(static_cast<int>(n));
    } else if (cmd == "wait") {
        double s = 0;
        if (args.size() != 1 || !StrictNumber::parseDecimal(args[0], 0, kMaxWait, &s)) {
            *error = "wait wants seconds from 0 to 35791394";
            return false;
        }
        // Rounds to the nearest frame at 60 a second: 0.5 gives 30 frames, 0.01 gives 1 and 0.008
        // gives 0.
        host_.runFrames(static_cast<int>(std::lround(s * 60.0)));
    } else if (cmd == "tap" || cmd == "down" || cmd == "move" || cmd == "up") {
        float x = 0, y = 0;
        if (!point(&x, &y)) return false;
        // A tap passes both this test and the one for up, with no frame run between them; down,
        // move and up on separate lines let frames pass during a touch.
        if (cmd == "tap" || cmd == "down") host_.touchDown(x, y);
        if (cmd == "move") host_.touchMove(x, y);
        if (cmd == "tap" || cmd == "up") host_.touchUp(x, y);
    } else if (cmd == "key") {
        if (args.empty() || args.size() > 2 || !isKeyName(args[0]) ||
            (args.size() == 2 && args[1] != "held")) {
            *error = std::string("key wants one of: ") + kKeyNames + ", then optionally held";
            return false;
        }
        host_.key(args[0], args.size() == 2);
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
        double s = 0;
        // The sign is required and cut off before parsing. With 0 as the lower bound "+-5" is
        // refused, so the clock never goes back.
        if (args.size() != 1 || args[0].size() < 2 || args[0][0] != '+' ||
            !StrictNumber::parseDecimal(args[0].substr(1), 0, kMaxClockStep, &s)) {
            *error = "clock wants +SECONDS";
            return false;
        }
        host_.advanceClock(s);
    } else if (cmd == "dump") {
        if (!args.empty()) {
            *error = "dump takes no argument";
            return false;
        }
        out_ << host_.dump() << std::endl;
    } else if (cmd == "expect") {
        if (args.empty()) {
            *error = "expect wants KEY [JSON]";
            return false;
        }
        // The JSON is the rest of the line as written, spaces included.
        const size_t keyAt = line.find(args[0], line.find("expect") + 6);
        // The key is searched for after the command word, so a key such as "e" is not found inside
        // "expect". For `expect score  [1, 2]` this leaves "  [1, 2]", trimmed below to "[1, 2]".
        std::string wanted = line.substr(keyAt + args[0].size());
        wanted.erase(0, wanted.find_first_not_of(" \t"));
        // With nothing but blanks, npos + 1 wraps to 0 and the whole text is erased, so a missing
        // JSON arrives as an empty string.
        wanted.erase(wanted.find_last_not_of(" \t\r") + 1);
        if (!DumpExpectation::check(host_.dump(), args[0], wanted, error)) return false;
    } else if (cmd == "echo") {
        size_t at = line.find("echo");
        std::string text = line.substr(at + 4);
        // Only one separating blank goes, so further indentation is printed; a bare echo prints an
        // empty line.
        if (!text.empty() && (text[0] == ' ' || text[0] == '\t')) text.erase(0, 1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
            text.pop_back();
        out_ << text << std::endl;
    } else {
        // The host answers in two ways: false for a name it does not know, or true with a message
        // for a command it could not carry out. Both must be checked, or a failed command would
        // pass as done.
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
