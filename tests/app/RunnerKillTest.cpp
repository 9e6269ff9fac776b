// End-to-end: a scripted game killed at every write and every sync of its store, in turn,
// resumes after a relaunch in a state the unkilled game passed through. Each game of the table
// plays one kind of step: taps with the first level's guide, the tool bar's tools, a level's end,
// a boss fight.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/RapidJson.h"
#include "support/RunnerProcess.h"
#include "support/TempDir.h"

namespace {

// The first level's guided clears: a pair, a group that leaves a missile, the missile, a group
// that leaves a bomb, the bomb, whose tap ends the guide. Each clear stores the board, the score
// and the best score together, and the last one the guide's end with them. Every launch of this day
// opens the sign-in panel by itself; it is closed unclaimed.
const char* const kGuidedGame =
    "wait 0.5\n"
    "press btn_close\n"
    "press menu_newgame.png\n"
    "wait 1\n"
    "press btn_star\n"
    "wait 0.5\n"
    "cell 0 0\n"
    "wait 1.5\n"
    "cell 4 1\n"
    "wait 1.5\n"
    "cell 4 1\n"
    "wait 1.5\n"
    "cell 7 6\n"
    "wait 1.5\n"
    "cell 8 6\n"
    "wait 1.5\n";

// A new game without the guide and one of each of three tools: the cross (key 1), whose hammer
// lands 1.5 s after the tool is spent, the bomb (key 2), and the same colour (key 3), whose
// stars go after a pause.
const char* const kToolGame =
    "wait 0.5\n"
    "press btn_close\n"
    "press menu_newgame.png\n"
    "wait 1\n"
    "press btn_star\n"
    "wait 0.5\n"
    "key 1\n"
    "cell 5 5\n"
    "wait 1.5\n"
    "key 2\n"
    "cell 6 5\n"
    "wait 1.5\n"
    "key 3\n"
    "cell 8 1\n"
    "wait 1.5\n";
const std::vector<std::string> kToolSeed = {"user_data_first_used=false", "user_data_tool_bomb=1",
                                            "user_data_tool_cross=1", "user_data_tool_samecolor=1"};

// A saved first level one tap from its end: four reds on the bottom row beside six lone stars,
// score and best 4000. The tap scores 80 and ends the board; the bonus for six stars left
// passes the level, sets a record and builds the next board.
const char* const kLevelEndGame =
    "wait 0.5\n"
    "press btn_close\n"
    "press menu_resume_normal.png\n"
    "wait 1\n"
    "press btn_star\n"
    "wait 0.5\n"
    "cell 9 0\n"
    "wait 6\n";
const std::vector<std::string> kLevelEndSeed = {
    "user_data_first_used=false",
    "user_data_game_over=false",
    "user_data_game_score=4000",
    "user_data_best_score=4000",
    "user_data_game_data=" + std::string(180, 'f') + "00000000010203040102",
    "user_data_ice=" + std::string(200, '0')};

// A saved boss level (the fifth) resumed before its fight: three reds, a blue group
// that leaves a missile, the missile, and the big yellow group that fells the boss. Each clear
// sends its bullets; the board, the score and the damage they will do are stored together at
// the clear.
//   3333401234
//   3333123401
//   3333340123
//   3333012340
//   3401234012
//   0123401234
//   2341111101
//   4012340123
//   1234012340
//   0001234012
const char* const kBossGame =
    "wait 0.5\n"
    "press btn_close\n"
    "press menu_resume_normal.png\n"
    "wait 1\n"
    "press btn_star\n"
    "wait 1\n"
    "cell 9 0\n"
    "wait 1.5\n"
    "cell 6 5\n"
    "wait 1.5\n"
    "cell 6 5\n"
    "wait 1.5\n"
    "cell 3 0\n"
    "wait 1.5\n";
const std::vector<std::string> kBossSeed = {"user_data_first_used=false",
                                            "user_data_game_over=false",
                                            "user_data_game_lev=4",
                                            "user_data_game_score=24750",
                                            "user_data_best_score=24750",
                                            "user_data_game_data="
                                            "03030303040001020304"
                                            "03030303010203040001"
                                            "03030303030400010203"
                                            "03030303000102030400"
                                            "03040001020304000102"
                                            "00010203040001020304"
                                            "02030401010101010001"
                                            "04000102030400010203"
                                            "01020304000102030400"
                                            "00000001020304000102",
                                            "user_data_ice=" + std::string(200, '0')};

// A saved third level one tap from its end, short of its target: the tap scores 80 and ends
// the board, and the bonus for six stars left raises the best score but not past the target,
// so the relive offer opens. The game then goes to the background under the offer. A game
// resumed from any moment of it ends the level again from the board as it ended.
const char* const kReliveGame =
    "wait 0.5\n"
    "press btn_close\n"
    "press menu_resume_normal.png\n"
    "wait 1\n"
    "press btn_star\n"
    "wait 0.5\n"
    "cell 9 0\n"
    "wait 6\n"
    "background\n"
    "wait 0.5\n";
const std::vector<std::string> kReliveSeed = {
    "user_data_first_used=false",
    "user_data_game_over=false",
    "user_data_game_lev=2",
    "user_data_game_score=3000",
    "user_data_best_score=3000",
    "user_data_game_data=" + std::string(180, 'f') + "00000000010203040102",
    "user_data_ice=" + std::string(200, '0')};

const char* const kResume =
    "wait 0.5\n"
    "press btn_close\n"
    "press menu_resume_normal.png\n"
    "wait 1\n"
    "dump\n";

const std::vector<std::string> kOptions = {"--clock", "1700000000"};

struct KilledGame {
    const char* name;
    // Values stored by a launch before the game (not killed), and the game itself.
    std::vector<std::string> seed;
    const char* script;
    // Different states that kills between the steps resume at least.
    size_t resumedAtLeast;
};

void PrintTo(const KilledGame& game, std::ostream* out) {
    *out << game.name;
}

const KilledGame kGames[] = {
    // The level as it started and after each of the five clears.
    {"guided", {}, kGuidedGame, 6},
    // The new board, and after each tool.
    {"tools", kToolSeed, kToolGame, 4},
    // The saved board, after the tap, and the next level.
    {"levelend", kLevelEndSeed, kLevelEndGame, 3},
    // The saved board and after the tap; the offer changes nothing stored.
    {"relive", kReliveSeed, kReliveGame, 2},
    // The saved fight, and after each of the four clears.
    {"boss", kBossSeed, kBossGame, 5},
};

// What a resumed game shows of the saved one: the level, the scores, the board, the belongings,
// whether the guide is over and, on a boss level, the boss's hit points.
std::string resumable(const std::string& dumpLine) {
    rapidjson::Document d;
    d.Parse(dumpLine.c_str());
    if (!d.IsObject() || !d.HasMember("board") || !d["board"].IsObject()) return "";
    std::string s;
    for (const char* key :
         {"level", "score", "best", "gold", "diamond", "bomb", "missile", "cross", "samecolor"})
        s += std::string(key) + "=" + std::to_string(d[key].GetInt()) + " ";
    const auto& store = d["store"];
    s += std::string("guided=") + (store["user_data_first_used"].GetBool() ? "1 " : "0 ");
    for (const char* grid : {"cells", "ice"})
        for (const auto& row : d["board"][grid].GetArray()) s += std::string(row.GetString()) + "/";
    if (d.HasMember("boss") && d["level"].GetInt() % 5 == 4) {
        const auto& boss = d["boss"];
        s += " boss=" + std::to_string(boss["hp"].GetInt()) +
             (boss["dead"].GetBool() ? " dead" : "");
    }
    return s;
}

// A data folder holding the game's seed.
void seed(const TempDir& data, const KilledGame& game) {
    if (game.seed.empty()) return;
    std::vector<std::string> args = kOptions;
    args.insert(args.end(), {"--data", data.path()});
    for (const std::string& value : game.seed) args.insert(args.end(), {"--store", value});
    RunnerResult r = runRunner(args, "frames 1\n");
    ASSERT_EQ(r.status, 0) << r.err;
}

class RunnerKill : public ::testing::TestWithParam<KilledGame> {};

TEST_P(RunnerKill, AGameKilledAtAnyWriteOrSyncResumesAStateItPassedThrough) {
    const KilledGame& game = GetParam();
    // The unkilled game, seen after every frame.
    std::string watched = game.script;
    std::string everyFrame;
    for (size_t at = 0; at < watched.size();) {
        size_t end = watched.find('\n', at);
        std::string line = watched.substr(at, end - at);
        at = end + 1;
        if (line.rfind("wait ", 0) == 0) {
            int frames = static_cast<int>(std::stod(line.substr(5)) * 60 + 0.5);
            for (int f = 0; f < frames; ++f) everyFrame += "frames 1\ndump\n";
        } else {
            everyFrame += line + "\ndump\n";
        }
    }
    std::set<std::string> passedThrough;
    {
        TempDir data;
        seed(data, game);
        std::vector<std::string> args = kOptions;
        args.insert(args.end(), {"--data", data.path()});
        RunnerResult r = runRunner(args, everyFrame);
        ASSERT_EQ(r.status, 0) << r.err;
        for (const std::string& line : r.out) {
            std::string state = resumable(line);
            if (!state.empty()) passedThrough.insert(state);
        }
        ASSERT_GE(passedThrough.size(), game.resumedAtLeast)
            << "the game made fewer steps than planned";
    }

    // Kills at the 1st, 2nd, ... write or sync, until the game runs to its end unkilled.
    struct Outcome {
        int status = 0;
        std::string resumed;  // "" when no game could be resumed
        std::string why;
    };
    // The plain build kills at every write and sync; the sanitizer build, whose runner is some
    // ten times slower, at every third, which still falls before, inside and after each commit.
#ifdef ZELVORA_SANITIZE
    const int stride = 3;
#else
    const int stride = 1;
#endif
    std::mutex lock;
    std::vector<Outcome> outcomes;
    std::atomic<int> next{1};
    std::atomic<int> completedAt{0};
    auto worker = [&] {
        for (;;) {
            int n = next.fetch_add(stride);
            int done = completedAt.load();
            if ((done && n > done) || n > 2000) return;
            TempDir data;
            seed(data, game);
            std::vector<std::string> args = kOptions;
            args.insert(args.end(), {"--data", data.path()});
            Outcome o;
            RunnerResult killed = runRunnerWithEnvironment(
                args, game.script, {"ZELVORA_KILL_AT_IO=" + std::to_string(n)});
            o.status = killed.status;
            if (killed.status == 0) {
                // Workers finish out of order: the first write the game never reaches is the
                // smallest that let it run to its end.
                int seen = completedAt.load();
                while ((seen == 0 || n < seen) && !completedAt.compare_exchange_weak(seen, n)) {
                }
                return;
            }
            RunnerResult relaunch = runRunner(args, kResume);
            if (relaunch.status == 0 && !relaunch.out.empty())
                o.resumed = resumable(relaunch.out.back());
            else if (relaunch.err.find("press: no menu_resume_normal.png") == std::string::npos)
                o.why = "relaunch failed: " + relaunch.err;
            if (relaunch.err.find("is damaged") != std::string::npos)
                o.why = "the store was damaged: " + relaunch.err;
            o.why += " (killed at write or sync " + std::to_string(n) + ")";
            std::lock_guard<std::mutex> hold(lock);
            if (outcomes.size() < static_cast<size_t>(n)) outcomes.resize(n);
            outcomes[n - 1] = o;
        }
    };
    // Each kill is a launch and a relaunch of the runner; they run side by side.
    std::vector<std::thread> workers;
    const unsigned cores = std::thread::hardware_concurrency();
    for (unsigned k = 0; k < std::max(4u, cores / 2); ++k) workers.emplace_back(worker);
    for (std::thread& t : workers) t.join();

    ASSERT_GT(completedAt.load(), 10) << "the game made no writes to kill at";
    std::set<std::string> resumedStates;
    int tried = 0, lost = 0, mixed = 0;
    bool resumedBefore = false;
    for (int n = 1; n < completedAt.load(); n += stride) {
        const Outcome& o = outcomes.at(n - 1);
        SCOPED_TRACE(o.why);
        ++tried;
        EXPECT_EQ(o.status, 128 + 9) << "not killed";
        if (o.resumed.empty()) {
            // No game to resume is right only before the first save.
            const bool broken = o.why.find("failed") != std::string::npos ||
                                o.why.find("damaged") != std::string::npos;
            EXPECT_FALSE(broken);
            EXPECT_FALSE(resumedBefore) << "a saved game was lost";
            lost += broken || resumedBefore;
            continue;
        }
        resumedBefore = true;
        resumedStates.insert(o.resumed);
        mixed += !passedThrough.count(o.resumed);
        EXPECT_TRUE(passedThrough.count(o.resumed))
            << "resumed a state never played: " << o.resumed;
    }
    std::cout << "kills of the " << game.name << " game: tried " << tried << ", lost " << lost
              << ", mixed " << mixed << ", states resumed " << resumedStates.size() << "\n";
    // Kills between the steps resume each of them.
    EXPECT_GE(resumedStates.size(), game.resumedAtLeast);
}

INSTANTIATE_TEST_SUITE_P(Runner, RunnerKill, ::testing::ValuesIn(kGames),
                         [](const ::testing::TestParamInfo<KilledGame>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
