// End-to-end: a run recorded with --record replays headless to the same end.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/RunnerProcess.h"
#include "support/TempDir.h"

namespace {

// A file that cannot be opened gives an empty string, so the searches in the test below fail
// instead of passing on missing text.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Finds the last mark and returns the rest of its line, or an empty string when there is no mark.
// The mark begins with a newline, so it matches only at the start of a line. If the file ends
// without a newline, end is npos and substr cuts the huge count down to what is left.
std::string endedWith(const std::string& recording) {
    const std::string mark = "\n# ended with: ";
    size_t at = recording.rfind(mark);
    if (at == std::string::npos) return "";
    size_t end = recording.find('\n', at + mark.size());
    return recording.substr(at + mark.size(), end - at - mark.size());
}

TEST(RunnerRecord, ARecordedRunWithTouchesKeysAndLifeCycleReplaysToTheSameDump) {
    TempDir recorded, replayed, files;
    const std::string recording = files.file("game.zvs");
    // The run starts from stored values of its own; the recording must carry them.
    RunnerResult run = runRunner(
        {"--data", recorded.path(), "--clock", "1700000000", "--store",
         "user_data_first_used=false", "--store", "user_data_tool_bomb=3", "--record", recording},
        "wait 0.5\n"
        "press btn_close\n"
        "press menu_newgame.png\n"
        "wait 1\n"
        "press btn_star\n"
        "wait 0.5\n"
        "key 2\n"
        "key up\n"
        "key space\n"
        "wait 1\n"
        "cell 9 0\n"
        "frames 7\n"
        "background\n"
        "clock +3600\n"
        "foreground\n"
        "key p\n"
        "wait 0.5\n"
        "dump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_FALSE(run.out.empty());
    const std::string text = readFile(recording);
    EXPECT_NE(text.find("#! --store user_data_tool_bomb=3"), std::string::npos) << text;
    EXPECT_NE(text.find("key space"), std::string::npos) << text;
    EXPECT_NE(text.find("clock +3600"), std::string::npos) << text;
    // The bomb went off on the keyboard's cell: the run is not a blank one.
    EXPECT_NE(run.out.back().find("\"bomb\":2,"), std::string::npos) << run.out.back();
    // The recording closes with the last dump the live run printed, so it can be compared as text
    // before anything is replayed.
    EXPECT_EQ(endedWith(text), run.out.back());

    // The replay gets an empty data folder and neither --clock nor --store, so the start time and
    // the stored values can come only from the recording.
    RunnerResult replay = runRunnerArgs({"--data", replayed.path(), "--script", recording});
    ASSERT_EQ(replay.status, 0) << replay.err;
    ASSERT_FALSE(replay.out.empty());
    EXPECT_EQ(replay.out.back(), run.out.back());
}

// Each value must be refused at start-up: an unknown key, text for a number, no equals sign, a
// number for a flag that takes false above, and text for the game data.
TEST(RunnerRecord, AStoredValueOfNoKeyOrTheWrongTypeIsRefused) {
    TempDir data;
    for (const char* bad : {"user_data_nothing=1", "user_data_gold=lots", "user_data_gold",
                            "user_data_first_used=1", "user_data_game_data=abc"}) {
        RunnerResult r = runRunnerArgs({"--data", data.path(), "--store", bad});
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_NE(r.err.find("--store"), std::string::npos) << bad << ": " << r.err;
    }
}

}  // namespace
