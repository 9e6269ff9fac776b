/*
 * Works out what a tap, tool or power star does to the grid, changes the cells in place and
 * reports each affected star in a ClearResult. A tap either fires a power star or collects a
 * connected group and clears it. Tools and power stars first gather a target list, then pass it to
 * a clearing routine, and each scoring path goes through one helper. Clearing leaves holes, so a
 * later compaction closes them and returns its moves, which carry remembered cells to their new
 * places. Nothing is kept between calls: a cell or target list goes stale once the grid changes.
 */
#include "rules/BoardRules.h"

#include <array>

namespace {

// Neighbour order of every search and of ice breaking: above, below, left, right.
constexpr std::array<GridCell, 4> kNeighbourSteps{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};

// The result may lie outside the grid at an edge, so callers hand it to a grid query before using
// it as an index.
GridCell step(GridCell c, GridCell d) {
    return GridCell{c.i + d.i, c.j + d.j};
}

// A star that can take part in play: neither iced nor grey.
bool isFree(const BoardGrid& grid, GridCell c) {
    return grid.hasStar(c) && !grid.isIce(c) && !grid.isGrey(c);
}

// Reads the code of c without checking the cell, so callers test isFree first. A neighbour counts
// on the same terms as in findGroup, so true here means findGroup returns at least two cells.
bool hasFreePartner(const BoardGrid& grid, GridCell c) {
    int code = grid.code(c);
    for (GridCell d : kNeighbourSteps) {
        GridCell n = step(c, d);
        if (grid.hasStar(n) && !grid.isIce(n) && grid.code(n) == code) return true;
    }
    return false;
}

// Must run before the cell is erased, recoloured or thawed, because it records the code the star
// had until then.
ClearedStar target(const BoardGrid& grid, GridCell c) {
    ClearedStar s;
    s.cell = c;
    s.code = grid.code(c);
    return s;
}

// Sets applied even for a count of 0, which is how breaking ice alone still counts as a use. For 6
// stars, points is 180 and value is 30, so six stars showing 30 add up to the points.
void score(ClearResult* r, int counted) {
    r->applied = true;
    r->counted = counted;
    r->points = BoardRules::points(counted);
    r->value = BoardRules::starValue(counted);
}

}  // namespace

// The board marks a star when it leaves the work queue and may queue a star more than once;
// marking on discovery gives the same first-visit order, because a star is always first
// queued by the first visited neighbour that sees it unmarked.
std::vector<GridCell> BoardRules::findGroup(const BoardGrid& grid, GridCell start) {
    std::vector<GridCell> group;
    if (!grid.hasStar(start)) return group;
    const int code = grid.code(start);
    std::array<bool, BoardGrid::kCells> seen{};
    group.reserve(16);
    group.push_back(start);
    seen[start.index()] = true;
    // The group is its own work queue: cells before head are expanded, the rest are waiting. The
    // loop uses an index because push_back may reallocate and would invalidate iterators.
    for (size_t head = 0; head < group.size(); ++head) {
        for (GridCell d : kNeighbourSteps) {
            GridCell n = step(group[head], d);
            // The star test comes first so that index() is used on seen only for a cell that holds
            // a star.
            if (!grid.hasStar(n) || seen[n.index()]) continue;
            if (grid.code(n) != code || grid.isIce(n)) continue;
            seen[n.index()] = true;
            group.push_back(n);
        }
    }
    return group;
}

int BoardRules::powerStarFor(int n, bool rowMissile) {
    if (n >= 8) return StarCode::BombStar;
    if (groupMakesMissile(n)) return rowMissile ? StarCode::RowMissile : StarCode::ColumnMissile;
    return BoardGrid::kEmpty;
}

ClearResult BoardRules::clearGroup(BoardGrid& grid, const std::vector<GridCell>& group,
                                   int powerStar) {
    ClearResult r;
    const int n = static_cast<int>(group.size());
    if (n <= 1) return r;
    score(&r, n);
    const GridCell tapped = group.front();
    // With a code that is not a power star, a large group loses its tapped star like the others
    // and r.powerStar stays kEmpty.
    const bool leavesPower = n >= 5 && StarCode::isPower(powerStar);
    r.stars.reserve(group.size());
    for (GridCell c : group) {
        ClearedStar s = target(grid, c);
        for (GridCell d : kNeighbourSteps) {
            GridCell nb = step(c, d);
            // The ice goes at once, so a later member touching the same cell finds none and the
            // cell is reported once. The group was fixed beforehand, so a star thawed here does
            // not join this clear even if its code matches.
            if (grid.isIce(nb)) {
                grid.setIce(nb, false);
                s.iceBrokenAround.push_back(nb);
            }
        }
        if (leavesPower && c == tapped) {
            grid.setCode(c, powerStar);
            s.fate = ClearedStar::BecamePower;
            r.powerStar = powerStar;
        } else {
            grid.erase(c);
            s.fate = ClearedStar::Removed;
            s.showsValue = true;
        }
        r.stars.push_back(std::move(s));
    }
    return r;
}

