/*
 * Pins down the grid that the rules and the generator work on: its text form, its ice and its
 * treatment of bad cells. Text goes in through board or BoardGrid::fromText, and the tests read
 * back codes and ice. A star's ice follows it through move and setCode, while erase drops both.
 */
#include "rules/BoardGrid.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/BoardText.h"

namespace {

TEST(BoardGrid, TextGivesEveryCodeAndIceAndPrintsBackTheSame) {
    const std::vector<std::string> rows = {
        "GRYPB#HVX.",  //
        "grypb%hvx.",  //
        "..........", "..........", "..........", "..........",
        "..........", "..........", "..........", "R........b",
    };
    BoardGrid grid = board(rows);
    // The letters stand in code order, so column equals code: R in column 1 is code 1. Nine codes
    // in two rows and the two stars of row 9 make the 20 counted below.
    for (int code = 0; code <= StarCode::BombStar; ++code) {
        EXPECT_EQ(grid.code(0, code), code);
        EXPECT_FALSE(grid.isIce(0, code));
        EXPECT_EQ(grid.code(1, code), code);
        EXPECT_TRUE(grid.isIce(1, code));
    }
    EXPECT_FALSE(grid.hasStar(0, 9));
    EXPECT_EQ(grid.code(9, 9), StarCode::Blue);
    EXPECT_EQ(grid.starCount(), 20);
    EXPECT_EQ(grid.toRows(), rows);
}

TEST(BoardGrid, BadTextIsRefusedWithTheFaultyPlace) {
    struct Case {
        std::vector<std::string> rows;
        std::string message;
    };
    const std::string ten(10, '.');
    const std::vector<Case> cases = {
        {{ten, ten}, "10 rows, not 2"},
        {{ten, ten, ten, "RR", ten, ten, ten, ten, ten, ten}, "row 3 has 2 cells"},
        {{ten, ten, ten, ten, ten, ten, ten, ten, ten, "....Z....."}, "row 9, column 4"},
        {{ten, ten, ten, ten, ten, ten, ten, ten, ten, "R R R R R "}, "column 1"},
    };
    // Positions in the messages count from 0. A space is refused like an unknown letter; an empty
    // cell has to be a dot.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(BoardGrid::fromText(c.rows, &error).has_value());
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(BoardGrid, OnlyStarsCarryIceAndMovesTakeItAlong) {
    BoardGrid grid;
    grid.setIce(GridCell{0, 0}, true);
    EXPECT_FALSE(grid.isIce(0, 0)) << "an empty cell cannot be iced";

    grid.put(GridCell{4, 4}, StarCode::Red, true);
    grid.move(GridCell{4, 4}, GridCell{9, 0});
    EXPECT_TRUE(grid.isIce(9, 0));
    EXPECT_FALSE(grid.hasStar(4, 4));
    EXPECT_FALSE(grid.isIce(4, 4));

    grid.setCode(GridCell{9, 0}, StarCode::BombStar);
    EXPECT_TRUE(grid.isIce(9, 0)) << "recolouring keeps the ice";
    grid.erase(GridCell{9, 0});
    grid.put(GridCell{9, 0}, StarCode::Green);
    EXPECT_FALSE(grid.isIce(9, 0)) << "a new star in an emptied cell has no old ice";
}

TEST(BoardGrid, InvalidWritesAreLoggedAndChangeNothing) {
    LogCapture log;
    BoardGrid grid;
    grid.put(GridCell{0, 0}, 9);
    grid.put(GridCell{10, 0}, StarCode::Red);
    grid.put(GridCell{0, -1}, StarCode::Red);
    EXPECT_EQ(grid, BoardGrid{});
    EXPECT_EQ(log.count("BoardGrid: cannot put"), 3);
    // Reads outside the grid answer empty and not iced, which lets a neighbour search step over
    // the edge.
    EXPECT_EQ(grid.code(-1, 3), BoardGrid::kEmpty);
    EXPECT_FALSE(grid.isIce(3, 10));
}

}  // namespace
