/*
 * Turns a board into byte blobs for saving, and rebuilds or adjusts a board from such blobs. A
 * blob's length is checked before its bytes are indexed; only a bad colour blob stops decodeSaved,
 * the others merely drop their own contribution. decodeSaved fills a fresh grid, while
 * applyLevelIce changes one that already exists. Both count bad bytes during the loop and log a
 * summary after it, not a line per cell.
 */
#include "rules/BoardBlobs.h"

#include "platform/base/Log.h"

namespace {

bool usable(const BoardBlobs::Blob& blob, const char* what) {
    if (blob.size() == BoardBlobs::kSize) return true;
    zv::logf("saved board: %s blob holds %zu bytes, not 100; not used", what, blob.size());
    return false;
}

}  // namespace

BoardBlobs::Blob BoardBlobs::encodeColors(const BoardGrid& grid) {
    Blob blob(kSize, kEmptyByte);
    for (int k = 0; k < BoardGrid::kCells; ++k) {
        GridCell c = GridCell::fromIndex(k);
        if (grid.hasStar(c)) blob[k] = static_cast<uint8_t>(grid.code(c));
    }
    return blob;
}

BoardBlobs::Blob BoardBlobs::encodeIce(const BoardGrid& grid) {
    Blob blob(kSize, 0);
    for (int k = 0; k < BoardGrid::kCells; ++k) blob[k] = grid.isIce(GridCell::fromIndex(k));
    return blob;
}

BoardBlobs::Blob BoardBlobs::encodeLevelIceColors(const BoardGrid& grid) {
    Blob blob(kSize, kNoIceColor);
    for (int k = 0; k < BoardGrid::kCells; ++k) {
        GridCell c = GridCell::fromIndex(k);
        if (grid.isIce(c)) blob[k] = static_cast<uint8_t>(grid.code(c));
    }
    return blob;
}

std::optional<BoardGrid> BoardBlobs::decodeSaved(const Blob& colors, const Blob& ice) {
    if (!usable(colors, "colour")) return std::nullopt;
    // Checked once here, so that the loop can read 0 for each cell in place of indexing a blob of
    // the wrong length.
    const bool withIce = usable(ice, "ice");
    BoardGrid grid;
    int badCodes = 0;
    int badIce = 0;
    for (int k = 0; k < BoardGrid::kCells; ++k) {
        const uint8_t code = colors[k];
        const uint8_t iceByte = withIce ? ice[k] : 0;
        if (iceByte > 1) ++badIce;
        if (code == kEmptyByte) {
            // Values above 1 were counted just before, so an empty cell adds at most one: a 7 is
            // caught there, a 1 here.
            if (iceByte == 1) ++badIce;
            continue;
        }
        if (!StarCode::isValid(code)) {
            ++badCodes;
            continue;
        }
        grid.put(GridCell::fromIndex(k), code, iceByte == 1);
    }
    if (badCodes > 0) {
        zv::logf("saved board: %d cells hold no known star code; left empty", badCodes);
    }
    if (badIce > 0) {
        zv::logf("saved board: %d ice bytes are not 0 or 1, or mark an empty cell; read as no ice",
                 badIce);
    }
    return grid;
}

void BoardBlobs::applyLevelIce(const Blob& levelIce, const Blob& levelIceColors, BoardGrid& grid) {
    const bool withIce = usable(levelIce, "level ice");
    const bool withColors = usable(levelIceColors, "level ice colour");
    int badCodes = 0;
    for (int k = 0; k < BoardGrid::kCells; ++k) {
        const GridCell c = GridCell::fromIndex(k);
        if (withColors && levelIceColors[k] != kNoIceColor) {
            const uint8_t code = levelIceColors[k];
            if (code == kEmptyByte) {
                grid.erase(c);
            } else if (StarCode::isValid(code)) {
                grid.put(c, code, grid.isIce(c));
            } else {
                ++badCodes;
            }
        }
        // Comes after the colour because setIce ignores an empty cell: with colour byte 2 and ice
        // byte 1, an empty cell first gains a yellow star, which can then be iced.
        grid.setIce(c, withIce && levelIce[k] == 1);
    }
    if (badCodes > 0) {
        zv::logf("saved board: %d level ice colours are no known star code; cells kept as drawn",
                 badCodes);
    }
}
