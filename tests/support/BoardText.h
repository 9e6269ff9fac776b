// Boards drawn as text in tests: build a grid from rows, print grids and cells in messages.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "rules/BoardGrid.h"
#include "rules/BoardRules.h"

// The grid drawn by 10 rows of 10 symbols (BoardGrid's text form). Bad text fails the test
// that draws it and gives an empty grid.
BoardGrid board(const std::vector<std::string>& rows);

// The grid as text, one row per line, led by a newline so that it lines up in messages.
std::string boardText(const BoardGrid& grid);

// Passes when the grid is the drawn one; otherwise shows both side by side.
::testing::AssertionResult boardIs(const BoardGrid& actual, const std::vector<std::string>& rows);

// A board of plain colours drawn from its own seeded stream (the game's lrand48 stream is left
// alone): about `holes` per cent of the cells empty, anywhere, and `iced` per cent of the stars
// iced.
BoardGrid randomBoard(long seed, int colours = 5, int holes = 0, int iced = 0);

// Ten rows: the given ones at the bottom, the rest empty.
std::vector<std::string> bottom(const std::vector<std::string>& lower);
// A full board without a single pair: four colours along the diagonals.
std::vector<std::string> noPairs();

// gtest printers, found by argument lookup.
void PrintTo(const BoardGrid& grid, std::ostream* os);
void PrintTo(const GridCell& cell, std::ostream* os);
void PrintTo(const StarMove& move, std::ostream* os);
