// One game played level after level by one bot, as the game plays it: cumulative targets,
// the end bonus, boss levels decided by damage, and each level's leftovers back as ice.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "LevelBot.h"
#include "rules/BoardGenerator.h"

struct LevelResult {
    int level = 0;  // 1-based level number
    bool boss = false;
    bool passed = false;
    // Points scored on the board (0 on a boss level) and the end bonus.
    int points = 0;
    int bonus = 0;
    int damage = 0;
    int left = 0;
    // Iced stars on the new board: the previous level's leftovers.
    int iceAtStart = 0;
    int scoreAfter = 0;
};

class GameRun {
public:
    // levels[k] holds the weights of record k; level index L plays record min(L, 99), or the
    // last record of a shorter list.
    GameRun(const std::vector<ColourWeights>& levels, LevelBot& bot, uint64_t seed);

    // Plays until a level is lost or maxLevels levels are passed; one result per level played.
    std::vector<LevelResult> play(int maxLevels);

    // The seed of the board of level index L in game `seed`: the game seeds every board from
    // the clock, the simulation from the game and the level.
    static long boardSeed(uint64_t seed, int levelIndex);

private:
    LevelResult playLevel(int levelIndex, int* score, std::optional<Leftovers>* leftovers);

    const std::vector<ColourWeights>& levels_;
    LevelBot& bot_;
    uint64_t seed_;
    BotDice dice_;
};
