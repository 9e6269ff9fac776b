// The pass-rate plot of docs/level-pass-rates.png: per level and bot, the pass rate and the
// share of games that reach the level.
#pragma once

#include <string>
#include <vector>

#include "Simulation.h"

class PassRatePlot {
public:
    // Levels reached by fewer games than this are left out of the pass-rate panel: their rate
    // says more about chance than about the level.
    static constexpr int kMinimumGames = 30;

    // Draws levels 1 to `levels` for every tally; false when the file cannot be written.
    static bool write(const std::vector<BotTally>& tallies, int levels, const std::string& title,
                      const std::string& path);
};
