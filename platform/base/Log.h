// The debug log: one message per line on standard error, exactly the message text.
#pragma once

#include <functional>
#include <string>

namespace zv {

// Writes one line to the debug log. Lines carry no meaning for the game; tests may capture them.
// Warnings and errors go here; a line that only narrates (a count, a cell) goes through
// ZV_DEBUG instead.
void log(const std::string& message);

// printf-style form of log().
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces where log lines go (nullptr restores standard error). Returns the previous sink.
using LogSink = std::function<void(const std::string&)>;
LogSink setLogSink(LogSink sink);

// The sink that drops every line. While it is the sink, logf formats nothing: the board logs
// a line per cleared star, and a caller that reads none of them should not pay for them.
void discardLogLine(const std::string& line);

// The debug level: whether ZV_DEBUG lines are written. On in builds without NDEBUG, off in
// release builds; a test or tool that reads such lines turns it on. Answers the previous level.
bool debugLogOn();
bool setDebugLog(bool on);

}  // namespace zv

// A printf-style line written only at the debug level; its arguments are not evaluated below it.
#define ZV_DEBUG(...)                                    \
    do {                                                 \
        if (::zv::debugLogOn()) ::zv::logf(__VA_ARGS__); \
    } while (0)