bool BoardRules::tapDrawsMissile(const BoardGrid& grid, GridCell cell) {
    // Power stars are refused because tap() fires them instead of clearing their group, even when
    // five of one code touch.
    if (!grid.hasStar(cell) || grid.isGrey(cell) || grid.isIce(cell) || grid.isPowerStar(cell))
        return false;
    return groupMakesMissile(static_cast<int>(findGroup(grid, cell).size()));
}

ClearResult BoardRules::tap(BoardGrid& grid, GridCell cell, bool rowMissile) {
    if (!grid.hasStar(cell) || grid.isGrey(cell) || grid.isIce(cell)) return ClearResult{};
    if (grid.isPowerStar(cell)) return firePowerStar(grid, cell);
    std::vector<GridCell> group = findGroup(grid, cell);
    const int n = static_cast<int>(group.size());
    // A single star also comes through here; clearGroup then returns an unapplied result. With
    // rowMissile true, a group of 6 leaves a row missile, while a group of 9 leaves a bomb star
    // whatever the flag says.
    return clearGroup(grid, group, powerStarFor(n, groupMakesMissile(n) && rowMissile));
}

std::vector<ClearResult> BoardRules::fireChain(BoardGrid& grid, std::vector<GridCell> caught,
                                               const std::vector<StarMove>& moves) {
    if (caught.size() > kChainLength) caught.resize(kChainLength);
    // The caught cells date from before the compaction the caller has already run, so they are
    // brought up to date before anything fires.
    for (GridCell& c : caught) c = followMoves(c, moves);
    std::vector<ClearResult> blasts;
    blasts.reserve(caught.size());
    for (size_t n = 0; n < caught.size(); ++n) {
        blasts.push_back(firePowerStar(grid, caught[n]));
        const std::vector<StarMove> after = compact(grid);
        // Only stars still waiting need new cells. An earlier blast cannot have erased them, since
        // blast() keeps each power star other than the one firing.
        for (size_t later = n + 1; later < caught.size(); ++later)
            caught[later] = followMoves(caught[later], after);
    }
    return blasts;
}

std::vector<StarMove> BoardRules::compact(BoardGrid& grid) {
    std::vector<StarMove> moves;
    // Changes the grid and records the move together, so the list replays exactly what happened.
    auto moveStar = [&](GridCell from, GridCell to) {
        grid.move(from, to);
        moves.push_back(StarMove{from, to});
    };
    // Falling, bottom row first and right to left; a column with several holes closes them
    // over several visits, so a star may fall more than once.
    for (int i = BoardGrid::kRows - 1; i >= 0; --i) {
        for (int j = BoardGrid::kColumns - 1; j >= 0; --j) {
            if (grid.hasStar(i, j)) continue;
            int gap = 0;
            while (i - gap >= 0 && !grid.hasStar(i - gap, j)) ++gap;
            // Going upwards from the first star above the hole means each destination is already
            // empty. With rows 5 and 4 empty, gap is 2: the star in row 3 goes to row 5, then row
            // 2 to row 4. If nothing is left above, m starts at -1 and the loop is skipped.
            for (int m = i - gap; m >= 0; --m) {
                if (grid.hasStar(m, j)) moveStar(GridCell{m, j}, GridCell{m + gap, j});
            }
        }
    }
    // Closing columns: after falling a column is empty exactly when its bottom cell is.
    const int bottom = BoardGrid::kRows - 1;
    for (int j = 0; j < BoardGrid::kColumns; ++j) {
        if (grid.hasStar(bottom, j)) continue;
        int empty = 0;
        while (j + empty < BoardGrid::kColumns && !grid.hasStar(bottom, j + empty)) ++empty;
        for (int r = 0; r < BoardGrid::kRows; ++r) {
            // Left to right, so each destination has been vacated. With columns 3 and 4 empty,
            // empty is 2 and column 5 moves to 3, then 6 to 4. When all remaining columns are
            // empty, c starts at kColumns and nothing moves.
            for (int c = j + empty; c < BoardGrid::kColumns; ++c) {
                if (grid.hasStar(r, c)) moveStar(GridCell{r, c}, GridCell{r, c - empty});
            }
        }
    }
    return moves;
}

