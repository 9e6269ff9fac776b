/*
 * Routes finished lines to one process-wide sink, or to standard error while none is set. logf
 * formats its text and hands it to log; setLogSink swaps the sink and refreshes the flag that lets
 * both return early.
 */
#include "platform/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace zv {
namespace {
LogSink& sink() {
    static LogSink current;
    return current;
}
// Whether the sink is discardLogLine, kept beside it so that logf need not ask the function.
bool& discarding() {
    static bool current = false;
    return current;
}
#ifdef NDEBUG
bool debugLevel = false;
#else
bool debugLevel = true;
#endif
}  // namespace

bool debugLogOn() {
    return debugLevel;
}

bool setDebugLog(bool on) {
    const bool previous = debugLevel;
    debugLevel = on;
    return previous;
}

void discardLogLine(const std::string&) {}

void log(const std::string& message) {
    if (discarding()) return;
    if (sink()) {
        sink()(message);
        return;
    }
    std::fprintf(stderr, "%s\n", message.c_str());
}

void logf(const char* format, ...) {
    if (discarding()) return;
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass consumes its va_list, so it gets a copy and args stays fresh for the
    // second pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    // An empty or failed format (n of 0 or less) still logs an empty line.
    if (n > 0) {
        std::vector<char> buffer(static_cast<size_t>(n) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(n));
    }
    va_end(args);
    log(text);
}

LogSink setLogSink(LogSink next) {
    LogSink previous = std::move(sink());
    sink() = std::move(next);
    using Line = void (*)(const std::string&);
    // Matches only the plain function pointer; a lambda that calls discardLogLine would still have
    // its lines formatted.
    const Line* target = sink().target<Line>();
    discarding() = target && *target == &discardLogLine;
    return previous;
}

}  // namespace zv
