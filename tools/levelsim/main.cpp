// levelsim: plays whole games through the board's rules to design and check the level file.
//
//   levelsim design [--seed S] [--games N] [--out FILE] [--start D]
//       calibrates the start of the difficulty curve by simulation (or takes D) and writes the
//       level file
//   levelsim report [--levels FILE | --flat W1,W2,W3,W4,W5] [--seed S] [--games N]
//                   [--plot PNG]
//       plays the level file with every bot and prints the pass-rate tables (Markdown)
//   levelsim probe W1,W2,W3,W4,W5 [--games N]
//       what each bot scores on fresh boards of one weight set
//
// Every run is deterministic for its seed and game count; the number of worker processes
// (--workers, default: the processors online) changes only how long it takes.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "GameRun.h"
#include "LevelDesign.h"
#include "PassRatePlot.h"
#include "Simulation.h"
#include "rules/BoardRules.h"
#include "rules/GameRandom.h"
#include "rules/LevelRules.h"

namespace {

// This order is that of the report's columns and rows, and it decides which colour each bot gets
// in the plot.
const std::vector<std::string> kBots = {"random", "smallest", "greedy", "lookahead", "expert"};
// Games stop here even when they are still going; no bot has come close.
constexpr int kMaxLevels = 200;

// The command line after parse(): named holds the options without their leading dashes, positional
// the other arguments in order. Names are not checked, so an option that no command asks for has
// no effect.
struct Options {
    std::string command;
    std::vector<std::string> positional;
    std::map<std::string, std::string> named;

    std::string get(const std::string& key, const std::string& fallback) const {
        auto it = named.find(key);
        return it == named.end() ? fallback : it->second;
    }
    // The fallback stands in only for an absent option. A value that is present is read as far as
    // its digits go: "12x" gives 12, and text without digits gives 0.
    long number(const std::string& key, long fallback) const {
        auto it = named.find(key);
        return it == named.end() ? fallback : std::strtol(it->second.c_str(), nullptr, 10);
    }
};

// Every option takes exactly one value, the argument after it, even if that starts with dashes
// itself. An option at the very end has no value and fails the parse; of a repeated option the
// last value wins.
bool parse(int argc, char** argv, Options* o) {
    if (argc < 2) return false;
    o->command = argv[1];
    for (int a = 2; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg.rfind("--", 0) == 0) {
            if (a + 1 >= argc) return false;
            o->named[arg.substr(2)] = argv[++a];
        } else {
            o->positional.push_back(arg);
        }
    }
    return true;
}

// Succeeds only for exactly as many comma-separated fields as there are weights. On failure w may
// already hold the first few, so callers must not use it then.
bool parseWeights(const std::string& text, ColourWeights* w) {
    *w = ColourWeights{};
    size_t k = 0, pos = 0;
    // With <= a trailing comma still counts as one more, empty field, which atoi reads as 0; the
    // last real field sets pos to size + 1 and ends the loop.
    while (pos <= text.size()) {
        size_t comma = text.find(',', pos);
        if (comma == std::string::npos) comma = text.size();
        // Tested before the write, so a field too many is refused instead of landing past the end
        // of the array.
        if (k == w->size()) return false;
        (*w)[k++] = std::atoi(text.substr(pos, comma - pos).c_str());
        pos = comma + 1;
    }
    return k == w->size();
}

int workersOf(const Options& o) {
    // sysconf gives -1 when the count is unknown; the run then uses one worker.
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return static_cast<int>(o.number("workers", online > 0 ? online : 1));
}

// Takes a share from 0 to 1 and rounds to whole percents, so 0.004 prints as 0% although it is not
// zero.
std::string percent(double share) {
    char s[16];
    std::snprintf(s, sizeof s, "%.0f%%", 100 * share);
    return s;
}

std::string weightsText(const ColourWeights& w) {
    std::string s;
    for (int v : w) {
        // Weights end at the first one that is not positive: 20,20,20,0,0 prints as 20·20·20.
        // Colours that are not in play therefore belong at the end.
        if (v <= 0) break;
        s += (s.empty() ? "" : "·") + std::to_string(v);
    }
    return s;
}

int design(const Options& o) {
    // report defaults to seed 2, so with the defaults the level file is judged under another run
    // seed than the one it was calibrated with.
    const uint64_t seed = static_cast<uint64_t>(o.number("seed", 1));
    const int games = static_cast<int>(o.number("games", 1000));
    const std::string out = o.get("out", "resources/LevelParam.json");
    // A start given on the command line is written as it is, to try a curve by hand.
    const double start = o.named.count("start")
                             ? std::strtod(o.get("start", "0").c_str(), nullptr)
                             : LevelDesign::calibrate(seed, games, workersOf(o), stderr);
    const DesignShape shape = LevelDesign::shapeAt(start);
    std::fprintf(stderr,
                 "chosen start %.1f: first rise to level %d, full difficulty from level %d\n",
                 start, shape.rampTo, shape.fullFrom);
    std::ofstream file(out, std::ios::binary);
    // If the file could not be opened, the stream is already in a failed state and this write does
    // nothing, so the one test below covers opening as well.
    file << LevelDesign::json(LevelDesign::records(shape));
    if (!file) {
        std::fprintf(stderr, "levelsim: cannot write %s\n", out.c_str());
        return 1;
    }
    std::fprintf(stderr, "wrote %s\n", out.c_str());
    return 0;
}

