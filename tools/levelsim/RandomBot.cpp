/*
 * Picks one index into the move list, which must not be empty.
 */
#include "RandomBot.h"

GridCell RandomBot::choose(const BoardGrid& grid, BotDice& dice) {
    const std::vector<BoardMove> moves = BoardMoves::list(grid);
    return moves[dice.below(static_cast<int>(moves.size()))].cell;
}
