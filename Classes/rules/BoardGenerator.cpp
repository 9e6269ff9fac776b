/*
 * Builds a board in layers, each working on the grid the one before it left. generate picks slot
 * colours, fills the grid from saved blobs or by weighted draws, then lays the tutorial, the
 * relive ice and the leftovers over it. Later, startPowerStars picks cells on a copy and
 * applyPowerStars writes those picks to the real grid. The draws share GameRandom's stream, so
 * seeding comes first, and adding, dropping or reordering a draw changes what later draws give.
 */
#include "rules/BoardGenerator.h"

#include <climits>
#include <cstdint>
#include <string>

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "rules/GameRandom.h"

namespace {

// The fixed cells of the first level in the board's text form; '.' keeps the drawn colour.
// The pair of row 0 is walled in by the green and the purples below it; the six greens of rows
// 4 and 5 are enclosed by blue, red and purple, so they leave a missile; the eight yellows of
// rows 7 and 8 are enclosed the same way and leave a bomb star.
const std::vector<std::string> kTutorialRows = {
    "RRG.......",  //
    "PP........",  //
    "..........",  //
    ".BBB......",  //
    "RGGGR.....",  //
    ".RGGGR....",  //
    "..PPP.RBRB",  //
    ".....BYYYY",  //
    ".....BYYYY",  //
    "......PPRR",  //
};

// Parsed on the first call and shared afterwards. The result is dereferenced unchecked, so
// kTutorialRows must stay 10 rows of 10 known symbols.
const BoardGrid& tutorialCells() {
    static const BoardGrid cells = *BoardGrid::fromText(kTutorialRows);
    return cells;
}

// Once a zero is met, a later positive weight fails the test: 3 2 0 0 0 passes, 3 0 2 0 0 does
// not. The final check refuses five zeros, which the loop lets through.
bool leadingPositiveRun(const ColourWeights& weights) {
    bool ended = false;
    for (int w : weights) {
        if (w < 0 || (ended && w > 0)) return false;
        if (w == 0) ended = true;
    }
    return weights[0] > 0;
}

std::vector<GridCell> cellsOf(std::initializer_list<int> indexes) {
    std::vector<GridCell> cells;
    for (int k : indexes) cells.push_back(GridCell::fromIndex(k));
    return cells;
}

}  // namespace

void BoardGenerator::seed(long seconds) {
    GameRandom::seed(seconds);
}

long BoardGenerator::seedFromClock() {
    // Whole seconds, cut to 32 bits as the game has always seeded.
    const long seconds = static_cast<int>(zv::Clock::now());
    seed(seconds);
    return seconds;
}

int BoardGenerator::colourCount(const ColourWeights& weights) {
    int m = 0;
    for (int w : weights) m += w > 0;
    return m;
}

std::vector<int> BoardGenerator::slotColours(const ColourWeights& weights) {
    const int m = colourCount(weights);
    if (m == static_cast<int>(kColourPool.size())) {
        return std::vector<int>(kColourPool.begin(), kColourPool.end());
    }
    std::vector<int> pool(kColourPool.begin(), kColourPool.end());
    std::vector<int> slots;
    for (int n = 0; n < m; ++n) {
        const int idx = GameRandom::between(0, static_cast<int>(pool.size()) - 1);
        slots.push_back(pool[idx]);
        // Removing the colour keeps the slots distinct and shifts the rest down: if index 1 takes
        // purple first, index 1 means green in the next draw.
        pool.erase(pool.begin() + idx);
    }
    return slots;
}

// Each slot owns as many values of r as its weight. With weights 3 2 0 0 0 the total is 5: r from
// 1 to 3 gives the first slot's colour, 4 and 5 the second's.
int BoardGenerator::getStarColor(const ColourWeights& weights,
                                 const std::vector<int>& slotColours) {
    // Sums are wide and negative weights count as nothing, so a damaged record can skew the
    // draw but never overflow or index past the slots.
    int64_t total = 0;
    for (int w : weights) total += w > 0 ? w : 0;
    const int fallback = slotColours.empty() ? kColourPool[0] : slotColours.back();
    // Without a positive weight there is nothing to draw (between() would refuse the range
    // with a log line per star, and draw nothing either).
    if (total <= 0) return fallback;
    // The sum is 64-bit but between() is given an int, so a larger total is capped before the
    // cast.
    const int r = GameRandom::between(1, static_cast<int>(total > INT_MAX ? INT_MAX : total));
    int64_t running = 0;
    // Both bounds are needed, as there is one slot per positive weight, not five. Weights 3 0 2 0
    // 0 give two slots: the loop ends with a running sum of 3, and an r of 4 or 5 takes the
    // fallback, the second slot's colour.
    for (size_t t = 0; t < weights.size() && t < slotColours.size(); ++t) {
        running += weights[t] > 0 ? weights[t] : 0;
        if (running >= r) return slotColours[t];
    }
    return fallback;
}

BoardGrid BoardGenerator::drawGrid(const ColourWeights& weights,
                                   const std::vector<int>& slotColours) {
    BoardGrid grid;
    for (int k = 0; k < BoardGrid::kCells; ++k) {
        grid.put(GridCell::fromIndex(k), getStarColor(weights, slotColours));
    }
    return grid;
}

void BoardGenerator::applyTutorialLayout(BoardGrid& grid) {
    const BoardGrid& fixed = tutorialCells();
    for (int k = 0; k < BoardGrid::kCells; ++k) {
        const GridCell c = GridCell::fromIndex(k);
        // A fixed cell loses any ice as well, because put defaults to no ice.
        if (fixed.hasStar(c)) grid.put(c, fixed.code(c));
    }
}

