// The debug log: one message per line on standard error, exactly the message text.
#pragma once

#include <functional>
#include <string>

namespace zv {

// Writes one line to the debug log. Lines carry no meaning for the game; tests may capture them.
void log(const std::string& message);

// printf-style form of log().
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces where log lines go (nullptr restores standard error). Returns the previous sink.
using LogSink = std::function<void(const std::string&)>;
LogSink setLogSink(LogSink sink);

// The sink that drops every line. While it is the sink, logf formats nothing: the board logs
// a line per cleared star, and a caller that reads none of them should not pay for them.
void discardLogLine(const std::string& line);

}  // namespace zv
