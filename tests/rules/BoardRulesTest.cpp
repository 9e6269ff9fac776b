/*
 * Exercises the rules of play on boards written as text: groups, taps, falling, level end, hints,
 * tools and chains. A move has two steps. First tap or a tool changes the grid and returns a
 * ClearResult with the stars hit, the points and the caught power stars, leaving holes; then
 * compact closes the holes and returns the moves. Cells in a ClearResult are positions from before
 * compaction, so they go through followMoves before use on the compacted grid. Lists of cells are
 * compared with their order, which is part of the rules.
 */
#include "rules/BoardRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "support/BoardText.h"

namespace {

using Cells = std::vector<GridCell>;
const std::string kEmptyRow = "..........";

// Keeps the order of r.stars, so a comparison checks the order of clearing as well as the set of
// cells.
Cells cellsOf(const ClearResult& r) {
    Cells cells;
    for (const ClearedStar& s : r.stars) cells.push_back(s.cell);
    return cells;
}

// Joins the lists of the single stars in clearing order. Duplicates are not dropped, so ice
// reported by two stars would show up twice and fail the comparison.
Cells iceBrokenAroundOf(const ClearResult& r) {
    Cells cells;
    for (const ClearedStar& s : r.stars) {
        cells.insert(cells.end(), s.iceBrokenAround.begin(), s.iceBrokenAround.end());
    }
    return cells;
}

// A fate tells what became of a star that was hit: removed, freed of its ice, kept for the chain,
// or turned into a power star.
int countFate(const ClearResult& r, ClearedStar::Fate fate) {
    return static_cast<int>(std::count_if(r.stars.begin(), r.stars.end(),
                                          [fate](const ClearedStar& s) { return s.fate == fate; }));
}

// This is separate from r.counted, because a star can count for the score and still show no value,
// as an iced star in a missile's row does.
int countShowingValue(const ClearResult& r) {
    return static_cast<int>(std::count_if(r.stars.begin(), r.stars.end(),
                                          [](const ClearedStar& s) { return s.showsValue; }));
}

// A draw for the missile direction that records how often the rules asked for it.
// The missile draw as the board makes it: only when the rules say the tap needs one.
struct Draw {
    bool row = true;
    int calls = 0;
    ClearResult tap(BoardGrid& grid, GridCell cell) {
        bool drawn = false;
        // The question has to come before the tap, since the tap clears the group that the answer
        // depends on. Without a draw the flag passed on is false and calls stays as it was.
        if (BoardRules::tapDrawsMissile(grid, cell)) {
            ++calls;
            drawn = row;
        }
        return BoardRules::tap(grid, cell, drawn);
    }
};

// --- Groups ----------------------------------------------------------------------------------

TEST(BoardRulesGroup, FollowsBreadthFirstOrderAboveBelowLeftRight) {
    // A plus sign with arms of two: the first ring comes in neighbour order, then the second.
    BoardGrid plus = board({
        kEmptyRow,
        kEmptyRow,
        kEmptyRow,     //
        ".....P....",  // 3
        ".....P....",  // 4
        "...PPPPP..",  // 5
        ".....P....",  // 6
        ".....P....",  // 7
        kEmptyRow,
        kEmptyRow,
    });
    // The start comes first, then the ring at distance one as above, below, left, right, then the
    // ends of the arms in the order in which their inner neighbours left the queue.
    EXPECT_EQ(BoardRules::findGroup(plus, GridCell{5, 5}),
              (Cells{{5, 5}, {4, 5}, {6, 5}, {5, 4}, {5, 6}, {3, 5}, {7, 5}, {5, 3}, {5, 7}}));

    // The reds form a closed ring around the green at (8,1), so the search runs round it both ways
    // and the two ways meet at the far side. The meeting cell must be listed once: from (7,0) it
    // is (9,2), from (9,1) it is (7,1).
    BoardGrid hook = board({
        kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
        "GGGG......",  // 6
        "RRRG......",  // 7
        "RGRG......",  // 8
        "RRRB......",  // 9
    });
    EXPECT_EQ(BoardRules::findGroup(hook, GridCell{7, 0}),
              (Cells{{7, 0}, {8, 0}, {7, 1}, {9, 0}, {7, 2}, {9, 1}, {8, 2}, {9, 2}}));
    EXPECT_EQ(BoardRules::findGroup(hook, GridCell{9, 1}),
              (Cells{{9, 1}, {9, 0}, {9, 2}, {8, 0}, {8, 2}, {7, 0}, {7, 2}, {7, 1}}));
}

TEST(BoardRulesGroup, IcedGreyAndOtherCodesStayOut) {
    BoardGrid grid = board({
        kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
        "r.##......",  // 7
        "RH##......",  // 8
        "RRHV......",  // 9
    });
    // The iced red at (7,0) touches (8,0) but does not join the group.
    EXPECT_EQ(BoardRules::findGroup(grid, GridCell{9, 0}), (Cells{{9, 0}, {8, 0}, {9, 1}}));
    // The row missile beside this column missile has another code, so the group is the start
    // alone.
    EXPECT_EQ(BoardRules::findGroup(grid, GridCell{9, 3}), (Cells{{9, 3}}));
    EXPECT_EQ(BoardRules::findGroup(grid, GridCell{0, 0}), Cells{});
}

// The board's own search, step by step: a star is marked when it leaves the queue, and may be
// queued more than once. findGroup must give exactly its order on any board.
Cells boardSearch(const BoardGrid& grid, GridCell start) {
    Cells selected;
    std::vector<bool> marked(BoardGrid::kCells, false);
    std::deque<GridCell> work{start};
    const GridCell steps[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    while (!work.empty()) {
        GridCell cur = work.front();
        for (GridCell d : steps) {
            GridCell n{cur.i + d.i, cur.j + d.j};
            // hasStar comes first because n may lie outside the grid, where its index must not be
            // used on marked. The ice test covers neighbours but not the start, so an iced start
            // is listed and still reaches free stars of its colour.
            if (grid.hasStar(n) && !marked[n.index()] && grid.code(n) == grid.code(cur) &&
                !grid.isIce(n)) {
                // The cell is not marked yet, so it can be queued twice. In a 2 by 2 block
                // searched from the top left, the cell below and the cell to the right both queue
                // the far corner.
                work.push_back(n);
            }
        }
        // A second copy of a cell finds the mark and is skipped, so selected holds no duplicates.
        if (!marked[cur.index()]) {
            marked[cur.index()] = true;
            selected.push_back(cur);
        }
        work.pop_front();
    }
    return selected;
}

TEST(BoardRulesGroup, MatchesTheStepByStepSearchOnRandomBoards) {
    for (long seed = 1; seed <= 60; ++seed) {
        // The second argument runs from 2 to 5 as the seeds go by.
        BoardGrid grid = randomBoard(seed, 2 + seed % 4, 10, 10);
        for (int k = 0; k < BoardGrid::kCells; ++k) {
            GridCell start = GridCell::fromIndex(k);
            // Started on an empty cell, boardSearch would return that cell while findGroup returns
            // nothing, so empty starts are left out of the comparison.
            if (!grid.hasStar(start)) continue;
            ASSERT_EQ(BoardRules::findGroup(grid, start), boardSearch(grid, start))
                << "from (" << start.i << ", " << start.j << ") on" << boardText(grid);
        }
    }
}

// --- Clearing, scoring and power stars -------------------------------------------------------

TEST(BoardRulesTap, ScoresFiveNSquaredAndLeavesThePowerStarOfTheGroupSize) {
    struct Case {
        int n;
        bool rowDraw;
        int power;
        int draws;
    };
    const Case cases[] = {
        {2, true, BoardGrid::kEmpty, 0},        {4, true, BoardGrid::kEmpty, 0},
        {5, true, StarCode::RowMissile, 1},     {5, false, StarCode::ColumnMissile, 1},
        {7, false, StarCode::ColumnMissile, 1}, {8, true, StarCode::BombStar, 0},
        {10, false, StarCode::BombStar, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("group of " + std::to_string(c.n));
        std::vector<std::string> rows(10, kEmptyRow);
        // The group fills the row from the left and blues fill the rest, with none for n = 10.
        // Being another colour, the blues must not enter the score.
        rows[9] = std::string(c.n, 'R') + std::string(10 - c.n, 'B');
        BoardGrid grid = board(rows);
        // A fresh Draw for each case makes calls count a single tap: 1 for groups of 5 and 7, and
        // 0 for the smaller groups and for 8 and 10.
        Draw draw{c.rowDraw};
        ClearResult r = draw.tap(grid, GridCell{9, 0});
        ASSERT_TRUE(r.applied);
        EXPECT_EQ(r.counted, c.n);
        // A group of 5 gives 5 * 25 = 125 points and a value of 25 for each star. The star that
        // turns into a power star is included in the count.
        EXPECT_EQ(r.points, 5 * c.n * c.n);
        EXPECT_EQ(r.value, 5 * c.n);
        EXPECT_EQ(draw.calls, c.draws);
        EXPECT_EQ(r.powerStar, c.power);
        // A new power star stays in the tapped cell and shows no value. For n = 8, seven reds are
        // removed and 10 - 8 + 1 = 3 stars are left.
        const int left = c.power == BoardGrid::kEmpty ? 0 : 1;
        EXPECT_EQ(countFate(r, ClearedStar::Removed), c.n - left);
        EXPECT_EQ(countShowingValue(r), c.n - left);
        EXPECT_EQ(grid.code(9, 0), c.power);
        EXPECT_EQ(grid.starCount(), 10 - c.n + left);
    }
}

TEST(BoardRulesTap, PowerStarIsMadeAtTheTappedCellAtTheEdgeOfTheGroup) {
    BoardGrid grid = board({
        kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
        "R.........",  // 7
        "R.........",  // 8
        "RRRG......",  // 9
    });
    Draw draw{true};
    ClearResult r = draw.tap(grid, GridCell{9, 2});
    // The search starts at the tapped end of the L, so the tapped star is first in the list, and
    // it is the one that becomes the power star.
    EXPECT_EQ(cellsOf(r), (Cells{{9, 2}, {9, 1}, {9, 0}, {8, 0}, {7, 0}}));
    EXPECT_EQ(r.stars.front().fate, ClearedStar::BecamePower);
    EXPECT_FALSE(r.stars.front().showsValue);
    EXPECT_EQ(r.points, 125);
    EXPECT_EQ(r.value, 25);
    EXPECT_TRUE(boardIs(grid, {kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                               kEmptyRow, kEmptyRow, kEmptyRow, "..HG......"}));
    // Columns 0 and 1 are empty now, so the missile and the green slide two columns to the left.
    // Code that remembers the tapped cell has to follow the moves.
    BoardRules::compact(grid);
    EXPECT_EQ(grid.code(9, 0), StarCode::RowMissile);
}

TEST(BoardRulesTap, BombStarIsMadeAtATappedCellInsideTheGroup) {
    BoardGrid grid = board({
        kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
        "GGGG......",  // 6
        "RRRG......",  // 7
        "RGRG......",  // 8
        "RRRB......",  // 9
    });
    Draw draw;
    // The eight reds around the green at (8,1) make a bomb star without a missile draw, for 5 * 64
    // = 320 points. The enclosed green must remain.
    ClearResult r = draw.tap(grid, GridCell{8, 2});
    EXPECT_EQ(r.powerStar, StarCode::BombStar);
    EXPECT_EQ(r.points, 320);
    EXPECT_EQ(draw.calls, 0);
    EXPECT_TRUE(boardIs(grid, {kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                               "GGGG......", "...G......", ".GXG......", "...B......"}));
}

TEST(BoardRulesTap, ASingleStarAndUnplayableCellsDoNothing) {
    const BoardGrid start = board({
        kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
        "##........",  // 7
        "rr........",  // 8
        "GR........",  // 9
    });
    // In turn these are a green with no equal neighbour, an iced star, a grey star, an empty cell
    // and a cell below the grid. The iced and the grey star each have an equal twin beside them,
    // so it is their kind that stops the tap and not a lack of neighbours.
    for (GridCell c : Cells{{9, 0}, {8, 0}, {7, 0}, {0, 0}, {10, 0}}) {
        BoardGrid grid = start;
        Draw draw;
        ClearResult r = draw.tap(grid, c);
        EXPECT_FALSE(r.applied);
        EXPECT_EQ(r.points, 0);
        EXPECT_TRUE(r.stars.empty());
        EXPECT_EQ(grid, start);
    }
}

TEST(BoardRulesTap, IceNextToTwoMembersBreaksOnce) {
    BoardGrid grid = board({
        kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
        "RR........",  // 8
        "gR........",  // 9
    });
    // The iced green at (9,0) lies below (8,0) and to the left of (9,1). The first of the two in
    // group order breaks the ice, so the later one finds a free star there.
    ClearResult r = BoardRules::tap(grid, GridCell{8, 0}, false);
    EXPECT_EQ(cellsOf(r), (Cells{{8, 0}, {8, 1}, {9, 1}}));
    ASSERT_EQ(r.stars.size(), 3u);
    EXPECT_EQ(r.stars[0].iceBrokenAround, (Cells{{9, 0}}));
    EXPECT_TRUE(r.stars[2].iceBrokenAround.empty()) << "the ice is already gone";
    // Three stars give 5 * 9 = 45. Ice broken beside a group adds neither to the count nor to the
    // points.
    EXPECT_EQ(r.points, 45);
    BoardRules::compact(grid);
    EXPECT_TRUE(boardIs(grid, {kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                               kEmptyRow, kEmptyRow, kEmptyRow, "G........."}));
}

TEST(BoardRulesTap, IcedStarOfTheGroupColourStaysOutButLosesItsIce) {
    BoardGrid grid = board({kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                            kEmptyRow, kEmptyRow, kEmptyRow, "RRr......."});
    // The group is settled before the ice breaks, so the freed red is not pulled into the same tap
    // and the score stays at 5 * 4 = 20.
    ClearResult r = BoardRules::tap(grid, GridCell{9, 0}, false);
    EXPECT_EQ(r.counted, 2);
    EXPECT_EQ(r.points, 20);
    EXPECT_EQ(iceBrokenAroundOf(r), (Cells{{9, 2}}));
    BoardRules::compact(grid);
    EXPECT_TRUE(boardIs(grid, {kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                               kEmptyRow, kEmptyRow, kEmptyRow, "R........."}));
    // The freed red is now the one star on the board, so there is no pair left to tap.
    EXPECT_TRUE(BoardRules::isEnded(grid));
}

TEST(BoardRulesTap, IceBreaksMemberByMemberAboveBelowLeftRight) {
    BoardGrid grid = board({
        kEmptyRow,
        kEmptyRow,
        kEmptyRow,
        kEmptyRow,
        ".....gp...",  // 4
        "....yRRr..",  // 5
        ".....bg...",  // 6
        kEmptyRow,
        kEmptyRow,
        kEmptyRow,
    });
    ClearResult r = BoardRules::tap(grid, GridCell{5, 5}, false);
    ASSERT_EQ(r.stars.size(), 2u);
    // Each member reports its own sides in the order above, below, left, right. The fourth side
    // holds the other red, which is not iced, so each list has three cells.
    EXPECT_EQ(r.stars[0].iceBrokenAround, (Cells{{4, 5}, {6, 5}, {5, 4}}));
    EXPECT_EQ(r.stars[1].iceBrokenAround, (Cells{{4, 6}, {6, 6}, {5, 7}}));
    EXPECT_TRUE(boardIs(grid, {kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, ".....GP...",
                               "....Y..R..", ".....BG...", kEmptyRow, kEmptyRow, kEmptyRow}));
}

// --- Compaction --------------------------------------------------------------------------

TEST(BoardRulesCompact, HolesInOneColumnCloseOverSeveralPasses) {
    BoardGrid grid = board({kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                            "P.........",  // 5
                            kEmptyRow,
                            "G.........",               // 7
                            kEmptyRow, "B........."});  // 9
    // Moves are single steps and not whole falls. The green drops from row 7 to 8, the purple from
    // 5 to 6 and then, in a further pass, from 6 to 7.
    std::vector<StarMove> moves = BoardRules::compact(grid);
    EXPECT_EQ(moves, (std::vector<StarMove>{{{7, 0}, {8, 0}}, {{5, 0}, {6, 0}}, {{6, 0}, {7, 0}}}));
    // followMoves applies the list in order, so (5,0) becomes (6,0) and then (7,0). A cell that no
    // move starts from comes back unchanged.
    EXPECT_EQ(BoardRules::followMoves(GridCell{5, 0}, moves), (GridCell{7, 0}));
    EXPECT_EQ(BoardRules::followMoves(GridCell{9, 0}, moves), (GridCell{9, 0}));
    EXPECT_TRUE(boardIs(grid, {kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                               kEmptyRow, "P.........", "G.........", "B........."}));
}

TEST(BoardRulesCompact, EmptyColumnsCloseUpToTheLeft) {
    const std::vector<std::string> full = {
        "GRYPBGRYPB", "RYPBGRYPBG", "YPBGRYPBGR", "PBGRYPBGRY", "BGRYPBGRYP",
        "GRYPBGRYPB", "RYPBGRYPBG", "YPBGRYPBGR", "PBGRYPBGRY", "BGRYPBGRYP",
    };
    auto without = [&full](std::initializer_list<int> columns) {
        std::vector<std::string> rows = full;
        for (std::string& row : rows) {
            for (int j : columns) row[j] = '.';
        }
        return rows;
    };
    // Builds the expected board by cutting out a block of columns and padding the right side with
    // dots. With from = 3 and by = 1, the old column 4 becomes column 3.
    auto shifted = [&full](int from, int by) {
        std::vector<std::string> rows = full;
        for (std::string& row : rows) {
            row = row.substr(0, from) + row.substr(from + by) + std::string(by, '.');
        }
        return rows;
    };

    BoardGrid one = board(without({3}));
    std::vector<StarMove> moves = BoardRules::compact(one);
    EXPECT_TRUE(boardIs(one, shifted(3, 1)));
    // Columns 4 to 9 hold ten stars each, and each star moves one column to the left: 6 * 10 = 60
    // moves.
    EXPECT_EQ(moves.size(), 60u);
    EXPECT_EQ(BoardRules::followMoves(GridCell{0, 9}, moves), (GridCell{0, 8}));

    BoardGrid two = board(without({3, 4}));
    BoardRules::compact(two);
    EXPECT_TRUE(boardIs(two, shifted(3, 2)));

    BoardGrid apart = board(without({1, 4, 5}));
    BoardRules::compact(apart);
    // Columns 4 and 5 are cut out first and column 1 afterwards, as the first cut does not change
    // the index of column 1.
    std::vector<std::string> expected = shifted(4, 2);
    for (std::string& row : expected) row = row.substr(0, 1) + row.substr(2) + ".";
    EXPECT_TRUE(boardIs(apart, expected));

    BoardGrid rightEmpty = board(without({7, 8, 9}));
    const BoardGrid before = rightEmpty;
    // To the right of these empty columns there is nothing to bring in, so no move may be
    // reported.
    EXPECT_TRUE(BoardRules::compact(rightEmpty).empty());
    EXPECT_EQ(rightEmpty, before);
}

TEST(BoardRulesCompact, IcedAndGreyStarsFallAndKeepWhatTheyAre) {
    BoardGrid grid = board({kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                            ".r#.......", "..R.......", ".R........", "....B....."});
    // Column 1 has r above R and column 2 has # above R; both drop to the bottom two rows in the
    // same order. The empty columns 0 and 3 then close, which takes the blue from column 4 to
    // column 2.
    BoardRules::compact(grid);
    EXPECT_TRUE(boardIs(grid, {kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                               kEmptyRow, kEmptyRow, "r#........", "RRB......."}));
}

// What StarMatrix relies on: playing the moves one by one on its own cells, each star goes to an
// empty cell, and the result is the compacted grid with every star fallen and every column
// closed.
TEST(BoardRulesCompact, MovesReplayIntoAGapFreeBoardOnRandomBoards) {
    for (long seed = 1; seed <= 300; ++seed) {
        BoardGrid grid = randomBoard(seed, 5, static_cast<int>(seed % 90), 15);
        // Each seventh seed loses a whole column, so that closing columns is exercised along with
        // falling. Seed 14, for example, clears column 4.
        if (seed % 7 == 0) {
            for (int i = 0; i < 10; ++i) grid.erase(GridCell{i, static_cast<int>(seed % 10)});
        }
        const BoardGrid before = grid;
        std::vector<StarMove> moves = BoardRules::compact(grid);
        SCOPED_TRACE(boardText(before));

        BoardGrid replay = before;
        for (const StarMove& m : moves) {
            ASSERT_TRUE(replay.hasStar(m.from));
            // A move onto a star would overwrite it during a step by step replay, so the target
            // has to be empty at that very moment and not just at the end.
            ASSERT_FALSE(replay.hasStar(m.to));
            replay.move(m.from, m.to);
        }
        EXPECT_EQ(replay, grid);
        EXPECT_EQ(grid.starCount(), before.starCount());

        bool emptyColumnSeen = false;
        for (int j = 0; j < 10; ++j) {
            bool holeSeen = false;
            std::vector<std::pair<int, bool>> column;
            for (int i = 0; i < 10; ++i) {
                if (grid.hasStar(i, j)) {
                    ASSERT_FALSE(holeSeen) << "a hole under a star in column " << j;
                    column.push_back({grid.code(i, j), grid.isIce(i, j)});
                } else if (!column.empty()) {
                    // Empty cells above the topmost star are normal. The flag is set once a star
                    // has been passed, so it marks a gap below a star, and a further star after
                    // that gap fails the test.
                    holeSeen = true;
                }
            }
            if (column.empty()) emptyColumnSeen = true;
            // After the first empty column, a star farther to the right would mean that the
            // columns did not close up to the left.
            ASSERT_FALSE(emptyColumnSeen && !column.empty()) << "column " << j << " not closed";
        }
        // Stars keep their order within a column, and columns keep theirs.
        std::vector<std::vector<std::pair<int, bool>>> beforeColumns, afterColumns;
        for (int j = 0; j < 10; ++j) {
            std::vector<std::pair<int, bool>> b, a;
            for (int i = 0; i < 10; ++i) {
                if (before.hasStar(i, j)) b.push_back({before.code(i, j), before.isIce(i, j)});
                if (grid.hasStar(i, j)) a.push_back({grid.code(i, j), grid.isIce(i, j)});
            }
            // Empty columns are left out of both lists, since closing up may drop just these. The
            // filled ones must match star for star, by code and by ice.
            if (!b.empty()) beforeColumns.push_back(b);
            if (!a.empty()) afterColumns.push_back(a);
        }
        EXPECT_EQ(afterColumns, beforeColumns);
    }
}

// --- Level end and hints -----------------------------------------------------------------

TEST(BoardRulesEnd, EndAndReadyEndWithPowerStarsIceAndGrey) {
    struct Case {
        const char* what;
        std::vector<std::string> bottom;  // the last rows; the rest is empty
        bool ended;
        bool readyEnd;
    };
    const Case cases[] = {
        {"empty board", {}, true, true},
        {"singles only", {"GRGRGRGRGR"}, true, true},
        {"one pair", {"GRGRRBGRGR"}, false, false},
        {"a vertical pair", {"G.........", "G........."}, false, false},
        {"a pair next to a power star", {"RRH......."}, false, false},
        {"one power star and no pair", {"GRH......."}, false, true},
        {"two adjacent row missiles", {"HH........"}, false, false},
        {"a row and a column missile side by side", {"HV........"}, false, true},
        {"an iced twin next to a free star", {"Rr........"}, true, true},
        {"two iced twins", {"rr........"}, true, true},
        {"an iced power star", {"Gh........"}, true, true},
        {"grey pairs", {"##........", "##........"}, true, true},
    };
    for (const Case& c : cases) {
        // The padding goes on top, so the given rows sit at the bottom of the board; the empty
        // list gives ten empty rows.
        std::vector<std::string> rows(10 - c.bottom.size(), kEmptyRow);
        rows.insert(rows.end(), c.bottom.begin(), c.bottom.end());
        BoardGrid grid = board(rows);
        // isEnded needs a board with no free pair and no free power star. readyEnd tolerates
        // single power stars, so GRH is ready but not ended. Two row missiles share a code and
        // form a pair, so HH is not ready, while HV is. Iced and grey stars do not hold up either
        // answer.
        EXPECT_EQ(BoardRules::isEnded(grid), c.ended) << c.what;
        EXPECT_EQ(BoardRules::readyEnd(grid), c.readyEnd) << c.what;
    }
}

TEST(BoardRulesEnd, ClearingTheLastPairLeavesThePowerStarToPulse) {
    BoardGrid grid = board({kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                            kEmptyRow, kEmptyRow, "G.........", "GRHb......"});
    // Clearing the two greens empties column 0, so H moves from (9,2) to (9,1) when the board is
    // compacted. It keeps the level from being ended, but not from being ready.
    BoardRules::tap(grid, GridCell{9, 0}, false);
    BoardRules::compact(grid);
    EXPECT_FALSE(BoardRules::isEnded(grid));
    EXPECT_TRUE(BoardRules::readyEnd(grid));
    EXPECT_EQ(BoardRules::powerStarCells(grid), (Cells{{9, 1}}));
    EXPECT_EQ(BoardRules::leftStarNum(grid), 3) << "the iced star counts as left";
}

TEST(BoardRulesHint, ShowsTheGroupOfTheFirstCellInReadingOrder) {
    // Rows 0 to 2 hold no clearable group: singles, iced twins, a grey pair, and a free star
    // whose only twin is iced. The first cell of a group in reading order is (3, 6), above a
    // grey star; its group is listed in search order from that cell.
    BoardGrid grid = board({
        "GRGRGRGRGR",  // 0
        "r.RbB##..g",  // 1
        "rY.G.##.G.",  // 2
        "YGPY.YRRBR",  // 3
        "GBBBGGR.YG",  // 4
        "GRRRRRRRBB",  // 5
        kEmptyRow,
        kEmptyRow,
        kEmptyRow,
        kEmptyRow,
    });
    // The three blues from (4,1) are a group too, but they begin later in reading order and are
    // not shown.
    EXPECT_EQ(
        BoardRules::findHint(grid),
        (Cells{{3, 6}, {4, 6}, {3, 7}, {5, 6}, {5, 5}, {5, 7}, {5, 4}, {5, 3}, {5, 2}, {5, 1}}));

    BoardGrid powerPair = board({kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                                 kEmptyRow, kEmptyRow, "Hr........", "HRG......."});
    // Two power stars of the same code are hinted like a pair of one colour.
    EXPECT_EQ(BoardRules::findHint(powerPair), (Cells{{8, 0}, {9, 0}}));

    BoardGrid none = board({kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                            kEmptyRow, "##........", "Rr........", "GRH......."});
    // The lone H gives no hint, although a tap would fire it.
    EXPECT_TRUE(BoardRules::findHint(none).empty());
}

// --- Tools and power stars ---------------------------------------------------------------

const std::vector<std::string> kFull = {
    "GRYPBGRYPB", "RYPBGRYPBG", "YPBGRYPBGR", "PBGRYPBGRY", "BGRYPBGRYP",
    "GRYPBGRYPB", "RYPBGRYPBG", "YPBGRYPBGR", "PBGRYPBGRY", "BGRYPBGRYP",
};

TEST(BoardRulesTools, BombClearsItsSquareClippedToTheGrid) {
    BoardGrid corner = board(kFull);
    ClearResult r = BoardRules::bomb(corner, GridCell{0, 0});
    // The 3 by 3 square around (0,0) has four cells inside the grid, listed row by row, so the
    // score is 5 * 16 = 80.
    EXPECT_EQ(cellsOf(r), (Cells{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ(r.points, 80);

    BoardGrid middle = board(kFull);
    r = BoardRules::bomb(middle, GridCell{5, 5});
    EXPECT_EQ(cellsOf(r),
              (Cells{{4, 4}, {4, 5}, {4, 6}, {5, 4}, {5, 5}, {5, 6}, {6, 4}, {6, 5}, {6, 6}}));
    // The tools score by the same formula as a group: nine stars give 5 * 81 = 405, or 45 for each
    // star.
    EXPECT_EQ(r.points, 405);
    EXPECT_EQ(r.value, 45);
    EXPECT_EQ(countShowingValue(r), 9);
    EXPECT_EQ(countFate(r, ClearedStar::Removed), 9);
    EXPECT_EQ(middle.starCount(), 91);

    BoardGrid empty;
    // With no star in the square there is nothing to hit, and the result is not applied.
    EXPECT_FALSE(BoardRules::bomb(empty, GridCell{5, 5}).applied);
}

TEST(BoardRulesTools, BombKeepsCaughtPowerStarsForTheChainAndBreaksIce) {
    BoardGrid grid = board({kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                            kEmptyRow, "GVR.......", "rXB.......", "GHP......."});
    // The tapped X hits the square from (7,0) to (9,2). Six stars go, X among them; V and H stay
    // on the board for the chain, and the iced red loses its ice. All nine count and show their
    // value.
    ClearResult r = BoardRules::tap(grid, GridCell{8, 1}, false);
    EXPECT_EQ(r.counted, 9);
    EXPECT_EQ(countShowingValue(r), 9);
    EXPECT_EQ(r.chain, (Cells{{7, 1}, {9, 1}}));
    EXPECT_EQ(countFate(r, ClearedStar::Kept), 2);
    EXPECT_EQ(countFate(r, ClearedStar::IceBroken), 1);
    EXPECT_TRUE(boardIs(grid, {kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                               kEmptyRow, ".V........", "R.........", ".H........"}));
    std::vector<StarMove> moves = BoardRules::compact(grid);
    // The chain holds cells from before the fall. With X gone, V drops from (7,1) to (8,1), so
    // firing at the old cell would find it empty.
    EXPECT_EQ(BoardRules::followMoves(r.chain[0], moves), (GridCell{8, 1}));
    EXPECT_EQ(BoardRules::followMoves(r.chain[1], moves), (GridCell{9, 1}));
    EXPECT_TRUE(boardIs(grid, {kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                               kEmptyRow, kEmptyRow, ".V........", "RH........"}));
}

TEST(BoardRulesTools, RowMissileClearsItsRowAndIceCountsWithoutShowing) {
    std::vector<std::string> rows = kFull;
    rows[4] = "BGRYHBgRYP";
    BoardGrid grid = board(rows);
    ClearResult r = BoardRules::tap(grid, GridCell{4, 4}, false);
    // The iced green stays on the board and still counts, so ten stars give 5 * 100 = 500. In a
    // missile's row it shows no value, unlike ice hit by the bomb.
    EXPECT_EQ(r.counted, 10);
    EXPECT_EQ(r.points, 500);
    EXPECT_EQ(countShowingValue(r), 9);
    ASSERT_EQ(r.stars.size(), 10u);
    EXPECT_EQ(r.stars[6].fate, ClearedStar::IceBroken);
    EXPECT_FALSE(r.stars[6].showsValue);
    // The freed green is all that remains of the row. It has not moved, because a tap leaves
    // compaction to the caller.
    rows[4] = "......G...";
    EXPECT_TRUE(boardIs(grid, rows));
}

TEST(BoardRulesTools, MissileCountsNoGreyStarAndChainsAnIcedPowerStar) {
    BoardGrid grid = board({kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                            kEmptyRow, kEmptyRow, kEmptyRow, "G#Hx%R...."});
    ClearResult r = BoardRules::firePowerStar(grid, GridCell{9, 2});
    // G, H, x and R count, which makes the value 5 * 4 = 20. The grey at (9,1) is removed all the
    // same, and the iced grey at (9,4) loses its ice.
    EXPECT_EQ(r.counted, 4) << "the two grey stars do not count";
    EXPECT_EQ(r.value, 20);
    EXPECT_EQ(countShowingValue(r), 3);
    // The iced bomb star loses its ice and enters the chain in the same hit. It stays on the board
    // until its turn.
    EXPECT_EQ(r.chain, (Cells{{9, 3}}));
    EXPECT_TRUE(boardIs(grid, {kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                               kEmptyRow, kEmptyRow, kEmptyRow, "...X#....."}));
}

TEST(BoardRulesTools, ColumnMissileClearsItsColumnAndCollectsEveryOtherPowerStar) {
    BoardGrid grid = board({"H.........", "X.........", "V.........", "H.........", "G.........",
                            "X.........", "H.........", "V.........", "R.........", "V........."});
    ClearResult r = BoardRules::firePowerStar(grid, GridCell{9, 0});
    // The fired V at (9,0) is removed and is not part of its own chain. The seven others stay and
    // are listed from top to bottom. Together with G, R and the fired star they make ten, hence
    // the 500 points.
    EXPECT_EQ(r.chain, (Cells{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {5, 0}, {6, 0}, {7, 0}}));
    EXPECT_EQ(r.points, 500);
    EXPECT_TRUE(boardIs(grid, {"H.........", "X.........", "V.........", "H.........", kEmptyRow,
                               "X.........", "H.........", "V.........", kEmptyRow, kEmptyRow}));
}

TEST(BoardRulesTools, PowerStarsFireByTheirCurrentCode) {
    BoardGrid grid = board(kFull);
    grid.put(GridCell{5, 5}, StarCode::BombStar);
    EXPECT_EQ(BoardRules::firePowerStar(grid, GridCell{5, 5}).counted, 9);
    grid = board(kFull);
    grid.put(GridCell{5, 5}, StarCode::RowMissile);
    // The row is listed from the left wherever the missile stands, so the targets for (5,0) match
    // a shot from (5,5).
    EXPECT_EQ(cellsOf(BoardRules::firePowerStar(grid, GridCell{5, 5})),
              BoardRules::rowTargets(board(kFull), GridCell{5, 0}));
    grid = board(kFull);
    // The kind of blast is read from the grid at the moment of firing. Here (5,5) is a plain green
    // again, so nothing fires and the grid stays as it was.
    EXPECT_FALSE(BoardRules::firePowerStar(grid, GridCell{5, 5}).applied);
    EXPECT_EQ(grid, board(kFull));
}

TEST(BoardRulesTools, CrossRemovesOneStarOrOnlyBreaksItsIce) {
    BoardGrid grid = board({kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                            kEmptyRow, kEmptyRow, kEmptyRow, "RrG......."});
    ClearResult r = BoardRules::cross(grid, GridCell{9, 1});
    EXPECT_TRUE(r.applied);
    // Breaking the ice is applied but earns nothing, so applied and points have to be read
    // separately: zero points do not mean that nothing happened.
    EXPECT_EQ(r.points, 0);
    EXPECT_EQ(grid.code(9, 1), StarCode::Red);
    EXPECT_FALSE(grid.isIce(9, 1));

    r = BoardRules::cross(grid, GridCell{9, 2});
    // A single star is the formula with n = 1, so points and value are both 5.
    EXPECT_EQ(r.points, 5);
    EXPECT_EQ(r.value, 5);
    EXPECT_FALSE(grid.hasStar(9, 2));

    EXPECT_FALSE(BoardRules::cross(grid, GridCell{9, 2}).applied);
}

TEST(BoardRulesTools, SameColourTakesEveryStarOfTheCodeIcedOnesIncluded) {
    BoardGrid grid = board({"RGRG......", "rRG.......", "GGRG......", "RRr.......", "R.........",
                            "R.........", "G.........", "GR........", "GG........", "GGR......."});
    ClearResult r = BoardRules::sameColor(grid, GridCell{0, 0});
    // Ten free and two iced reds are taken wherever they stand, connected or not: 5 * 144 = 720.
    // The iced two lose their ice and stay on the board, but here they do show their value.
    EXPECT_EQ(r.counted, 12);
    EXPECT_EQ(r.points, 720);
    EXPECT_EQ(r.value, 60);
    EXPECT_EQ(countShowingValue(r), 12);
    EXPECT_EQ(countFate(r, ClearedStar::Removed), 10);
    EXPECT_EQ(countFate(r, ClearedStar::IceBroken), 2);
    EXPECT_TRUE(boardIs(grid, {".G.G......", "R.G.......", "GG.G......", "..R.......", kEmptyRow,
                               kEmptyRow, "G.........", "G.........", "GG........", "GG........"}));

    BoardGrid power = board({kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                             kEmptyRow, kEmptyRow, "H.V.......", "HGHX......"});
    r = BoardRules::sameColor(power, GridCell{9, 0});
    // For a power star the shared code is its kind, so the three row missiles go. They are removed
    // without firing, hence the empty chain and the untouched V and X.
    EXPECT_EQ(r.counted, 3);
    EXPECT_TRUE(r.chain.empty());
    EXPECT_TRUE(boardIs(power, {kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                                kEmptyRow, kEmptyRow, "..V.......", ".G.X......"}));

    BoardGrid grey = board({kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                            kEmptyRow, kEmptyRow, kEmptyRow, "##........"});
    // Neither a grey star nor an empty cell can serve as the chosen colour.
    EXPECT_FALSE(BoardRules::sameColor(grey, GridCell{9, 0}).applied);
    EXPECT_FALSE(BoardRules::sameColor(grey, GridCell{9, 5}).applied);
}

TEST(BoardRulesTools, ColourChangeUsesAToolOnlyWhenTheColourChanges) {
    BoardGrid grid = board({kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                            kEmptyRow, kEmptyRow, kEmptyRow, "R#rH......"});
    const BoardGrid start = grid;
    // The return value tells whether the grid changed. The refused cases are the same colour, a
    // grey star, an iced star, an empty cell and a target code that is not a plain colour.
    EXPECT_FALSE(BoardRules::changeColor(grid, GridCell{9, 0}, StarCode::Red));
    EXPECT_FALSE(BoardRules::changeColor(grid, GridCell{9, 1}, StarCode::Green)) << "grey";
    EXPECT_FALSE(BoardRules::changeColor(grid, GridCell{9, 2}, StarCode::Green)) << "iced";
    EXPECT_FALSE(BoardRules::changeColor(grid, GridCell{9, 4}, StarCode::Green)) << "empty";
    EXPECT_FALSE(BoardRules::changeColor(grid, GridCell{9, 0}, StarCode::BombStar));
    EXPECT_EQ(grid, start);

    EXPECT_TRUE(BoardRules::changeColor(grid, GridCell{9, 0}, StarCode::Blue));
    // A free power star can be recoloured too; it turns into an ordinary blue and its power is
    // gone.
    EXPECT_TRUE(BoardRules::changeColor(grid, GridCell{9, 3}, StarCode::Blue));
    EXPECT_TRUE(boardIs(grid, {kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                               kEmptyRow, kEmptyRow, kEmptyRow, "B#rB......"}));
}

}  // namespace

// --- The missile draw and the chain ------------------------------------------------------------

TEST(BoardRulesTap, AsksForTheMissileDrawOnlyForAFreeGroupOfFiveToSeven) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        GridCell tap;
        bool draws;
    };
    const Case cases[] = {
        {"a pair", bottom({"RRB......."}), {9, 0}, false},
        {"four", bottom({"RRRRB....."}), {9, 0}, false},
        {"five", bottom({"RRRRRB...."}), {9, 0}, true},
        {"seven, tapped at its far end", bottom({"RRRRRRRB.."}), {9, 6}, true},
        {"eight make a bomb star", bottom({"RRRRRRRRB."}), {9, 0}, false},
        {"a power star fires", bottom({"HRRRRR...."}), {9, 0}, false},
        {"an iced star of five", bottom({"rRRRRR...."}), {9, 0}, false},
        {"a grey star", bottom({"#####....."}), {9, 0}, false},
        {"an empty cell", bottom({"RRRRR....."}), {9, 7}, false},
        {"outside the grid", bottom({"RRRRR....."}), {10, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BoardGrid grid = board(c.rows);
        // The check reads the grid without changing it. The iced star is refused although
        // boardSearch would list six cells from it, so the ice of the tapped star has to be tested
        // apart from the size of the group.
        EXPECT_EQ(BoardRules::tapDrawsMissile(grid, c.tap), c.draws);
    }
}

TEST(BoardRulesChain, FiresTheFirstFiveCaughtWhereCompactionTookThemAndLeavesTheRest) {
    // The row missile at the right end catches six others; its blast clears the plain stars,
    // the caught ones close up to the left, and five of them fire one after another.
    BoardGrid grid = board(bottom({"RHHHHHHGBH"}));
    ClearResult first = BoardRules::tap(grid, GridCell{9, 9}, false);
    ASSERT_EQ(first.chain, (Cells{{9, 1}, {9, 2}, {9, 3}, {9, 4}, {9, 5}, {9, 6}}));
    const std::vector<StarMove> moves = BoardRules::compact(grid);
    ASSERT_TRUE(boardIs(grid, bottom({"HHHHHH...."})));

    // The caught cells are passed as they were before compaction, together with the moves, and
    // fireChain works out where they are now: (9,1) has become (9,0), and so on up the row.
    const std::vector<ClearResult> blasts = BoardRules::fireChain(grid, first.chain, moves);
    ASSERT_EQ(blasts.size(), BoardRules::kChainLength);
    // Each fires the row it stands in: itself goes, the others are caught and stay.
    const int points[] = {180, 125, 80, 45, 20};
    // The first blast hits six missiles for 5 * 36 = 180 points. Each shot removes one, so the
    // next ones hit 5, 4, 3 and 2 stars for 125, 80, 45 and 20.
    for (size_t n = 0; n < blasts.size(); ++n) {
        EXPECT_TRUE(blasts[n].applied) << n;
        EXPECT_EQ(blasts[n].points, points[n]) << n;
        EXPECT_EQ(blasts[n].chain.size(), 5 - n) << "caught, but no chain of its own";
    }
    // Five shots leave one missile of six. It stands in column 0, which shows that the grid is
    // compacted after the last blast too; otherwise an empty column would remain on its left.
    EXPECT_TRUE(boardIs(grid, bottom({"H........."}))) << boardText(grid);
}

TEST(BoardRulesChain, ACaughtStarGoneBeforeItsTurnIsNotApplied) {
    // The bomb star catches the missile above it; a caught cell that holds no power star by
    // its turn (here one given by hand) fires nothing and changes nothing.
    BoardGrid grid = board(bottom({"V.........", "X.........", "RR........"}));
    // The square is clipped at the left edge and covers columns 0 and 1. X and the two reds go,
    // and V then falls from (7,0) to (9,0).
    ClearResult first = BoardRules::tap(grid, GridCell{8, 0}, false);
    ASSERT_EQ(first.chain, (Cells{{7, 0}}));
    const std::vector<StarMove> moves = BoardRules::compact(grid);
    std::vector<GridCell> caught = first.chain;
    // The empty cell goes in front, so the test also shows that a miss does not stop the chain. It
    // still gets an entry in the result, which lines up with the list of caught cells.
    caught.insert(caught.begin(), GridCell{0, 9});
    const BoardGrid before = grid;
    const std::vector<ClearResult> blasts = BoardRules::fireChain(grid, caught, moves);
    ASSERT_EQ(blasts.size(), 2u);
    EXPECT_FALSE(blasts[0].applied);
    EXPECT_TRUE(blasts[1].applied);
    EXPECT_NE(grid, before);
    // V was the last star on the board, and firing its column removes it as well.
    EXPECT_EQ(grid.starCount(), 0) << boardText(grid);
}