// These indexes repeat positions from kTutorialRows and must change with it: 41 to 43 and 52 to 54
// are the greens of rows 4 and 5, 76 to 79 and 86 to 89 the yellows of rows 7 and 8.
std::vector<GridCell> BoardGenerator::guideStars(int list) {
    switch (list) {
        case 1:
            return cellsOf({0, 1});
        case 2:
            return cellsOf({41, 42, 43, 52, 53, 54});
        case 3:
            return cellsOf({76, 77, 78, 79, 86, 87, 88, 89});
        default:
            return {};
    }
}

void BoardGenerator::applyReliveIce(BoardGrid& grid, const BoardBlobs::Blob& levelIce,
                                    const BoardBlobs::Blob& levelIceColours) {
    BoardBlobs::applyLevelIce(levelIce, levelIceColours, grid);
}

Leftovers BoardGenerator::leftoversOf(const BoardGrid& endedBoard) {
    Leftovers leftovers;
    for (int k = 0; k < BoardGrid::kCells; ++k) {
        leftovers[k] = endedBoard.code(GridCell::fromIndex(k));
        // Translated explicitly, so the two markers for "nothing" need not share a value.
        if (leftovers[k] == BoardGrid::kEmpty) leftovers[k] = kNoLeftover;
    }
    return leftovers;
}

std::array<bool, BoardGrid::kCells> BoardGenerator::returnLeftovers(BoardGrid& grid,
                                                                    const Leftovers& leftovers) {
    std::array<bool, BoardGrid::kCells> returned{};
    int strange = 0;
    for (int k = 0; k < BoardGrid::kCells; ++k) {
        const GridCell c = GridCell::fromIndex(k);
        if (leftovers[k] == kNoLeftover || !grid.hasStar(c)) continue;
        // Grey, code 5, is neither plain nor power. A leftover 6 over a drawn green gives an iced
        // row missile, while a leftover 5 only ices the green.
        if (StarCode::isPlain(leftovers[k]) || StarCode::isPower(leftovers[k])) {
            grid.put(c, leftovers[k], true);
        } else {
            ++strange;
            grid.setIce(c, true);
        }
        returned[k] = true;
    }
    if (strange > 0) {
        zv::logf("BoardGenerator: %d frozen stars remember no star of their own; iced as drawn",
                 strange);
    }
    return returned;
}

GeneratedBoard BoardGenerator::generate(const GenerationInput& input) {
    GeneratedBoard out;
    if (!leadingPositiveRun(input.weights)) {
        zv::logf(
            "BoardGenerator: colour weights %d %d %d %d %d are not a leading run of positive "
            "weights; the draw may favour the last slot",
            input.weights[0], input.weights[1], input.weights[2], input.weights[3],
            input.weights[4]);
    }
    // Runs before the restore is considered, so a resumed board also gets its slot colours, and
    // uses up their draws.
    out.slotColours = slotColours(input.weights);

    std::optional<BoardGrid> restored;
    if (input.restore) {
        restored = BoardBlobs::decodeSaved(input.savedColours, input.savedIce);
        if (!restored) zv::log("BoardGenerator: no saved board to resume; drawing a new one");
    }
    if (restored) {
        out.grid = *restored;
    } else {
        out.grid = drawGrid(input.weights, out.slotColours);
        // The tutorial goes on after all 100 draws, so it leaves the random stream where an
        // ordinary board would.
        if (input.tutorial) applyTutorialLayout(out.grid);
    }
    // Must precede the leftovers: it sets the ice of every star on the board, so running it later
    // would wipe the ice the leftovers bring.
    if (input.relive) applyReliveIce(out.grid, input.levelIce, input.levelIceColours);
    if (input.leftovers) out.fromPrevious = returnLeftovers(out.grid, *input.leftovers);
    return out;
}

std::vector<PlacedPowerStar> BoardGenerator::startPowerStars(const BoardGrid& grid,
                                                             const PowerStarChoice& choice) {
    const bool bought[3] = {choice.rowMissile, choice.columnMissile, choice.bombStar};
    const int codes[3] = {StarCode::RowMissile, StarCode::ColumnMissile, StarCode::BombStar};
    // The copy takes each placed star, so the next round no longer counts that cell as plain and
    // cannot pick it again.
    BoardGrid board = grid;
    std::vector<PlacedPowerStar> placed;
    for (int t = 0; t < 3; ++t) {
        std::vector<GridCell> plain;
        for (int k = 0; k < BoardGrid::kCells; ++k) {
            const GridCell c = GridCell::fromIndex(k);
            if (StarCode::isPlain(board.code(c)) && !board.isIce(c)) plain.push_back(c);
        }
        if (plain.empty()) continue;
        const GridCell pick = plain[GameRandom::between(0, static_cast<int>(plain.size()) - 1)];
        // Tested after the draw so that the purchase does not shift the stream: with only the bomb
        // bought, the first two picks are discarded and the third is used.
        if (!bought[t]) continue;
        board.setCode(pick, codes[t]);
        placed.push_back(PlacedPowerStar{pick, codes[t]});
    }
    return placed;
}

// Expects the grid the picks were made on. setCode skips a cell that has since become empty, so no
// star appears there.
void BoardGenerator::applyPowerStars(BoardGrid& grid, const std::vector<PlacedPowerStar>& placed) {
    for (const PlacedPowerStar& p : placed) grid.setCode(p.cell, p.code);
}
