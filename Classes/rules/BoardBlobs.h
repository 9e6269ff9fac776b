// The saved-board blobs: a board's cells as 100 bytes, byte k for cell (k div 10, k mod 10).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "rules/BoardGrid.h"

// Byte layouts, exactly as stored:
//   colours ("user_data_game_data")             the star's code 0 to 8, 255 for an empty cell
//   ice ("user_data_ice")                       1 for an iced star, else 0
//   level ice ("user_data_level_ice")           the ice blob of the board as it was built
//   level ice colours ("user_data_level_ice_color")  the code of a star iced when the board
//                                               was built, else 100
// Readers use a blob only when it holds exactly 100 bytes. A corrupt blob or byte is logged
// and read as the safest value (a cell left empty, a star left without ice), never guessed.
class BoardBlobs {
public:
    using Blob = std::vector<uint8_t>;
    static constexpr size_t kSize = BoardGrid::kCells;
    static constexpr uint8_t kEmptyByte = 255;
    static constexpr uint8_t kNoIceColor = 100;

    static Blob encodeColors(const BoardGrid& grid);
    static Blob encodeIce(const BoardGrid& grid);
    static Blob encodeLevelIce(const BoardGrid& grid) { return encodeIce(grid); }
    static Blob encodeLevelIceColors(const BoardGrid& grid);

    // The saved board. Nothing when the colour blob is not 100 bytes (there is no board to
    // resume then). An ice blob that is not 100 bytes leaves every star without ice; a byte
    // other than 1 means no ice. A colour byte that is not a code or 255 leaves its cell empty.
    static std::optional<BoardGrid> decodeSaved(const Blob& colors, const Blob& ice);

    // A continued level gets back the ice it started with: every cell's ice becomes its level
    // ice byte (exactly 1 is iced), and a cell whose level ice colour byte is not 100 takes
    // that code (255 empties it). A blob that is not 100 bytes changes nothing of its own kind,
    // except that without a level ice blob no star is iced.
    static void applyLevelIce(const Blob& levelIce, const Blob& levelIceColors, BoardGrid& grid);
};
