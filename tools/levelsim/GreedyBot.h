// The greedy-but-not-clever player: always the largest group; power stars once no group is left.
#pragma once

#include "LevelBot.h"

class GreedyBot : public LevelBot {
public:
    std::string name() const override { return "greedy"; }
    GridCell choose(const BoardGrid& grid, BotDice& dice) override;
};