// Prints ten bands, 1–10 up to 91–100, so every tally must hold at least 100 levels. levels may be
// shorter but not empty, since size() - 1 would wrap round.
void printBands(const std::vector<BotTally>& tallies, const std::vector<ColourWeights>& levels) {
    std::printf("| levels | weights (first → last) |");
    for (const BotTally& t : tallies) std::printf(" %s |", t.bot.c_str());
    std::printf("\n|---|---|");
    for (size_t b = 0; b < tallies.size(); ++b) std::printf("---|");
    std::printf("\n");
    for (int first = 1; first <= 100; first += 10) {
        const int last = first + 9;
        // Past the last record the last one is shown: with 30 records, level 41 prints levels[29].
        const ColourWeights& a = levels[std::min<size_t>(first - 1, levels.size() - 1)];
        const ColourWeights& z = levels[std::min<size_t>(last - 1, levels.size() - 1)];
        std::printf("| %d–%d | %s → %s |", first, last, weightsText(a).c_str(),
                    weightsText(z).c_str());
        for (const BotTally& t : tallies) {
            // Games are summed over the band before dividing, so well-visited levels weigh more.
            // 900 of 1000 on one level and 50 of 100 on another give 950 / 1100 = 86%, not the 70%
            // that averaging the two rates would give.
            int64_t reached = 0, passed = 0;
            for (int n = first; n <= last; ++n) {
                reached += t.levels[n - 1].reached;
                passed += t.levels[n - 1].passed;
            }
            if (reached == 0) {
                std::printf(" — · 0%% |");
            } else {
                std::printf(" %s · %s |", percent(double(passed) / reached).c_str(),
                            percent(t.reachShare(first)).c_str());
            }
        }
        std::printf("\n");
    }
}

// Levels first, first + step, ... up to last.
void printLevels(const std::vector<BotTally>& tallies, const std::vector<ColourWeights>& levels,
                 int first, int last, int step) {
    std::printf("| level | weights |");
    for (const BotTally& t : tallies) std::printf(" %s |", t.bot.c_str());
    std::printf("\n|---|---|");
    for (size_t b = 0; b < tallies.size(); ++b) std::printf("---|");
    std::printf("\n");
    for (int n = first; n <= last; n += step) {
        std::printf("| %d%s | %s |", n, LevelRules::isBossLevel(n) ? " (boss)" : "",
                    weightsText(levels[std::min<size_t>(n - 1, levels.size() - 1)]).c_str());
        for (const BotTally& t : tallies) {
            const LevelTally& l = t.levels[n - 1];
            // The same threshold as the plot's, so the table shows a dash exactly where the curve
            // has no point.
            if (l.reached < PassRatePlot::kMinimumGames) {
                std::printf(" — |");
            } else {
                std::printf(" %s |", percent(l.passRate()).c_str());
            }
        }
        std::printf("\n");
    }
}

// Runs all simulations before printing anything. The tables go to stdout and messages to stderr,
// so the Markdown can be redirected to a file on its own.
int report(const Options& o) {
    std::vector<ColourWeights> levels;
    std::string source;
    if (o.named.count("flat")) {
        ColourWeights w;
        if (!parseWeights(o.get("flat", ""), &w)) {
            std::fprintf(stderr, "levelsim: --flat takes five weights, such as 20,20,20,20,20\n");
            return 2;
        }
        // Fills as many records as a designed file has, all alike, so the code below needs no
        // special case for flat weights.
        levels.assign(LevelDesign::kRecords, w);
        source = "every level " + weightsText(w);
    } else {
        source = o.get("levels", "resources/LevelParam.json");
        if (!LevelDesign::load(source, &levels)) return 1;
    }
    const uint64_t seed = static_cast<uint64_t>(o.number("seed", 2));
    const int games = static_cast<int>(o.number("games", 2000));
    std::vector<BotTally> tallies;
    for (const std::string& bot : kBots) {
        // All bots get the same levels, seed, game count and level cap, so differences between
        // columns come from how they play.
        tallies.push_back(Simulation::run(levels, bot, games, seed, kMaxLevels, workersOf(o)));
    }

    std::printf("Simulated: %s; %d games per bot from seed %llu.\n\n", source.c_str(), games,
                static_cast<unsigned long long>(seed));
    std::printf(
        "| bot | median level reached | reach 10 | reach 20 | reach 30 | reach 50 | "
        "reach 100 | normal levels passed | boss levels passed |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (const BotTally& t : tallies) {
        int64_t normalReached = 0, normalPassed = 0, bossReached = 0, bossPassed = 0;
        // Covers all tallied levels, including those past 100 that the tables further down leave
        // out.
        for (size_t n = 0; n < t.levels.size(); ++n) {
            const bool boss = LevelRules::isBossLevel(static_cast<int>(n) + 1);
            (boss ? bossReached : normalReached) += t.levels[n].reached;
            (boss ? bossPassed : normalPassed) += t.levels[n].passed;
        }
        std::printf("| %s | %.1f | %s | %s | %s | %s | %s | %s | %s |\n", t.bot.c_str(),
                    t.medianReachInterpolated(), percent(t.reachShare(10)).c_str(),
                    percent(t.reachShare(20)).c_str(), percent(t.reachShare(30)).c_str(),
                    percent(t.reachShare(50)).c_str(), percent(t.reachShare(100)).c_str(),
                    percent(normalReached ? double(normalPassed) / normalReached : 0).c_str(),
                    percent(bossReached ? double(bossPassed) / bossReached : 0).c_str());
    }
    std::printf(
        "\nPer band of ten levels: pass rate over the band's levels · share of games "
        "reaching the band.\n\n");
    printBands(tallies, levels);
    std::printf(
        "\nThe first twenty levels one by one (pass rate; — where fewer than %d games "
        "got there):\n\n",
        PassRatePlot::kMinimumGames);
    printLevels(tallies, levels, 1, 20, 1);
    std::printf("\nThe boss levels:\n\n");
    printLevels(tallies, levels, 5, 100, 5);

    // Without --plot the report ends with the tables. If the plot fails the exit code is 1, but
    // the tables have already been printed.
    const std::string plot = o.get("plot", "");
    if (!plot.empty()) {
        const std::string title = "Zelvora level file: pass rate per level, " +
                                  std::to_string(games) + " simulated games per bot";
        if (!PassRatePlot::write(tallies, 100, title, plot)) return 1;
        std::fprintf(stderr, "wrote %s\n", plot.c_str());
    }
    return 0;
}

