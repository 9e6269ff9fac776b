#include "SmallestGroupBot.h"

GridCell SmallestGroupBot::choose(const BoardGrid& grid, BotDice&) {
    const std::vector<BoardMove> moves = BoardMoves::list(grid);
    // The first of the smallest in reading order; a power star (size 1) only when nothing else.
    const BoardMove* best = &moves.front();
    for (const BoardMove& m : moves) {
        if (!m.power && (best->power || m.size < best->size)) best = &m;
    }
    return best->cell;
}
