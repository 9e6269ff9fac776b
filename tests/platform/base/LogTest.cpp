#include "platform/base/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Restores standard error whatever a test leaves as the sink.
class LogTest : public ::testing::Test {
protected:
    void TearDown() override { zv::setLogSink(nullptr); }
    zv::LogSink capture() {
        return [this](const std::string& line) { lines_.push_back(line); };
    }
    std::vector<std::string> lines_;
};

TEST_F(LogTest, EveryLineReachesTheSinkExactlyAsFormatted) {
    zv::setLogSink(capture());
    zv::logf("i = %d, j = %d", 9, 0);
    zv::log("ENDED");
    zv::logf("%s", "");
    EXPECT_EQ(lines_, (std::vector<std::string>{"i = 9, j = 0", "ENDED", ""}));
}

// The discarding sink is handed back like any other, and put back it discards again; the sink
// after it gets every line.
TEST_F(LogTest, TheDiscardingSinkDropsLinesUntilAnotherSinkReplacesIt) {
    zv::setLogSink(zv::discardLogLine);
    zv::logf("SIZE = %d", 10);
    zv::LogSink discarding = zv::setLogSink(capture());
    zv::logf("SIZE = %d", 2);
    zv::setLogSink(std::move(discarding));
    zv::logf("SIZE = %d", 3);
    zv::log("dropped");
    zv::setLogSink(capture());
    zv::log("kept");
    EXPECT_EQ(lines_, (std::vector<std::string>{"SIZE = 2", "kept"}));
}

}  // namespace
