// The board as a plain value: 10 × 10 cells, each empty or holding a star code and its ice flag.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A cell address: row i (0 at the top), column j (0 at the left).
struct GridCell {
    int i = 0;
    int j = 0;

    // Index in saved data and in row-by-row scans: k = 10·i + j.
    int index() const { return 10 * i + j; }
    static GridCell fromIndex(int k) { return GridCell{k / 10, k % 10}; }
    bool operator==(const GridCell& o) const { return i == o.i && j == o.j; }
    bool operator!=(const GridCell& o) const { return !(*this == o); }
};

// Star codes as the board stores, saves and compares them.
struct StarCode {
    static constexpr int Green = 0;
    static constexpr int Red = 1;
    static constexpr int Yellow = 2;
    static constexpr int Purple = 3;
    static constexpr int Blue = 4;
    // A star frozen at the end of a level.
    static constexpr int Grey = 5;
    static constexpr int RowMissile = 6;
    static constexpr int ColumnMissile = 7;
    static constexpr int BombStar = 8;

    static bool isValid(int code) { return code >= Green && code <= BombStar; }
    static bool isPlain(int code) { return code >= Green && code <= Blue; }
    static bool isPower(int code) { return code >= RowMissile && code <= BombStar; }
};

// Invariants: a cell holds either nothing or one valid star code; only an occupied cell can be
// iced. Positions outside the grid read as empty and are never written.
//
// Text form, one string of 10 symbols per row, row 0 first:
//   G R Y P B  plain colours 0 to 4        H V X  row-missile, column-missile and bomb stars
//   #          grey (frozen) star          .      empty cell
//   lower case (g r y p b h v x)  the same star, iced;  %  an iced grey star
class BoardGrid {
public:
    static constexpr int kRows = 10;
    static constexpr int kColumns = 10;
    static constexpr int kCells = kRows * kColumns;
    // What code() answers for an empty cell or a position outside the grid.
    static constexpr int kEmpty = -1;

    // An empty board.
    BoardGrid();

    static bool inside(int i, int j) { return i >= 0 && i < kRows && j >= 0 && j < kColumns; }
    static bool inside(GridCell c) { return inside(c.i, c.j); }

    bool hasStar(int i, int j) const { return code(i, j) != kEmpty; }
    bool hasStar(GridCell c) const { return hasStar(c.i, c.j); }
    int code(int i, int j) const { return inside(i, j) ? codes_[10 * i + j] : kEmpty; }
    int code(GridCell c) const { return code(c.i, c.j); }
    bool isIce(int i, int j) const { return inside(i, j) && ice_[10 * i + j]; }
    bool isIce(GridCell c) const { return isIce(c.i, c.j); }
    bool isGrey(GridCell c) const { return code(c) == StarCode::Grey; }
    bool isPowerStar(GridCell c) const { return StarCode::isPower(code(c)); }

    // Places a star (replacing what was there). An invalid code or a position outside the grid
    // is a caller's bug: it is logged and nothing changes.
    void put(GridCell c, int code, bool ice = false);
    // Changes the code of the star in the cell and keeps its ice; ignored on an empty cell.
    void setCode(GridCell c, int code);
    // Ignored on an empty cell, which can never be iced.
    void setIce(GridCell c, bool ice);
    void erase(GridCell c);
    // Moves the star with its ice, replacing what stood in `to`; the source becomes empty.
    // Ignored when the source is empty.
    void move(GridCell from, GridCell to);

    // Number of occupied cells, iced and grey stars included.
    int starCount() const;

    bool operator==(const BoardGrid& o) const { return codes_ == o.codes_ && ice_ == o.ice_; }
    bool operator!=(const BoardGrid& o) const { return !(*this == o); }

    // Reads the text form: exactly 10 rows of exactly 10 symbols. On bad input answers nothing
    // and, when error is given, says which row and column is wrong.
    static std::optional<BoardGrid> fromText(const std::vector<std::string>& rows,
                                             std::string* error = nullptr);
    std::vector<std::string> toRows() const;
    // The rows joined by newlines.
    std::string toText() const;

    static char symbolFor(int code, bool ice);
    // Answers false for a character that is not a cell symbol.
    static bool parseSymbol(char symbol, int* code, bool* ice);

private:
    std::array<int8_t, kCells> codes_;
    std::array<bool, kCells> ice_;
};
