// Many games per bot, spread over worker processes (the game's random stream is one per
// process), summed per level. The sums do not depend on how many workers ran them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GameRun.h"

struct LevelTally {
    // Games that played this level, and those that passed it.
    int64_t reached = 0;
    int64_t passed = 0;
    int64_t points = 0;
    int64_t bonus = 0;
    int64_t damage = 0;
    int64_t left = 0;
    int64_t ice = 0;

    // The pass rate of level n: passed / reached, the share of games that pass level n among
    // those that passed level n − 1 (all games for level 1).
    double passRate() const { return reached ? static_cast<double>(passed) / reached : 0; }
};

struct BotTally {
    std::string bot;
    int games = 0;
    // levels[n − 1] is level n.
    std::vector<LevelTally> levels;
    // How many games reached level n, as a share of all games.
    double reachShare(int level) const;
    // The level that half the games reach (the median last level played).
    int medianReach() const;
    // The same between levels: where the share of games reaching a level crosses one half,
    // interpolated between the last level at or above it and the first below.
    double medianReachInterpolated() const;
};

class Simulation {
public:
    static BotTally run(const std::vector<ColourWeights>& levels, const std::string& bot, int games,
                        uint64_t seed, int maxLevels, int workers);
    // The seed of game g of a run.
    static uint64_t gameSeed(uint64_t runSeed, int game);
};