// One pass in list order is enough, because a star's later move starts where its earlier one
// ended: with moves 2 to 3 and 3 to 4 in a column, row 2 ends at row 4. The cell must have held a
// star when the moves began; otherwise a star passing through it is followed instead.
GridCell BoardRules::followMoves(GridCell cell, const std::vector<StarMove>& moves) {
    for (const StarMove& m : moves) {
        if (m.from == cell) cell = m.to;
    }
    return cell;
}

bool BoardRules::isEnded(const BoardGrid& grid) {
    for (int k = 0; k < BoardGrid::kCells; ++k) {
        GridCell c = GridCell::fromIndex(k);
        if (!isFree(grid, c)) continue;
        // A free power star is a move by itself, needing no partner. This is the difference from
        // readyEnd, which therefore holds whenever isEnded does.
        if (grid.isPowerStar(c) || hasFreePartner(grid, c)) return false;
    }
    return true;
}

bool BoardRules::readyEnd(const BoardGrid& grid) {
    for (int k = 0; k < BoardGrid::kCells; ++k) {
        GridCell c = GridCell::fromIndex(k);
        if (isFree(grid, c) && hasFreePartner(grid, c)) return false;
    }
    return true;
}

std::vector<GridCell> BoardRules::powerStarCells(const BoardGrid& grid) {
    std::vector<GridCell> cells;
    for (int k = 0; k < BoardGrid::kCells; ++k) {
        if (grid.isPowerStar(GridCell::fromIndex(k))) cells.push_back(GridCell::fromIndex(k));
    }
    return cells;
}

// The board's hint search tries every cell in reading order and gives up on a cell whose
// search finds one star, or finds an iced star (which only the start can be).
std::vector<GridCell> BoardRules::findHint(const BoardGrid& grid) {
    for (int k = 0; k < BoardGrid::kCells; ++k) {
        GridCell c = GridCell::fromIndex(k);
        // The partner test rules out single stars cheaply, so the full search runs once, for the
        // cell that gives the hint.
        if (!isFree(grid, c) || !hasFreePartner(grid, c)) continue;
        return findGroup(grid, c);
    }
    return {};
}

std::vector<GridCell> BoardRules::bombTargets(const BoardGrid& grid, GridCell centre) {
    std::vector<GridCell> cells;
    // The square is not clipped by its bounds: hasStar drops cells off the grid as well as empty
    // ones. At corner 0,0 at most four cells remain.
    for (int i = centre.i - 1; i <= centre.i + 1; ++i) {
        for (int j = centre.j - 1; j <= centre.j + 1; ++j) {
            if (grid.hasStar(i, j)) cells.push_back(GridCell{i, j});
        }
    }
    return cells;
}

std::vector<GridCell> BoardRules::rowTargets(const BoardGrid& grid, GridCell missile) {
    std::vector<GridCell> cells;
    if (!BoardGrid::inside(missile)) return cells;
    for (int j = 0; j < BoardGrid::kColumns; ++j) {
        if (grid.hasStar(missile.i, j)) cells.push_back(GridCell{missile.i, j});
    }
    return cells;
}

std::vector<GridCell> BoardRules::columnTargets(const BoardGrid& grid, GridCell missile) {
    std::vector<GridCell> cells;
    if (!BoardGrid::inside(missile)) return cells;
    for (int i = 0; i < BoardGrid::kRows; ++i) {
        if (grid.hasStar(i, missile.j)) cells.push_back(GridCell{i, missile.j});
    }
    return cells;
}

std::vector<GridCell> BoardRules::sameColorTargets(const BoardGrid& grid, GridCell touched) {
    std::vector<GridCell> cells;
    // Without this check, the code of an empty cell would be searched for and other empty cells
    // could be collected.
    if (!grid.hasStar(touched)) return cells;
    const int code = grid.code(touched);
    for (int k = 0; k < BoardGrid::kCells; ++k) {
        if (grid.code(GridCell::fromIndex(k)) == code) cells.push_back(GridCell::fromIndex(k));
    }
    return cells;
}

