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
    // The difficulty of level 1: the curve below runs from here to 1.
    double start = 0;
    // The first rise: from level 1 to level `rampTo` the difficulty climbs `rampLevel` of the
    // way from `start` to 1.
    int rampTo = 10;
    double rampLevel = 0.8;
    // Curvature of the first rise: above 1 the first levels stay kind longer.
    double curve = 1.3;
    // The second rise, in a straight line up to full difficulty at level `fullFrom`.
    int fullFrom = 30;
    // How much kinder the level just after a boss level is.
    double breather = 0.1;
};

// The figures a curve is judged by. A pass rate counts only where 30 games or more reached
// the level.
struct DesignFigures {
    // Boss levels are decided by the boss, so only the ordinary levels tell whether the running
    // score can fall behind its target.
    // The lowest pass rate of the smallest-group bot over ordinary levels 1 to 10.
    double smallestWorstTo10 = 1;
    // The lowest pass rate of the greedy bot over ordinary levels 1 to 30.
    double greedyWorstTo30 = 1;
    // The lowest pass rate of the greedy bot over levels 1 and 2: the start stays kind.
    double greedyWorstTo2 = 1;
    // The level half the lookahead bot's games reach.
    int lookaheadMedian = 0;
};

class LevelDesign {
public:
    static constexpr int kRecords = 100;

    // The criteria: the careless players can lose ordinary levels, the good ones get far.
    static constexpr double kSmallestWorstTo10 = 0.85;
    static constexpr double kGreedyWorstTo30 = 0.85;
    static constexpr double kGreedyWorstTo2 = 0.95;
    static constexpr int kLookaheadMedian = 20;

    // The shape at a start: the difficulty of level 1, from which the curve rises to five
    // equal colours at level 13 (first rise to 0.8 of the way by level 4).
    static DesignShape shapeAt(double start);
    // What the calibration looks at, measured for one start (see DesignFigures).
    static DesignFigures measure(double start, uint64_t seed, int games, int workers);
    // Whether the figures of a start meet the design's criteria (DesignFigures).
    static bool meetsCriteria(const DesignFigures& f);
    // The kindest start, from 0 up in steps of 0.1 to 1, whose figures from `games` games per
    // bot from `seed` meet the criteria; the hardest start (1, every level five equal colours)
    // when none does. Progress goes to `log` when given.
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
