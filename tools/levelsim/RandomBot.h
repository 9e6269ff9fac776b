// The careless player: any move, each as likely as the others.
#pragma once

#include "LevelBot.h"

class RandomBot : public LevelBot {
public:
    std::string name() const override { return "random"; }
    GridCell choose(const BoardGrid& grid, BotDice& dice) override;
};