ClearResult BoardRules::blast(BoardGrid& grid, const std::vector<GridCell>& targets,
                              GridCell firing, BlastKind kind) {
    ClearResult r;
    int m = 0;
    // Counted in a separate pass, because the second loop erases stars and the score needs the
    // whole total. A bomb over 9 stars, 2 of them grey, gives m = 7, points 245 and value 35.
    for (GridCell c : targets) m += grid.hasStar(c) && !grid.isGrey(c);
    score(&r, m);
    r.stars.reserve(targets.size());
    for (GridCell c : targets) {
        if (!grid.hasStar(c)) continue;
        ClearedStar s = target(grid, c);
        const bool grey = grid.isGrey(c);
        const bool iced = grid.isIce(c);
        // The firing star is excluded so that it is used up by its own blast rather than kept and
        // chained.
        const bool staysAsPower = c != firing && grid.isPowerStar(c);
        if (staysAsPower) r.chain.push_back(c);
        if (kind == BlastKind::Bomb) {
            s.showsValue = !grey;
            // Tested before ice, so a power star caught by a bomb is Kept with its ice untouched.
            // In a row or column blast ice is tested first, so the same star loses its ice; it
            // joins the chain either way.
            if (staysAsPower) {
                s.fate = ClearedStar::Kept;
            } else if (iced) {
                s.fate = ClearedStar::IceBroken;
            } else {
                s.fate = ClearedStar::Removed;
            }
        } else if (iced) {
            s.fate = ClearedStar::IceBroken;
        } else {
            s.showsValue = !grey;
            s.fate = staysAsPower ? ClearedStar::Kept : ClearedStar::Removed;
        }
        if (s.fate == ClearedStar::IceBroken) grid.setIce(c, false);
        if (s.fate == ClearedStar::Removed) grid.erase(c);
        r.stars.push_back(std::move(s));
    }
    return r;
}

// Goes by the code in the cell now and does not look at ice; tap() turns iced cells away before
// calling.
ClearResult BoardRules::firePowerStar(BoardGrid& grid, GridCell star) {
    switch (grid.code(star)) {
        case StarCode::RowMissile:
            return blast(grid, rowTargets(grid, star), star, BlastKind::Row);
        case StarCode::ColumnMissile:
            return blast(grid, columnTargets(grid, star), star, BlastKind::Column);
        case StarCode::BombStar:
            return blast(grid, bombTargets(grid, star), star, BlastKind::Bomb);
        default:
            return ClearResult{};
    }
}

ClearResult BoardRules::bomb(BoardGrid& grid, GridCell centre) {
    if (!grid.hasStar(centre)) return ClearResult{};
    // The centre is passed as the firing star, so a power star there is removed without firing,
    // while others in the square are kept and listed in chain.
    return blast(grid, bombTargets(grid, centre), centre, BlastKind::Bomb);
}

ClearResult BoardRules::cross(BoardGrid& grid, GridCell touched) {
    ClearResult r;
    if (!grid.hasStar(touched)) return r;
    ClearedStar s = target(grid, touched);
    if (grid.isIce(touched)) {
        score(&r, 0);
        grid.setIce(touched, false);
        s.fate = ClearedStar::IceBroken;
    } else {
        const bool grey = grid.isGrey(touched);
        score(&r, grey ? 0 : 1);
        s.showsValue = !grey;
        s.fate = ClearedStar::Removed;
        // A power star is erased here like any other star and does not fire.
        grid.erase(touched);
    }
    r.stars.push_back(std::move(s));
    return r;
}

ClearResult BoardRules::sameColor(BoardGrid& grid, GridCell touched) {
    if (!grid.hasStar(touched) || grid.isGrey(touched)) return ClearResult{};
    return clearSameColor(grid, sameColorTargets(grid, touched));
}

ClearResult BoardRules::clearSameColor(BoardGrid& grid, const std::vector<GridCell>& targets) {
    ClearResult r;
    int m = 0;
    // Recounted from the grid because stars may have gone since the targets were picked; if none
    // is left, the result is unapplied. Codes are not compared again, so a star recoloured
    // meanwhile is still cleared.
    for (GridCell c : targets) m += grid.hasStar(c);
    if (m == 0) return r;
    score(&r, m);
    r.stars.reserve(targets.size());
    for (GridCell c : targets) {
        if (!grid.hasStar(c)) continue;
        ClearedStar s = target(grid, c);
        s.showsValue = true;
        if (grid.isIce(c)) {
            grid.setIce(c, false);
            s.fate = ClearedStar::IceBroken;
        } else {
            grid.erase(c);
            s.fate = ClearedStar::Removed;
        }
        r.stars.push_back(std::move(s));
    }
    return r;
}

bool BoardRules::canChangeColor(const BoardGrid& grid, GridCell touched) {
    return isFree(grid, touched);
}

bool BoardRules::changeColor(BoardGrid& grid, GridCell touched, int code) {
    // A free power star passes this test, so recolouring turns it into a plain star.
    if (!canChangeColor(grid, touched) || !StarCode::isPlain(code)) return false;
    if (grid.code(touched) == code) return false;
    grid.setCode(touched, code);
    return true;
}
