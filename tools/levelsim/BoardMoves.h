// The moves a player has on a board and what one of them does, chains of power stars included.
#pragma once

#include <functional>
#include <vector>

#include "rules/BoardGrid.h"

// One move: a tap on a clearable group (any of its cells) or on a free power star.
struct BoardMove {
    GridCell cell;
    int code = BoardGrid::kEmpty;
    // Stars in the group; 1 for a power star.
    int size = 0;
    bool power = false;
};

// What one move brought: points for the running score and damage for a boss.
struct MoveGain {
    int points = 0;
    int damage = 0;
};

class BoardMoves {
public:
    // Every move, one per clearable group (its first cell in reading order) and one per free
    // power star, in reading order.
    static std::vector<BoardMove> list(const BoardGrid& grid);
    // The largest clearable group, or 0 when there is none.
    static int largestGroup(const BoardGrid& grid);

    // Plays a tap as the board does: the clear, the compaction, then the chain of up to five
    // caught power stars, each fired where compaction has taken it, none starting a chain of
    // its own. drawRow decides the direction of a missile made by a group of 5 to 7.
    static MoveGain play(BoardGrid& grid, GridCell cell, const std::function<bool()>& drawRow);
};
