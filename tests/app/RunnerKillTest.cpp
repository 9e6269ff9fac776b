// End-to-end: a scripted game killed at every write and every sync of its store, in turn,
// resumes after a relaunch in a state the unkilled game passed through.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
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
// that leaves a bomb. Each clear stores the board, the score and the best score together.
// Every launch of this day opens the sign-in panel by itself; it is closed unclaimed.
const char* const kGame =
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
    "wait 1.5\n";

const char* const kResume =
    "wait 0.5\n"
    "press btn_close\n"
    "press menu_resume_normal.png\n"
    "wait 1\n"
    "dump\n";

const std::vector<std::string> kOptions = {"--clock", "1700000000"};

// What a resumed game shows of the saved one: the level, the scores, the board and the
// belongings.
std::string resumable(const std::string& dumpLine) {
    rapidjson::Document d;
    d.Parse(dumpLine.c_str());
    if (!d.IsObject() || !d.HasMember("board") || !d["board"].IsObject()) return "";
    std::string s;
    for (const char* key :
         {"level", "score", "best", "gold", "diamond", "bomb", "missile", "cross", "samecolor"})
        s += std::string(key) + "=" + std::to_string(d[key].GetInt()) + " ";
    for (const char* grid : {"cells", "ice"})
        for (const auto& row : d["board"][grid].GetArray()) s += std::string(row.GetString()) + "/";
    return s;
}

TEST(RunnerKill, AGameKilledAtAnyWriteOrSyncResumesAStateItPassedThrough) {
    // The unkilled game, seen after every frame.
    std::string watched = kGame;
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
        std::vector<std::string> args = kOptions;
        args.insert(args.end(), {"--data", data.path()});
        RunnerResult r = runRunner(args, everyFrame);
        ASSERT_EQ(r.status, 0) << r.err;
        for (const std::string& line : r.out) {
            std::string state = resumable(line);
            if (!state.empty()) passedThrough.insert(state);
        }
        ASSERT_GT(passedThrough.size(), 4u) << "the game made fewer clears than planned";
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
            std::vector<std::string> args = kOptions;
            args.insert(args.end(), {"--data", data.path()});
            Outcome o;
            RunnerResult killed =
                runRunnerWithEnvironment(args, kGame, {"ZELVORA_KILL_AT_IO=" + std::to_string(n)});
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
    for (int n = 1; n < completedAt.load(); n += stride) {
        const Outcome& o = outcomes.at(n - 1);
        SCOPED_TRACE(o.why);
        EXPECT_EQ(o.status, 128 + 9) << "not killed";
        if (o.resumed.empty()) {
            EXPECT_EQ(o.why.find("failed"), std::string::npos);
            EXPECT_EQ(o.why.find("damaged"), std::string::npos);
            continue;
        }
        resumedStates.insert(o.resumed);
        EXPECT_TRUE(passedThrough.count(o.resumed))
            << "resumed a state never played: " << o.resumed;
    }
    // Kills between the clears resume each of them: the level as it started and after each of
    // the four clears.
    EXPECT_GE(resumedStates.size(), 5u);
}

}  // namespace
