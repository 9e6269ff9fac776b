// Saved boards: any four blobs restore a board of valid cells, or none.
//
// Input: four length bytes (odd: the 100 bytes a blob should have; even: half the byte, so
// 0 to 127), then the blobs' bytes in order (saved colours, saved ice, level ice, level ice
// colours), short ones padded with 0.
#include <cstdlib>

#include "FuzzWorld.h"
#include "rules/BoardBlobs.h"
#include "rules/BoardGrid.h"

namespace {
void expectValid(const BoardGrid& grid) {
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            int code = grid.code({i, j});
            if (code != BoardGrid::kEmpty && (code < 0 || code > 8)) std::abort();
            if (grid.isIce({i, j}) && !grid.hasStar({i, j})) std::abort();
        }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    BoardBlobs::Blob blobs[4];
    size_t at = 4;
    for (int k = 0; k < 4; ++k) {
        size_t length = data[k] & 1 ? BoardBlobs::kSize : data[k] >> 1;
        blobs[k].assign(length, 0);
        for (size_t n = 0; n < length && at < size; ++n) blobs[k][n] = data[at++];
    }
    std::optional<BoardGrid> grid = BoardBlobs::decodeSaved(blobs[0], blobs[1]);
    if (grid.has_value() != (blobs[0].size() == BoardBlobs::kSize)) std::abort();
    if (!grid) return 0;
    expectValid(*grid);
    BoardBlobs::applyLevelIce(blobs[2], blobs[3], *grid);
    expectValid(*grid);
    // What is saved again reads back as the same board.
    std::optional<BoardGrid> again =
        BoardBlobs::decodeSaved(BoardBlobs::encodeColors(*grid), BoardBlobs::encodeIce(*grid));
    if (!again) std::abort();
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            if (again->code({i, j}) != grid->code({i, j}) ||
                again->isIce({i, j}) != grid->isIce({i, j}))
                std::abort();
    return 0;
}
