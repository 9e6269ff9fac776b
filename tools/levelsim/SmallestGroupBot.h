// The careless player who throws points away: always the smallest group of two or more; power
// stars once no group is left.
#pragma once

#include "LevelBot.h"

class SmallestGroupBot : public LevelBot {
public:
    std::string name() const override { return "smallest"; }
    GridCell choose(const BoardGrid& grid, BotDice& dice) override;
};
