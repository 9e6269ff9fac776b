// The board's rules as functions over a grid: taps, tools, power stars, compaction, end, hints.
#pragma once

#include <cstddef>
#include <vector>

#include "rules/BoardGrid.h"

// One step of compaction: the star in `from` moves to the empty cell `to`.
struct StarMove {
    GridCell from;
    GridCell to;
    bool operator==(const StarMove& o) const { return from == o.from && to == o.to; }
};

// What one clearing path did to one of its targets, in the order the board plays them.
struct ClearedStar {
    enum Fate {
        Removed,     // the cell is empty now
        IceBroken,   // the star stays, without its ice
        Kept,        // a power star caught by a blast: it stays, to be fired by the chain
        BecamePower  // the tapped star of a large group: it stays as `ClearResult::powerStar`
    };
    GridCell cell;
    int code = BoardGrid::kEmpty;  // before the clear
    Fate fate = Removed;
    // Shows the clear's per-star value (or sends it to the boss).
    bool showsValue = false;
    // Tap only: iced neighbours (above, below, left, right) that lost their ice as this member
    // was handled. They are not targets themselves; a neighbour loses its ice once.
    std::vector<GridCell> iceBrokenAround;
};

struct ClearResult {
    // False when the tap or tool does nothing here (and the caller uses no tool unit).
    bool applied = false;
    // The group in breadth-first order, or the tool's or power star's targets in row order.
    std::vector<ClearedStar> stars;
    // n for a group, m for a tool or blast: the stars the score counts.
    int counted = 0;
    // Added to the running score: 5·counted².
    int points = 0;
    // Shown by every star with showsValue: 5·counted.
    int value = 0;
    // Tap only: the power-star code left at the tapped cell, or BoardGrid::kEmpty.
    int powerStar = BoardGrid::kEmpty;
    // Blasts only: power stars other than the firing one that the blast caught and left in
    // place, in target order. The board fires the first five of them 0.7 s apart; their cells
    // are those before compaction (see followMoves).
    std::vector<GridCell> chain;
};

// Stateless. Every function reads only its arguments; the mutating ones change the grid exactly
// as the board changes its cells and answer what happened, so that StarMatrix can play it on
// its star nodes and a bot can play whole levels on a grid alone. None of them compacts: the
// caller runs compact() when the board closes its gaps.
class BoardRules {
public:
    // --- Groups and the tap ------------------------------------------------------------------

    // The group of the star in `start`, breadth-first: the start first, then neighbours looked
    // at above, below, left, right, joining when they hold the same code and are not iced.
    // Empty for an empty cell. An iced or grey start is not refused here (the tap refuses it).
    static std::vector<GridCell> findGroup(const BoardGrid& grid, GridCell start);

    // 5·n², the points for n cleared stars; 5·n, the value each of them shows.
    static int points(int n) { return 5 * n * n; }
    static int starValue(int n) { return 5 * n; }

    // True for groups of 5 to 7, which leave a missile whose direction is drawn
    // (GameRandom::percent(kRowMissilePercent), or forced to a row by the first-level guide).
    // Callers draw only then, so that the random stream stays the same as the board's.
    static bool groupMakesMissile(int n) { return n >= 5 && n <= 7; }
    // The chance, in whole per cent, that such a missile clears its row rather than its column.
    static constexpr int kRowMissilePercent = 65;
    // The power star a cleared group of n leaves at the tapped cell: BoardGrid::kEmpty below 5,
    // a row or column missile from 5 to 7, a bomb star from 8.
    static int powerStarFor(int n, bool rowMissile);

    // Clears a group found by findGroup (its first cell is the tapped one). Each member in
    // order breaks the ice of its iced neighbours, then is removed, except the tapped star of a
    // group of 5 or more, which takes the code `powerStar`. A group of one or none is not
    // applied: nothing changes and nothing scores.
    static ClearResult clearGroup(BoardGrid& grid, const std::vector<GridCell>& group,
                                  int powerStar);

    // Whether a tap on the cell leaves a missile whose direction must be drawn: a free plain
    // star whose group has 5 to 7 stars. The caller draws only then, before tap().
    static bool tapDrawsMissile(const BoardGrid& grid, GridCell cell);
    // A whole tap, as the board handles it: nothing on an empty, grey or iced cell; a power
    // star fires (firePowerStar); otherwise the group is found and cleared, a group of 5 to 7
    // leaving a row missile when `rowMissile` holds and a column missile otherwise.
    static ClearResult tap(BoardGrid& grid, GridCell cell, bool rowMissile);

    // --- Compaction --------------------------------------------------------------------------

