// End-to-end: the real runner, headless, with a fresh data folder and a fixed clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/RapidJson.h"
#include "support/RunnerProcess.h"
#include "support/TempDir.h"

namespace {

// Checks the runner from outside, by its exit status, the lines it prints and its standard error.
// Each test starts it as a process of its own on a temporary data folder, with script text on its
// standard input or with arguments alone. Two tests cover runs that end with status 0. The other
// three walk tables of bad input, where a run must end with status 2, explain itself on standard
// error and print nothing. Expected messages are looked up as substrings, so a row may hold just
// the part that matters.
rapidjson::Document parse(const std::string& line) {
    rapidjson::Document d;
    // Text that is not JSON leaves the document null, so the caller's IsObject() check fails on
    // it.
    d.Parse(line.c_str());
    return d;
}

// What the dump says is checked by the script files under tests/scripts/runner; here, what only
// the output shows: comments and empty lines print nothing, each dump is one JSON line, and echo
// prints its text.
TEST(Runner, ScriptPrintsOneLinePerDumpAndEcho) {
    TempDir data;
    RunnerResult r = runRunner({"--data", data.path(), "--clock", "1700000000"},
                               "# comment\n\nframes 1\ndump\necho the end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // A wrong count must stop the test here, because the lines below index both entries.
    ASSERT_EQ(r.out.size(), 2u) << r.err;
    EXPECT_TRUE(parse(r.out[0]).IsObject()) << r.out[0];
    EXPECT_EQ(r.out[1], "the end");
}

TEST(Runner, BadLinesStopWithTheirLineNumber) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"frames 1\nfly away\n", "line 2: unknown command fly"},
        {"wait soon\n", "line 1: wait wants seconds"},
        {"\n\ntap 1\n", "line 3: tap wants X Y"},
        {"clock 5\n", "line 1: clock wants +SECONDS"},
        {"host video on\nhost video maybe\n", "line 2: host knows only: host video on|off"},
        {"video now\n", "line 1: video takes no argument"},
        {"wait 0.1\npress no_such_button\n", "line 2: press: no no_such_button on screen"},
        {"press btn_close 0\n", "line 1: press wants NAME [N]"},
        {"cell 10 0\n", "line 1: cell wants a row and a column from 0 to 9"},
        {"cell 0 0\n", "line 1: cell: there is no board"},
        {"locate tap 1 2\n", "line 1: locate wants press NAME [N] or cell I J"},
        {"locate cell 0 0\n", "line 1: cell: there is no board"},
        {"wait 0.1\nlocate press no_such_button\n", "line 2: press: no no_such_button on screen"},
        {"expect\n", "line 1: expect wants KEY [JSON]"},
        {"frames 1\nexpect score 5\n", "line 2: expect score: got 0, wanted 5"},
        {"expect ui [\"pause\"]\n", "line 1: expect ui: got [], wanted [\"pause\"]"},
        {"expect store.no_such_key\n",
         "line 1: expect store.no_such_key: the dump has no "
         "store.no_such_key"},
        {"wait 0.5\nexpect sounds.home.mp3 2\n", "line 2: expect sounds.home.mp3: got 1, wanted 2"},
        {"expect sounds.home 1\n", "line 1: expect sounds.home: the dump has no sounds.home"},
        {"expect score {\n", "line 1: expect score: { is not JSON"},
        // Numbers that wrapped, overflowed or were read in part.
        {"frames 4294967297\n", "line 1: frames wants a count of frames"},
        {"frames 99999999999999999999\n", "line 1: frames wants a count of frames"},
        {"frames 1e3\n", "line 1: frames wants a count of frames"},
        {"frames +5\n", "line 1: frames wants a count of frames"},
        {"frames 0x10\n", "line 1: frames wants a count of frames"},
        {"wait 1e30\n", "line 1: wait wants seconds"},
        {"wait 40000000\n", "line 1: wait wants seconds"},
        {"wait nan\n", "line 1: wait wants seconds"},
        {"wait 1.5.2\n", "line 1: wait wants seconds"},
        {"wait .\n", "line 1: wait wants seconds"},
        {"tap 1e3 5\n", "line 1: tap wants X Y"},
        {"tap inf 5\n", "line 1: tap wants X Y"},
        {"clock +1e30\n", "line 1: clock wants +SECONDS"},
        {"wait 0.1\npress btn_close 99999999999999999999\n", "line 2: press wants NAME [N]"},
        {"cell 00000000000000000000000 -0\n", "line 1: cell wants a row and a column"},
        {"dump extra words\n", "line 1: dump takes no argument"},
    };
    TempDir data;
    for (const Case& c : cases) {
        // No --clock is given, so a row must not expect a value that changes with the day.
        RunnerResult r = runRunner({"--data", data.path()}, c.script);
        // EXPECT rather than ASSERT, so that one bad row does not hide the rows after it.
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << r.err;
        // A refused line must fail before it prints: "dump extra words" may not dump first and
        // complain afterwards.
        EXPECT_TRUE(r.out.empty()) << c.script;
    }
}

