// The player who plays well: looks one move ahead, spares the colour it is saving up and keeps
// power stars for the end. As the expert it also plays the end of a level out in its head, for
// every move, to win the end bonus.
#pragma once

#include "LevelBot.h"

class LookaheadBot : public LevelBot {
public:
    explicit LookaheadBot(bool expert) : expert_(expert) {}
    std::string name() const override { return expert_ ? "expert" : "lookahead"; }
    GridCell choose(const BoardGrid& grid, BotDice& dice) override;

private:
    // Two plies: the move, then the best reply's points.
    double twoPly(const BoardGrid& grid, const BoardMove& move, int savedColour) const;
    // The move, then greedy play to the end of the level, with the end bonus.
    double playedOut(const BoardGrid& grid, const BoardMove& move) const;

    bool expert_;
};