    // Stars fall into the holes below them, then empty columns close up to the left. Answers
    // every move in the order made; applied one after another to the grid as it was, each
    // goes to a cell that is empty at that moment. A star may move more than once; its last
    // move gives its cell.
    static std::vector<StarMove> compact(BoardGrid& grid);
    // Where the star that stood in `cell` is after the moves.
    static GridCell followMoves(GridCell cell, const std::vector<StarMove>& moves);

    // --- Level end and hints -----------------------------------------------------------------

    // No move is left: no free (not iced, not grey) power star, and no free star with a free
    // neighbour of the same code.
    static bool isEnded(const BoardGrid& grid);
    // No free star has a free neighbour of the same code; power stars count as codes.
    static bool readyEnd(const BoardGrid& grid);
    // Stars left on the board, iced and grey ones included.
    static int leftStarNum(const BoardGrid& grid) { return grid.starCount(); }
    // The stars whose pulse tells the player that only power stars are left (shown when
    // readyEnd holds), row by row, iced ones included.
    static std::vector<GridCell> powerStarCells(const BoardGrid& grid);
    // The hint: the group, in breadth-first order from its first cell in reading order, of the
    // first cell in reading order that starts a group of two or more; empty when there is none.
    // Iced and grey stars never start one; two adjacent power stars of one code do.
    static std::vector<GridCell> findHint(const BoardGrid& grid);

    // --- Tools and power stars ---------------------------------------------------------------

    enum class BlastKind { Bomb, Row, Column };

    // Targets, always the occupied cells in row order (row 0 first, left to right).
    // The 3 × 3 square around `centre`, clipped to the grid.
    static std::vector<GridCell> bombTargets(const BoardGrid& grid, GridCell centre);
    // The whole row of `missile`, the missile included.
    static std::vector<GridCell> rowTargets(const BoardGrid& grid, GridCell missile);
    // The whole column of `missile`, the missile included.
    static std::vector<GridCell> columnTargets(const BoardGrid& grid, GridCell missile);
    // Every star with the code of the touched one, iced ones and the touched one included.
    static std::vector<GridCell> sameColorTargets(const BoardGrid& grid, GridCell touched);

    // The blast of a bomb (tool or star) or a missile star fired from `firing`. m counts the
    // targets that are not grey. Power stars other than the firing one stay and make the chain.
    // Bomb: every non-grey target shows 5·m; iced targets lose their ice, others go.
    // Row or column: iced targets lose their ice and show nothing; the others show 5·m
    // (unless grey) and go.
    static ClearResult blast(BoardGrid& grid, const std::vector<GridCell>& targets, GridCell firing,
                             BlastKind kind);
    // A power star fires by its code: 6 its row, 7 its column, 8 its square. Any other cell
    // (including a star recoloured since it was caught) is not applied.
    static ClearResult firePowerStar(BoardGrid& grid, GridCell star);

    // A blast's caught power stars fire one after another, at most this many; the blasts of a
    // chain start no chain of their own (what they catch stays).
    static constexpr size_t kChainLength = 5;
    // The chain without the board's pauses: `caught` is a blast's ClearResult::chain and
    // `moves` the compaction that followed it. The first kChainLength fire in turn, each where
    // the compactions so far have taken it, each followed by its own compaction. Answers every
    // blast in order, applied or not (a star gone or recoloured meanwhile is not).
    static std::vector<ClearResult> fireChain(BoardGrid& grid, std::vector<GridCell> caught,
                                              const std::vector<StarMove>& moves);

    // The bomb tool: the blast of the square around any star; not applied on an empty cell.
    static ClearResult bomb(BoardGrid& grid, GridCell centre);
    // The cross tool: removes the touched star (5 points unless grey), or, on an iced star,
    // only breaks its ice (applied, no points); not applied on an empty cell. The board empties
    // the cell at once and plays the hammer before it scores.
    static ClearResult cross(BoardGrid& grid, GridCell touched);
    // The same-colour tool: sameColorTargets then clearSameColor; not applied on an empty cell
    // or a grey star.
    static ClearResult sameColor(BoardGrid& grid, GridCell touched);
    // The clearing half of the same-colour tool, which the board runs 0.5 s after picking the
    // targets: m = all targets; each shows 5·m; iced ones lose their ice, the others go, power
    // stars too, without firing.
    static ClearResult clearSameColor(BoardGrid& grid, const std::vector<GridCell>& targets);
    // Whether the colour-change tool may open its panel on this cell: a star, not grey, not iced.
    static bool canChangeColor(const BoardGrid& grid, GridCell touched);
    // Recolours the star to plain colour `code`. Answers whether a tool unit is used: false
    // when the star already has that code, the cell cannot be changed or the code is not a
    // plain colour; nothing changes then.
    static bool changeColor(BoardGrid& grid, GridCell touched, int code);
};
