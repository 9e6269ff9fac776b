// Collects the log lines written while it lives, for tests of expected errors; the debug level
// is on meanwhile, so lines that only narrate (a tap's order, a board's end) are seen too.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Log.h"

class LogCapture {
public:
    LogCapture() : debugBefore_(zv::setDebugLog(true)) {
        previous_ = zv::setLogSink([this](const std::string& line) { lines_.push_back(line); });
    }
    ~LogCapture() {
        zv::setLogSink(std::move(previous_));
        zv::setDebugLog(debugBefore_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    // How many lines contain `text`.
    int count(const std::string& text) const {
        int n = 0;
        for (const std::string& line : lines_) n += line.find(text) != std::string::npos;
        return n;
    }
    std::string joined() const {
        std::string all;
        for (const std::string& line : lines_) all += line + "\n";
        return all;
    }

private:
    bool debugBefore_;
    std::vector<std::string> lines_;
    zv::LogSink previous_;
};
