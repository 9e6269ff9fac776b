#include "GreedyBot.h"

GridCell GreedyBot::choose(const BoardGrid& grid, BotDice&) {
    const std::vector<BoardMove> moves = BoardMoves::list(grid);
    // The first of the largest in reading order; a power star (size 1) only when nothing else.
    const BoardMove* best = &moves.front();
    for (const BoardMove& m : moves) {
        if (!m.power && (best->power || m.size > best->size)) best = &m;
    }
    return best->cell;
}