// Plays single boards outside any game, so there is no pass target and no level progress; --games
// counts boards here.
int probe(const Options& o) {
    ColourWeights w;
    if (o.positional.empty() || !parseWeights(o.positional[0], &w)) {
        std::fprintf(stderr, "levelsim: probe takes five weights, such as 20,20,20,0,0\n");
        return 2;
    }
    const int boards = static_cast<int>(o.number("games", 500));
    // Handed to BoardMoves::play, which gets its row missile chance from the game's own random
    // stream, not from the bot's dice.
    const auto drawRow = [] { return GameRandom::percent(BoardRules::kRowMissilePercent); };
    std::printf("| bot | points | bonus | stars left | boss damage | boss destroyed |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const std::string& name : kBots) {
        auto bot = LevelBot::byName(name);
        // Made anew for each bot with a fixed seed, so a bot's choices do not depend on which bots
        // ran before it.
        BotDice dice(7);
        double points = 0, bonus = 0, left = 0, damage = 0, destroyed = 0;
        for (int b = 0; b < boards; ++b) {
            GenerationInput input;
            input.weights = w;
            // The seed depends on the board's index alone, so board b starts from the same seed
            // for every bot. It must be set before generate() is called.
            BoardGenerator::seed(GameRun::boardSeed(static_cast<uint64_t>(b), 0));
            BoardGrid grid = BoardGenerator::generate(input).grid;
            MoveGain total;
            // The check comes before each choice because a bot needs a move to choose from:
            // SmallestGroupBot, for one, takes the front of the move list straight away.
            while (!BoardRules::isEnded(grid)) {
                const MoveGain g = BoardMoves::play(grid, bot->choose(grid, dice), drawRow);
                total.points += g.points;
                total.damage += g.damage;
            }
            points += total.points;
            damage += total.damage;
            // Judged once on the damage of the whole board, not per move. The result adds 0 or 1,
            // so 350 of 500 boards print as 70%.
            destroyed += LevelRules::bossDefeated(total.damage);
            left += BoardRules::leftStarNum(grid);
            // The bonus is worked out per board and then averaged; the bonus of the average star
            // count could differ, as the bonus need not grow evenly with the stars.
            bonus += LevelRules::bonus(BoardRules::leftStarNum(grid));
        }
        std::printf("| %s | %.0f | %.0f | %.1f | %.0f | %s |\n", name.c_str(), points / boards,
                    bonus / boards, left / boards, damage / boards,
                    percent(destroyed / boards).c_str());
    }
    return 0;
}

void usage() {
    std::fprintf(
        stderr,
        "usage: levelsim design [--seed S] [--games N] [--out FILE] [--start D] [--workers W]\n"
        "       levelsim report [--levels FILE | --flat W1,W2,W3,W4,W5] [--seed S]\n"
        "                       [--games N] [--plot PNG] [--workers W]\n"
        "       levelsim probe W1,W2,W3,W4,W5 [--games N]\n");
}

}  // namespace

// The exit code is 0 for success, 1 when a level file or plot cannot be loaded or written, and 2
// when the command line is not understood.
int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, &o)) {
        usage();
        return 2;
    }
    if (o.command == "design") return design(o);
    if (o.command == "report") return report(o);
    if (o.command == "probe") return probe(o);
    usage();
    return 2;
}
