/*
 * Plays a bot's games in forked worker processes and adds up the results per level. Each worker
 * writes fixed-size records to its own temporary file; the parent waits for all of them, then
 * reads the files and sums. A game's seed comes only from the run seed and the game's number, so
 * the way games are dealt out to workers does not touch the totals.
 */
#include "Simulation.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

// One level result on the wire between a worker and the parent.
struct Packed {
    int32_t game;
    int32_t level;
    int32_t passed;
    int32_t points;
    int32_t bonus;
    int32_t damage;
    int32_t left;
    int32_t ice;
};

// Plays games first, first + step and so on: with 3 workers and 8 games, worker 1 plays 1, 4 and
// 7. The bot's name must be a known one, as it is used here without a test.
void playGames(const std::vector<ColourWeights>& levels, const std::string& botName, int first,
               int step, int games, uint64_t seed, int maxLevels, std::FILE* out) {
    std::unique_ptr<LevelBot> bot = LevelBot::byName(botName);
    for (int g = first; g < games; g += step) {
        GameRun run(levels, *bot, Simulation::gameSeed(seed, g));
        for (const LevelResult& r : run.play(maxLevels)) {
            const Packed p{g, r.level, r.passed, r.points, r.bonus, r.damage, r.left, r.iceAtStart};
            std::fwrite(&p, sizeof p, 1, out);
        }
    }
    std::fflush(out);
}

}  // namespace

uint64_t Simulation::gameSeed(uint64_t runSeed, int game) {
    return runSeed * 0x100000001B3ull + static_cast<uint64_t>(game) + 1;
}

double BotTally::reachShare(int level) const {
    if (games == 0 || level < 1 || level > static_cast<int>(levels.size())) return 0;
    return static_cast<double>(levels[level - 1].reached) / games;
}

// Takes the last level that at least half the games reached: of 1000 games with 1000, 700, 500 and
// 300 reaching levels 1 to 4, the answer is 3.
int BotTally::medianReach() const {
    int median = 0;
    for (size_t n = 0; n < levels.size(); ++n) {
        if (2 * levels[n].reached >= games) median = static_cast<int>(n) + 1;
    }
    return median;
}

double BotTally::medianReachInterpolated() const {
    const int n = medianReach();
    if (n == 0) return 0;
    const double above = reachShare(n), below = reachShare(n + 1);
    if (above <= below) return n;
    // With 0.6 of the games reaching level 10 and 0.4 reaching level 11, this gives 10 + 0.1 / 0.2
    // = 10.5. The test above rules out a division by zero.
    return n + (above - 0.5) / (above - below);
}

BotTally Simulation::run(const std::vector<ColourWeights>& levels, const std::string& bot,
                         int games, uint64_t seed, int maxLevels, int workers) {
    if (!LevelBot::byName(bot)) throw std::runtime_error("no bot named " + bot);
    if (workers < 1) workers = 1;
    // Empties the output buffers before forking, so that no child starts with a copy of unwritten
    // text.
    std::fflush(nullptr);
    std::vector<std::FILE*> files;
    std::vector<pid_t> children;
    for (int w = 0; w < workers; ++w) {
        std::FILE* f = std::tmpfile();
        if (!f) throw std::runtime_error("no temporary file for a worker");
        const pid_t pid = fork();
        if (pid < 0) throw std::runtime_error("fork failed");
        if (pid == 0) {
            playGames(levels, bot, w, workers, games, seed, maxLevels, f);
            // _exit skips the parent's exit handlers and flushes no streams, which is why
            // playGames flushes its file itself.
            _exit(0);
        }
        files.push_back(f);
        children.push_back(pid);
    }
    // Results lie in files, not pipes, so a worker never blocks on a parent that is still waiting
    // here. A non-zero exit or a signal gives up the whole run instead of returning partial sums.
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            throw std::runtime_error("a simulation worker failed");
        }
    }
    BotTally tally;
    tally.bot = bot;
    tally.games = games;
    tally.levels.resize(maxLevels);
    for (std::FILE* f : files) {
        // Parent and child share one file offset, which the child's writes left at the end.
        std::rewind(f);
        Packed p;
        while (std::fread(&p, sizeof p, 1, f) == 1) {
            LevelTally& t = tally.levels[p.level - 1];
            ++t.reached;
            t.passed += p.passed;
            t.points += p.points;
            t.bonus += p.bonus;
            t.damage += p.damage;
            t.left += p.left;
            t.ice += p.ice;
        }
        std::fclose(f);
    }
    return tally;
}
