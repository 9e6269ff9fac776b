// A player for the balancing simulation: picks the next move on a board.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "BoardMoves.h"

// The bots' own dice, apart from the game's stream, so that a bot's choices never change the
// boards or the missile draws. Deterministic on every platform for a given seed.
class BotDice {
public:
    explicit BotDice(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    // Uniform from 0 to n − 1 (n > 0).
    int below(int n);

private:
    uint64_t state_;
};

class LevelBot {
public:
    virtual ~LevelBot() = default;
    virtual std::string name() const = 0;
    // A move on a board that has one (BoardMoves::list is not empty). The board is all a bot
    // looks at: boss levels are played for points like the others, which is also what hurts
    // the boss.
    virtual GridCell choose(const BoardGrid& grid, BotDice& dice) = 0;

    // "random", "smallest", "greedy", "lookahead" or "expert"; nothing for another name.
    static std::unique_ptr<LevelBot> byName(const std::string& name);
};