TEST(Runner, ABadCommandLineStopsWithItsReasonAndTheUsage) {
    // The second folder stands for a path that exists but cannot be read as a script; absent.txt
    // inside it is never created.
    TempDir data, folder;
    // Two rows sit on integer limits: 4294967297 is 2^32 + 1 and would wrap to a width of 1, and
    // 2147483648 is one more than a signed 32-bit integer holds.
    const std::vector<std::vector<std::string>> refused = {
        {"--size", "big"},
        {"--size", "4294967297x10"},
        {"--size", "16384x16384"},
        {"--size", "8193x100"},
        {"--size", "0x100"},
        {"--size", "100x-100"},
        {"--size", "100x100x"},
        {"--size", " 100x100"},
        {"--clock", "99999999999999999999"},
        {"--clock", "-5"},
        {"--clock", "1e9"},
        {"--clock", "2147483648"},
        {"--script", folder.path()},
        {"--script", folder.file("absent.txt")},
        {"--shots"},
        {"--no-such-option"},
    };
    for (const std::vector<std::string>& args : refused) {
        std::vector<std::string> all = {"--data", data.path()};
        // The row's arguments go last, so that "--shots" really lacks its value; anything after it
        // could be taken for one.
        all.insert(all.end(), args.begin(), args.end());
        RunnerResult r = runRunnerArgs(all);
        std::string shown = args[0] + (args.size() > 1 ? " " + args[1] : "");
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_NE(r.err.find("usage: zelvora"), std::string::npos) << shown << "\n" << r.err;
        EXPECT_TRUE(r.out.empty()) << shown;
    }
    // The table asks just for the usage text, so the folder given as a script runs once more to
    // check the reason.
    RunnerResult r = runRunnerArgs({"--data", data.path(), "--script", folder.path()});
    EXPECT_NE(r.err.find("it is a folder"), std::string::npos) << r.err;
}

