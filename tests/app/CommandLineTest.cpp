// The runner's command line, script headers and expectations, decided inside the process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DumpExpectation.h"
#include "RunnerOptions.h"
#include "support/TempDir.h"

namespace {

// Hands the words to the parser as a process's argv would arrive. `words` is taken by value since
// argv holds writable pointers into these very strings; they have to outlive the call and do,
// being the function's own copies.
bool parseWords(std::vector<std::string> words, RunnerOptions* out, std::string* error,
                std::vector<std::string>* env = nullptr) {
    // Takes the header's variables when a caller passes no `env`, so the parser gets a valid
    // vector either way.
    std::vector<std::string> scratch;
    std::vector<char*> argv{const_cast<char*>("zelvora")};
    for (std::string& w : words) argv.push_back(w.data());
    // Ends argv with a null as main's argv ends, but keeps it out of the count: for {"--data",
    // dir} the vector holds four entries and the parser is told 3.
    argv.push_back(nullptr);
    return RunnerOptions::parseWithScriptHeader(static_cast<int>(argv.size()) - 1, argv.data(), out,
                                                env ? env : &scratch, error);
}

TEST(CommandLine, AHeaderGivesItsOptionsAndVariablesAndTheCommandLineHasTheLastWord) {
    TempDir dir;
    // The header runs on through a plain comment, an indented "#!" line and an empty line, and
    // stops at "frames 1". The last line would be refused inside a header, as LATE has no "=", so
    // a successful parse also shows that reading stopped in time.
    const std::string script = dir.write("game.zvs",
                                         "# A recorded game\n"
                                         "#! --clock 1700000000 --size 100x200\n"
                                         "  #! env TZ=UTC+01:00\n"
                                         "\n"
                                         "#! env EMPTY=\n"
                                         "frames 1\n"
                                         "#! --video\n"
                                         "#! env LATE\n");
    RunnerOptions options;
    std::string error;
    std::vector<std::string> env;
    // --size stands before --script here, so the command line wins by rank and not by coming
    // later: the header's 100x200 gives way to 30x40.
    ASSERT_TRUE(parseWords({"--data", dir.path(), "--size", "30x40", "--script", script}, &options,
                           &error, &env))
        << error;
    // Nothing on the command line sets the clock, so this value can come from the header alone.
    EXPECT_EQ(options.clockStart, 1700000000);
    EXPECT_EQ(options.width, 30);
    EXPECT_EQ(options.height, 40);
    // Lines after the first command are the script's, not its header's.
    EXPECT_FALSE(options.video);
    // The assignments keep the script's order, and one with nothing after the "=" is kept as a
    // variable with an empty value.
    EXPECT_EQ(env, (std::vector<std::string>{"TZ=UTC+01:00", "EMPTY="}));
}

TEST(CommandLine, AnEnvLineThatIsNotOneAssignmentIsNamedByFileAndLine) {
    // In turn: no "=", nothing at all, an empty name, a name that starts with a digit, a name with
    // a dash, and two assignments on one line.
    const char* const refused[] = {"#! env FOO",  "#! env",       "#! env =1",
                                   "#! env 1A=x", "#! env A-B=x", "#! env A=1 B=2"};
    TempDir dir;
    for (const char* line : refused) {
        const std::string script = dir.write("bad.zvs", std::string("# header\n") + line + "\n");
        RunnerOptions options;
        std::string error;
        EXPECT_FALSE(parseWords({"--data", dir.path(), "--script", script}, &options, &error))
            << line;
        // rfind with position 0 matches at the very start or not at all, which makes this a
        // "starts with" test; the rest of the message is left open.
        EXPECT_EQ(error.rfind("--script " + script + " line 2: \"#! env\" wants one NAME=VALUE", 0),
                  0u)
            << line << ": " << error;
    }
}

TEST(CommandLine, EmptyNamesAndARecordingWithNoFolderAreRefused) {
    TempDir dir;
    // A real file, used below in the place of a folder to get the "is not a folder" answer.
    const std::string plain = dir.write("plain.txt", "x");
    struct Case {
        std::vector<std::string> words;
        std::string error;
    };
    const Case cases[] = {
        {{"--data", ""}, "--data wants a folder, got an empty name"},
        {{"--resources", ""}, "--resources wants a folder, got an empty name"},
        {{"--shots", ""}, "--shots wants a folder, got an empty name"},
        {{"--script", ""}, "--script wants a file, got an empty name"},
        {{"--record", ""}, "--record wants a file, got an empty name"},
        {{"--record", dir.file("no/such/game.zvs")},
         "--record: cannot write " + dir.file("no/such/game.zvs") + " (the folder " +
             dir.file("no/such") + " does not exist)"},
        {{"--record", plain + "/game.zvs"},
         "--record: cannot write " + plain + "/game.zvs (" + plain + " is not a folder)"},
        {{"--record", dir.path()}, "--record: cannot write " + dir.path() + " (it is a folder)"},
    };
    for (const Case& c : cases) {
        RunnerOptions options;
        std::string error;
        // `options` and `error` are new in each round, so a message left by one case cannot
        // satisfy the next.
        EXPECT_FALSE(parseWords(c.words, &options, &error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
    RunnerOptions options;
    std::string error;
    // The counterpart of the refusals: a new file name in a folder that exists is accepted.
    EXPECT_TRUE(parseWords({"--record", dir.file("game.zvs")}, &options, &error)) << error;
}

TEST(CommandLine, TheKillSwitchCountIsDigitsOrNothing) {
    struct Case {
        const char* value;
        bool accepted;
    };
    // Null stands for a variable that is not set and counts like an empty one. The last value is
    // all digits but exceeds what 64 bits can hold (18446744073709551615), so digits alone do not
    // make a value acceptable.
    const Case cases[] = {{nullptr, true},
                          {"", true},
                          {"0", true},
                          {"17", true},
                          {"abc", false},
                          {"12x", false},
                          {"-1", false},
                          {" 5", false},
                          {"1e3", false},
                          {"0x10", false},
                          {"99999999999999999999", false}};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(RunnerOptions::checkKillAt(c.value, &error), c.accepted)
            << (c.value ? c.value : "(unset)");
        // The null row is an accepted one, so `c.value` is not null where the message is built
        // from it.
        if (!c.accepted) {
            EXPECT_EQ(error, std::string("ZELVORA_KILL_AT_IO wants a count of writes in digits, "
                                         "got \"") +
                                 c.value + "\"");
        }
    }
}

TEST(DumpExpectationTest, AValueNestedFarDeeperThanAnyDumpIsRefusedWithoutRecursion) {
    const std::string dump = R"({"score":5,"ui":[],"board":{"cells":["0.1"]}})";
    struct Case {
        std::string key;
        std::string wanted;
        std::string error;  // empty: it matches
    };
    // The limit is tried from both sides. Brackets 64 deep are still compared and give an ordinary
    // "got, wanted" mismatch; the 100000 and 200000 deep values are turned down for their depth,
    // whether the nesting starts at the top or inside an object. In the unclosed value 57 brackets
    // and "..." make an excerpt of 60 characters.
    const Case cases[] = {
        {"score", std::string(100000, '[') + std::string(100000, ']'),
         "expect score: the wanted value nests deeper than 64 levels, as no dump does"},
        {"board", "{\"a\":" + std::string(200000, '[') + std::string(200000, ']') + "}",
         "expect board: the wanted value nests deeper than 64 levels, as no dump does"},
        // Unclosed, it is no JSON, and the message shows only the start of it.
        {"ui", std::string(100000, '['), "expect ui: " + std::string(57, '[') + "... is not JSON"},
        {"ui", std::string(64, '[') + std::string(64, ']'),
         "expect ui: got [], wanted " + std::string(64, '[') + std::string(64, ']')},
        {"board", R"({"cells":["0.1"]})", ""},
    };
    for (const Case& c : cases) {
        std::string error;
        // An empty `error` in the case doubles as the expected result: check must return true and
        // leave the message empty.
        EXPECT_EQ(DumpExpectation::check(dump, c.key, c.wanted, &error), c.error.empty())
            << c.error;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
