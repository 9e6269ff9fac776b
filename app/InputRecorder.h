// Writes what a player does in a run (touches, keys, life-cycle calls) as a replayable script.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// The file is a script of the runner's own commands: a header of `#! ` option lines (the clock
// the run started at, its screen size and host options, its time zone, and every stored value
// the data folder held at the start that differs from its default, as `--store` options) that the
// runner and the script tests apply before the game starts, then every input preceded by the frames
// run since the one before, so each arrives before the same frame update as it did in the run. It
// ends with the frames run after the last input and a `dump`, then the recorded run's own
// dump line at its end as a comment: a headless replay prints that line exactly.
class InputRecorder {
public:
    // The run's settings that a replay must share.
    struct Start {
        int64_t clock = 0;
        int width = 0, height = 0;
        bool video = false;
        bool reduceMotion = false;
        // The stored values it started from (StoreSeed assignments).
        std::vector<std::string> store;
    };

    // Opens the file and writes its header; false with a message when it cannot be written.
    bool open(const std::string& path, const Start& start, std::string* error);
    bool isOpen() const { return out_.is_open(); }
    // One command line, delivered just before the frame numbered `frame` runs.
    void record(uint64_t frame, const std::string& command);
    // Frames up to `frame`, the closing dump and the run's `finalDump` line; the file is closed.
    void finish(uint64_t frame, const std::string& finalDump);
    // The prefix of that last comment line.
    static constexpr const char* kEndedWith = "# ended with: ";

    // A touch coordinate printed so that it reads back as the same float.
    static std::string number(float v);

private:
    void catchUp(uint64_t frame);

    std::ofstream out_;
    uint64_t frame_ = 0;
};