// Inputs that the runner once took without a word, or crashed on: each is refused before the
// game starts, with one line naming the option, the file or the variable, and status 2.
TEST(Runner, InputsThatCannotBeMeantAreRefusedByName) {
    // The row whose script fails after the game has started gets played, so that data can be
    // checked for emptiness at the end.
    TempDir data, played, files;
    // The brackets balance, so the depth of 100000 is the only thing wrong with the value. A
    // reader that recurses once per level could run out of stack on it.
    const std::string deep = "expect score " + std::string(100000, '[') + std::string(100000, ']');
    const std::string envWithoutValue = files.write("env.zvs", "#! env FOO\nframes 1\n");
    const std::string envWithTwo = files.write("two.zvs", "#! env A=1 B=2\nframes 1\n");
    // The "#!" line stands second here, below a plain comment, and its options must still be read.
    const std::string badHeader = files.write("size.zvs", "# a recorded game\n#! --size big\n");
    // The same variable set from a script's header must be checked as strictly as one from the
    // environment.
    const std::string killInHeader =
        files.write("kill.zvs", "#! env ZELVORA_KILL_AT_IO=soon\nframes 1\n");
    struct Case {
        std::vector<std::string> args;
        std::string script;  // on standard input when not empty
        std::vector<std::string> environment;
        std::string line;
    };
    const Case cases[] = {
        {{"--data", played.path()},
         deep + "\n",
         {},
         "line 1: expect score: the wanted value nests"},
        {{"--data", ""}, "", {}, "--data wants a folder, got an empty name"},
        {{"--data", data.path(), "--resources", ""}, "", {}, "--resources wants a folder"},
        {{"--data", data.path(), "--record", files.file("absent/game.zvs")},
         "",
         {},
         "--record: cannot write " + files.file("absent/game.zvs") + " (the folder " +
             files.file("absent") + " does not exist)"},
        {{"--data", data.path(), "--record", files.path()}, "", {}, "(it is a folder)"},
        {{"--data", data.path(), "--script", envWithoutValue},
         "",
         {},
         "--script " + envWithoutValue + " line 1: \"#! env\" wants one NAME=VALUE, got \"FOO\""},
        {{"--data", data.path(), "--script", envWithTwo}, "", {}, "got \"A=1 B=2\""},
        {{"--data", data.path(), "--script", badHeader},
         "",
         {},
         "--script " + badHeader + ": its \"#!\" options: --size wants WxH"},
        {{"--data", data.path()},
         "frames 1\n",
         {"ZELVORA_KILL_AT_IO=abc"},
         "ZELVORA_KILL_AT_IO wants a count of writes in digits, got \"abc\""},
        {{"--data", data.path()}, "frames 1\n", {"ZELVORA_KILL_AT_IO=-3"}, "got \"-3\""},
        {{"--data", data.path(), "--script", killInHeader}, "", {}, "got \"soon\""},
    };
    for (const Case& c : cases) {
        // Rows with neither script text nor variables pass arguments alone. The deeply nested row
        // has a script and no variables, so it takes the other branch with an empty list.
        RunnerResult r = c.script.empty() && c.environment.empty()
                             ? runRunnerArgs(c.args)
                             : runRunnerWithEnvironment(c.args, c.script, c.environment);
        EXPECT_EQ(r.status, 2) << c.line << "\n" << r.err;
        EXPECT_NE(r.err.find(c.line), std::string::npos) << c.line << "\n" << r.err;
        EXPECT_TRUE(r.out.empty()) << c.line;
    }
    // Each but the script's line was refused before the game started: the data folder was never
    // opened.
    EXPECT_TRUE(std::filesystem::is_empty(data.path()));
}

TEST(Runner, ShotWritesTheFrameAsAPngOfTheScreenSize) {
    TempDir data, shots;
    // Width and height differ, so a picture with its sides swapped would fail below.
    RunnerResult r = runRunner({"--data", data.path(), "--clock", "1700000000", "--size", "360x640",
                                "--shots", shots.path()},
                               "wait 0.1\nshot a.png\nfind anything\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The shot prints nothing; the one line comes from find. Finding no match is an answer with
    // count 0, while press stops the script when its name is not on screen.
    ASSERT_EQ(r.out.size(), 1u);
    EXPECT_EQ(r.out[0], R"({"find":"anything","count":0})");
    FILE* f = std::fopen(shots.file("a.png").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // A PNG starts with an 8-byte signature, then the first chunk's 4-byte length and 4-byte type.
    // The width therefore lies at byte 16 and the height at byte 20, and 24 bytes hold both.
    unsigned char header[24] = {};
    ASSERT_EQ(std::fread(header, 1, sizeof header, f), sizeof header);
    std::fclose(f);
    // The signature's first byte is not a letter, so the name starts at index 1.
    EXPECT_EQ(header[1], 'P');
    EXPECT_EQ(header[2], 'N');
    // PNG stores its integers with the high byte first: 360 is the bytes 0 0 1 104, or 256 + 104,
    // and 640 is 0 0 2 128, or 512 + 128.
    auto be32 = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    EXPECT_EQ(be32(16), 360);
    EXPECT_EQ(be32(20), 640);
}

}  // namespace
