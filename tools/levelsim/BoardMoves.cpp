/*
 * Finds the taps open on a board and carries one out. Both scans walk the cells in index order and
 * mark a whole group as seen at its first cell, so its other cells are skipped. Playing changes
 * the caller's grid, and the steps feed each other: the tap yields the chain, compaction yields
 * the star moves, and firing needs both.
 */
#include "BoardMoves.h"

#include <array>

#include "rules/BoardRules.h"

namespace {

// Iced and grey stars stand on the board but offer no move of their own.
bool isFree(const BoardGrid& grid, GridCell c) {
    return grid.hasStar(c) && !grid.isIce(c) && !grid.isGrey(c);
}

int shown(const ClearResult& r) {
    int n = 0;
    for (const ClearedStar& s : r.stars) n += s.showsValue;
    return n;
}

}  // namespace

std::vector<BoardMove> BoardMoves::list(const BoardGrid& grid) {
    std::vector<BoardMove> moves;
    std::array<bool, BoardGrid::kCells> seen{};
    for (int k = 0; k < BoardGrid::kCells; ++k) {
        const GridCell c = GridCell::fromIndex(k);
        if (seen[k] || !isFree(grid, c)) continue;
        if (grid.isPowerStar(c)) {
            moves.push_back(BoardMove{c, grid.code(c), 1, true});
            continue;
        }
        const std::vector<GridCell> group = BoardRules::findGroup(grid, c);
        for (GridCell g : group) seen[g.index()] = true;
        if (group.size() > 1) {
            moves.push_back(BoardMove{c, grid.code(c), static_cast<int>(group.size()), false});
        }
    }
    return moves;
}

int BoardMoves::largestGroup(const BoardGrid& grid) {
    int best = 0;
    std::array<bool, BoardGrid::kCells> seen{};
    for (int k = 0; k < BoardGrid::kCells; ++k) {
        const GridCell c = GridCell::fromIndex(k);
        if (seen[k] || !isFree(grid, c) || grid.isPowerStar(c)) continue;
        const std::vector<GridCell> group = BoardRules::findGroup(grid, c);
        for (GridCell g : group) seen[g.index()] = true;
        if (group.size() > 1 && static_cast<int>(group.size()) > best) {
            best = static_cast<int>(group.size());
        }
    }
    return best;
}

MoveGain BoardMoves::play(BoardGrid& grid, GridCell cell, const std::function<bool()>& drawRow) {
    MoveGain gain;
    // The draw runs only when the tap makes a missile, so other taps take nothing from the
    // caller's random stream.
    const bool row = BoardRules::tapDrawsMissile(grid, cell) && drawRow();
    ClearResult r = BoardRules::tap(grid, cell, row);
    // A tap that is not applied brings zero gain and skips compaction.
    if (!r.applied) return gain;
    gain.points += r.points;
    // Only stars that show their value hurt: value 10 with 3 of 5 showing adds 30.
    gain.damage += r.value * shown(r);
    const std::vector<StarMove> moves = BoardRules::compact(grid);
    for (const ClearResult& blast : BoardRules::fireChain(grid, r.chain, moves)) {
        gain.points += blast.points;
        gain.damage += blast.value * shown(blast);
    }
    return gain;
}
