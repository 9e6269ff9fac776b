/*
 * Holds the board's cells and converts them to and from text. Code and ice live in two parallel
 * arrays under one index, so each change has to keep them in step. put is the gate for new codes:
 * setCode, move and fromText go through it, and it refuses bad codes and positions. Text goes the
 * other way through symbolFor, whose symbol tables parseSymbol searches in reverse.
 */
#include "rules/BoardGrid.h"

#include "platform/base/Log.h"

namespace {
// Indexed by star code.
constexpr char kPlainSymbols[] = "GRYPB#HVX";
// Must stay aligned with the plain symbols, and no symbol may appear twice, or parseSymbol would
// return the first match: code 5 is # plain and % iced.
constexpr char kIcedSymbols[] = "grypb%hvx";
}  // namespace

BoardGrid::BoardGrid() {
    codes_.fill(kEmpty);
    ice_.fill(false);
}

void BoardGrid::put(GridCell c, int code, bool ice) {
    if (!inside(c) || !StarCode::isValid(code)) {
        zv::logf("BoardGrid: cannot put code %d at (%d, %d)", code, c.i, c.j);
        return;
    }
    // The narrowing loses nothing, since the check above admits only codes 0 to 8.
    codes_[c.index()] = static_cast<int8_t>(code);
    ice_[c.index()] = ice;
}

void BoardGrid::setCode(GridCell c, int code) {
    if (!hasStar(c)) return;
    put(c, code, ice_[c.index()]);
}

void BoardGrid::setIce(GridCell c, bool ice) {
    if (!hasStar(c)) return;
    ice_[c.index()] = ice;
}

void BoardGrid::erase(GridCell c) {
    if (!inside(c)) return;
    codes_[c.index()] = kEmpty;
    ice_[c.index()] = false;
}

void BoardGrid::move(GridCell from, GridCell to) {
    if (!hasStar(from) || !inside(to) || from == to) return;
    int code = codes_[from.index()];
    bool ice = ice_[from.index()];
    // The target was checked and the code and ice copied before this, since erase clears both; a
    // move off the board therefore leaves the star where it was.
    erase(from);
    put(to, code, ice);
}

int BoardGrid::starCount() const {
    int n = 0;
    for (int8_t code : codes_) n += code != kEmpty;
    return n;
}

char BoardGrid::symbolFor(int code, bool ice) {
    if (!StarCode::isValid(code)) return '.';
    return ice ? kIcedSymbols[code] : kPlainSymbols[code];
}

bool BoardGrid::parseSymbol(char symbol, int* code, bool* ice) {
    if (symbol == '.') {
        *code = kEmpty;
        *ice = false;
        return true;
    }
    for (int c = 0; c <= StarCode::BombStar; ++c) {
        if (symbol == kPlainSymbols[c] || symbol == kIcedSymbols[c]) {
            *code = c;
            *ice = symbol == kIcedSymbols[c];
            return true;
        }
    }
    // The outputs are left unset here, so a caller may read them only after a true result.
    return false;
}

std::optional<BoardGrid> BoardGrid::fromText(const std::vector<std::string>& rows,
                                             std::string* error) {
    auto fail = [error](std::string message) -> std::optional<BoardGrid> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    if (rows.size() != kRows) {
        return fail("a board has 10 rows, not " + std::to_string(rows.size()));
    }
    BoardGrid grid;
    for (int i = 0; i < kRows; ++i) {
        const std::string& row = rows[i];
        // Checked before the column loop, which would otherwise index past a short row or silently
        // ignore the end of a long one.
        if (row.size() != kColumns) {
            return fail("row " + std::to_string(i) + " has " + std::to_string(row.size()) +
                        " cells, not 10: \"" + row + "\"");
        }
        for (int j = 0; j < kColumns; ++j) {
            int code;
            bool ice;
            if (!parseSymbol(row[j], &code, &ice)) {
                return fail("row " + std::to_string(i) + ", column " + std::to_string(j) +
                            ": unknown cell symbol '" + std::string(1, row[j]) + "'");
            }
            // Empty cells are skipped because the grid starts empty and put would log kEmpty as an
            // invalid code.
            if (code != kEmpty) grid.put(GridCell{i, j}, code, ice);
        }
    }
    return grid;
}

std::vector<std::string> BoardGrid::toRows() const {
    std::vector<std::string> rows(kRows, std::string(kColumns, '.'));
    for (int k = 0; k < kCells; ++k)
        rows[k / kColumns][k % kColumns] = symbolFor(codes_[k], ice_[k]);
    return rows;
}

std::string BoardGrid::toText() const {
    std::string text;
    for (const std::string& row : toRows()) {
        // The newline goes before each row but the first, so the text has no trailing one: 100
        // symbols and 9 newlines.
        if (!text.empty()) text += '\n';
        text += row;
    }
    return text;
}
