/*
 * Turns rows of text into board grids and back, so tests can state boards as pictures and read
 * failures the same way. boardIs() parses its expectation through board(), so a mistyped picture
 * is reported as such.
 */
#include "support/BoardText.h"

#include <cstdlib>

BoardGrid board(const std::vector<std::string>& rows) {
    std::string error;
    std::optional<BoardGrid> grid = BoardGrid::fromText(rows, &error);
    if (!grid) {
        ADD_FAILURE() << "bad board text: " << error;
        // ADD_FAILURE does not stop the test, so the caller still needs a grid to go on with.
        return BoardGrid{};
    }
    return *grid;
}

std::string boardText(const BoardGrid& grid) {
    return "\n" + grid.toText();
}

::testing::AssertionResult boardIs(const BoardGrid& actual, const std::vector<std::string>& rows) {
    const BoardGrid expected = board(rows);
    if (actual == expected) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "\n  expected      actual\n";
    const std::vector<std::string> want = expected.toRows();
    const std::vector<std::string> got = actual.toRows();
    for (size_t i = 0; i < want.size(); ++i) {
        // Rows that differ are marked with "<" at the end of the line.
        failure << i << " " << want[i] << "    " << got[i] << (want[i] == got[i] ? "" : "  <")
                << "\n";
    }
    return failure;
}

BoardGrid randomBoard(long seed, int colours, int holes, int iced) {
    unsigned short state[3] = {static_cast<unsigned short>(seed),
                               static_cast<unsigned short>(seed >> 16), 0x330e};
    BoardGrid grid;
    for (int k = 0; k < BoardGrid::kCells; ++k) {
        // A hole uses one draw and a star three, so a different `holes` value can change the
        // colours of later cells too, even with the same seed.
        if (static_cast<int>(nrand48(state) % 100) < holes) continue;
        // `colours` must be at least 1, since it is the divisor; codes run from 0 to colours - 1.
        const int code = static_cast<int>(nrand48(state) % colours);
        grid.put(GridCell::fromIndex(k), code, static_cast<int>(nrand48(state) % 100) < iced);
    }
    return grid;
}

void PrintTo(const BoardGrid& grid, std::ostream* os) {
    *os << boardText(grid);
}

void PrintTo(const GridCell& cell, std::ostream* os) {
    *os << "(" << cell.i << ", " << cell.j << ")";
}

void PrintTo(const StarMove& move, std::ostream* os) {
    PrintTo(move.from, os);
    *os << " -> ";
    PrintTo(move.to, os);
}

std::vector<std::string> bottom(const std::vector<std::string>& lower) {
    // Takes at most ten rows; two given rows, for example, are preceded by eight empty ones.
    std::vector<std::string> rows(10 - lower.size(), "..........");
    rows.insert(rows.end(), lower.begin(), lower.end());
    return rows;
}

std::vector<std::string> noPairs() {
    const char colours[] = {'G', 'R', 'B', 'P'};
    std::vector<std::string> rows;
    for (int i = 0; i < 10; ++i) {
        std::string row;
        // A step right or down raises i + j by one and so changes the colour; equal colours touch
        // only at corners.
        for (int j = 0; j < 10; ++j) row += colours[(i + j) % 4];
        rows.push_back(row);
    }
    return rows;
}
