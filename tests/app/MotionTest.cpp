// End-to-end: reduced motion changes what is drawn, never how the game plays.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunnerProcess.h"
#include "support/TempDir.h"

namespace {

// The commands of a script file, with a `dump` after every one that lets time pass or acts on
// the game, so that two runs can be compared frame by frame. Comments, option lines,
// expectations and shots are dropped.
std::string everyStepDumped(const std::string& file) {
    std::ifstream in(std::string(ZELVORA_TEST_SOURCE_DIR) + "/tests/scripts/" + file);
    std::string line, out;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("expect", 0) == 0 ||
            line.rfind("shot", 0) == 0)
            continue;
        out += line + "\ndump\n";
    }
    return out;
}

std::vector<std::string> run(const std::string& script, bool reduced,
                             const std::vector<std::string>& store) {
    TempDir data;
    std::vector<std::string> args = {"--data", data.path(), "--clock", "1700000000"};
    for (const std::string& value : store) {
        args.push_back("--store");
        args.push_back(value);
    }
    if (reduced) args.push_back("--reduce-motion");
    RunnerResult r = runRunner(args, script);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

struct Game {
    const char* script;
    std::vector<std::string> store;
};

class MotionTest : public ::testing::TestWithParam<Game> {};

// Every dump (frame, clock, score, board, panels, stored values, sound starts, host calls)
// after every step of the game is the same with reduced motion as without.
TEST_P(MotionTest, TheGamePlaysAndScoresTheSameWithReducedMotion) {
    const std::string script = everyStepDumped(GetParam().script);
    ASSERT_FALSE(script.empty());
    std::vector<std::string> full = run(script, false, GetParam().store);
    std::vector<std::string> reduced = run(script, true, GetParam().store);
    ASSERT_EQ(full.size(), reduced.size());
    ASSERT_GT(full.size(), 10u);
    for (size_t i = 0; i < full.size(); ++i) ASSERT_EQ(full[i], reduced[i]) << "dump " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Games, MotionTest,
    ::testing::Values(
        // The whole first level: the guide, its missile and bomb, the fireworks once the target
        // is passed, the level end and its bonus, the next level's panel.
        Game{"keyboard/first-level.zvs", {}},
        // A bomb from the tool bar on a board of the clock's seed.
        Game{"motion/bomb.zvs", {"user_data_first_used=false", "user_data_tool_bomb=2"}}),
    [](const ::testing::TestParamInfo<Game>& info) {
        std::string name = info.param.script;
        name = name.substr(name.find('/') + 1);
        name = name.substr(0, name.find('.'));
        for (char& c : name)
            if (c == '-') c = '_';
        return name;
    });

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The comparison above would also pass if the option did nothing: the frames do differ.
TEST(Motion, ReducedMotionDrawsABombDifferently) {
    TempDir full, reduced;
    const std::string script =
        "wait 0.5\npress btn_close\npress menu_newgame.png\nwait 1\npress btn_star\nwait 0.5\n"
        "key 2\nkey space\nframes 3\nshot bomb.png\n";
    for (const TempDir* shots : {&full, &reduced}) {
        TempDir data;
        std::vector<std::string> args = {"--data",  data.path(),
                                         "--clock", "1700000000",
                                         "--store", "user_data_first_used=false",
                                         "--store", "user_data_tool_bomb=1",
                                         "--shots", shots->path()};
        if (shots == &reduced) args.push_back("--reduce-motion");
        RunnerResult r = runRunner(args, script);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const std::string a = readFile(full.file("bomb.png")), b = readFile(reduced.file("bomb.png"));
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
}

}  // namespace
