// The level file's design: a difficulty for every level, turned into colour weights, and the
// writer of "LevelParam.json".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "rules/BoardGenerator.h"

// The shape of the difficulty curve. Difficulty d runs from 0 (three colours, one of them
// favoured) to 1 (five equal colours, the hardest a record can be).
struct DesignShape {
    // The first rise: from level 1 to level `rampTo` the difficulty climbs to `rampLevel`.
    int rampTo = 10;
    double rampLevel = 0.8;
    // Curvature of the first rise: above 1 the first levels stay kind longer.
    double curve = 1.3;
    // The second rise, in a straight line up to full difficulty at level `fullFrom`.
    int fullFrom = 30;
    // How much kinder the level just after a boss level is.
    double breather = 0.1;
};

class LevelDesign {
public:
    static constexpr int kRecords = 100;

    // The shape at a pace: 1 is the reference shape (first rise to level 8, full difficulty
    // from level 25); larger paces stretch both rises over more levels, so they are kinder.
    static DesignShape shapeAt(double pace);
    // The kindest pace, from 1.6 down in steps of 0.1 to 0.6, at which `games` games per bot
    // from `seed` show a player who plays well (the lookahead bot) reaching a median level of
    // at most 30, while the greedy bot still passes each of levels 1 to 5 in 97 % of its games
    // or more. When the first levels stop being kind before the median comes down to 30, the
    // hardest pace at which they still were. Progress goes to `log` when given.
    static double calibrate(uint64_t seed, int games, int workers, std::FILE* log);

    // The difficulty of level number n (1-based).
    static double difficulty(const DesignShape& shape, int levelNumber);
    // The weights of a difficulty: the effective number of colours runs from 3 to 5 (the next
    // slot's weight grows from nothing to full) while the lead of slot 1 fades out.
    static ColourWeights weightsFor(double difficulty);
    // One record per level index 0 to 99.
    static std::vector<ColourWeights> records(const DesignShape& shape);

    // The file text: the "LevelParam" array, one record per line, in index order.
    static std::string json(const std::vector<ColourWeights>& records);
    // Reads a level file through the game's own loader (DataManger); false when it cannot.
    static bool load(const std::string& path, std::vector<ColourWeights>* records);
};
