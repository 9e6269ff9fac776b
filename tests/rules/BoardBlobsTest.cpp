/*
 * Checks the byte blobs in which a board is saved: star codes and ice flags for the current board,
 * and a second pair that remembers the ice a level started with. Byte k stands for row k / 10 and
 * column k % 10 in each of them. In the test boards a lower-case letter is an iced star and a dot
 * an empty cell. Decoding is checked for exact round trips and for damaged input, which must cost
 * as little of the board as possible and leave a log line.
 */
#include "rules/BoardBlobs.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/BoardText.h"

namespace {

using Blob = BoardBlobs::Blob;
const std::string kEmptyRow = "..........";
// Each row is the one above moved by one column, so no two neighbouring stars share a colour, and
// the five plain colours all occur.
const std::vector<std::string> kFull = {
    "GRYPBGRYPB", "RYPBGRYPBG", "YPBGRYPBGR", "PBGRYPBGRY", "BGRYPBGRYP",
    "GRYPBGRYPB", "RYPBGRYPBG", "YPBGRYPBGR", "PBGRYPBGRY", "BGRYPBGRYP",
};

TEST(BoardBlobs, AFullPlainBoardSavesItsCodesAndNoIce) {
    const BoardGrid grid = board(kFull);
    const Blob colors = BoardBlobs::encodeColors(grid);
    ASSERT_EQ(colors.size(), 100u);
    for (int k = 0; k < 100; ++k) {
        EXPECT_EQ(colors[k], grid.code(k / 10, k % 10)) << "byte " << k;
        EXPECT_LE(colors[k], 4);
    }
    EXPECT_EQ(BoardBlobs::encodeIce(grid), Blob(100, 0));
    EXPECT_EQ(BoardBlobs::encodeLevelIce(grid), Blob(100, 0));
    // In the level's ice colours 100 means that the cell had no ice, as 0 is already the code of a
    // colour.
    EXPECT_EQ(BoardBlobs::encodeLevelIceColors(grid), Blob(100, 100));
}

TEST(BoardBlobs, EmptyCellsSave255AtTenTimesRowPlusColumn) {
    std::vector<std::string> rows = kFull;
    for (std::string& row : rows) row = row.substr(0, 8) + "..";
    const Blob colors = BoardBlobs::encodeColors(board(rows));
    // The last two columns were emptied, so exactly the bytes whose index ends in 8 or 9 must be
    // 255.
    for (int k = 0; k < 100; ++k) EXPECT_EQ(colors[k] == 255, k % 10 >= 8) << "byte " << k;
}

TEST(BoardBlobs, IcedAndPowerStarsSaveTheirOwnCodes) {
    BoardGrid grid = board({kEmptyRow, kEmptyRow, ".....g....", kEmptyRow, kEmptyRow, kEmptyRow,
                            kEmptyRow, kEmptyRow, kEmptyRow, "HVX#......"});
    const Blob colors = BoardBlobs::encodeColors(grid);
    const Blob ice = BoardBlobs::encodeIce(grid);
    // Row 2, column 5 is byte 25. The colour code is the same as for a star without ice; the ice
    // is kept only in the other blob.
    EXPECT_EQ(colors[25], 0);
    EXPECT_EQ(ice[25], 1);
    EXPECT_EQ(BoardBlobs::encodeLevelIce(grid)[25], 1);
    EXPECT_EQ(BoardBlobs::encodeLevelIceColors(grid)[25], 0);
    // The bottom row starts at byte 90. The four special stars have codes above the plain 0 to 4,
    // and the cell after them is empty.
    EXPECT_EQ((Blob{colors[90], colors[91], colors[92], colors[93], colors[94]}),
              (Blob{6, 7, 8, 5, 255}));
    EXPECT_EQ(ice[90] + ice[91] + ice[92] + ice[93], 0);
    EXPECT_EQ(BoardBlobs::decodeSaved(colors, ice), grid);
}

TEST(BoardBlobs, BoardsComeBackExactlyAndBytesRoundTrip) {
    for (long seed = 1; seed <= 50; ++seed) {
        BoardGrid grid = randomBoard(seed, 5, static_cast<int>(seed % 60), 20);
        // Puts one star of a chosen code on the random board, so that the codes 0 to 8 all occur,
        // with and without ice. Seed 14 puts code 5 (14 % 9) with ice on cell 14.
        grid.put(GridCell::fromIndex(static_cast<int>(seed)), static_cast<int>(seed % 9),
                 seed % 2 == 0);
        const Blob colors = BoardBlobs::encodeColors(grid);
        const Blob ice = BoardBlobs::encodeIce(grid);
        std::optional<BoardGrid> back = BoardBlobs::decodeSaved(colors, ice);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, grid) << boardText(grid);
        // Encoding the decoded board again must give the same bytes, so repeated saving and
        // loading changes nothing.
        EXPECT_EQ(BoardBlobs::encodeColors(*back), colors);
        EXPECT_EQ(BoardBlobs::encodeIce(*back), ice);
    }
}

TEST(BoardBlobs, ABlobOfTheWrongSizeIsNotUsed) {
    const BoardGrid grid = board(kFull);
    const Blob colors = BoardBlobs::encodeColors(grid);
    Blob ice(100, 1);
    LogCapture log;
    // Without usable colours there is no board at all, however good the ice blob is.
    EXPECT_FALSE(BoardBlobs::decodeSaved(Blob{}, ice).has_value());
    EXPECT_FALSE(BoardBlobs::decodeSaved(Blob(101, 0), ice).has_value());
    EXPECT_EQ(log.count("colour blob holds 0 bytes, not 100"), 1);
    EXPECT_EQ(log.count("colour blob holds 101 bytes, not 100"), 1);

    log.clear();
    // Ice of the wrong size costs only the ice, since the colours alone still make a playable
    // board.
    std::optional<BoardGrid> noIce = BoardBlobs::decodeSaved(colors, Blob(99, 1));
    EXPECT_EQ(noIce, grid) << "the colours are kept, without ice";
    EXPECT_EQ(log.count("ice blob holds 99 bytes"), 1);
}

TEST(BoardBlobs, CorruptBytesGiveEmptyCellsAndNoIceWithALogLine) {
    Blob colors(100, 255);
    Blob ice(100, 0);
    colors[0] = 3;
    ice[0] = 1;
    // The highest known code is 8, so 9 and 254 are the two unknown ones. They become empty cells,
    // while 255 is the regular mark for empty and is not counted.
    colors[1] = 9;
    colors[2] = 254;
    colors[3] = 2;
    // A flag of 2 is not read as ice, so cell 3 keeps its star without any. With the flag on the
    // empty cell 4 this makes the two ice bytes that are logged.
    ice[3] = 2;
    ice[4] = 1;  // on an empty cell
    LogCapture log;
    std::optional<BoardGrid> grid = BoardBlobs::decodeSaved(colors, ice);
    ASSERT_TRUE(grid.has_value());
    EXPECT_TRUE(boardIs(*grid, {"p..Y......", kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                                kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow}));
    EXPECT_EQ(log.count("2 cells hold no known star code"), 1) << log.joined();
    EXPECT_EQ(log.count("2 ice bytes are not 0 or 1, or mark an empty cell"), 1) << log.joined();
}

TEST(BoardBlobs, AContinuedLevelGetsBackTheIceItStartedWith) {
    const BoardGrid built = board({kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                                   kEmptyRow, kEmptyRow, "p.........", "GRrB......"});
    // The ice sits at bytes 80 and 92, the p in row 8 and the r in row 9.
    const Blob levelIce = BoardBlobs::encodeLevelIce(built);
    const Blob levelIceColors = BoardBlobs::encodeLevelIceColors(built);

    BoardGrid drawn = board({kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                             kEmptyRow, kEmptyRow, "YYYYYYYYYY", "yYYYYYYYYY"});
    // The saved ice replaces what was drawn: cells 80 and 92 get ice and their old colours, and
    // the drawn ice at cell 90 goes. The other stars keep their drawn colours.
    BoardBlobs::applyLevelIce(levelIce, levelIceColors, drawn);
    EXPECT_TRUE(boardIs(drawn, {kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                                kEmptyRow, kEmptyRow, "pYYYYYYYYY", "YYrYYYYYYY"}));

    LogCapture log;
    BoardGrid withoutColours = board({kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                                      kEmptyRow, kEmptyRow, kEmptyRow, "YYYYYYYYYY", "yYYYYYYYYY"});
    // Without the colours the ice still returns to the same two cells, on whatever stars were
    // drawn there.
    BoardBlobs::applyLevelIce(levelIce, Blob{}, withoutColours);
    EXPECT_TRUE(
        boardIs(withoutColours, {kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                                 kEmptyRow, kEmptyRow, "yYYYYYYYYY", "YYyYYYYYYY"}));
    BoardGrid withoutIce = drawn;
    BoardBlobs::applyLevelIce(Blob(3, 1), levelIceColors, withoutIce);
    // An ice blob of the wrong size counts as no ice, so the ice already on the board is removed
    // as well. The search looks for the characters of iced stars.
    EXPECT_EQ(withoutIce.toText().find_first_of("grypbhvx%"), std::string::npos);
    EXPECT_EQ(log.count("not 100; not used"), 2);

    // Starts with 100 in all cells, which changes nothing. Byte 95 then empties row 9, column 5,
    // even though no ice is given; the unknown 42 in byte 96 leaves its star alone and is logged.
    Blob emptying(100, 100);
    emptying[95] = 255;
    emptying[96] = 42;
    BoardGrid grid = board(kFull);
    BoardBlobs::applyLevelIce(Blob(100, 0), emptying, grid);
    EXPECT_FALSE(grid.hasStar(9, 5));
    EXPECT_EQ(grid.code(9, 6), board(kFull).code(9, 6));
    EXPECT_EQ(log.count("1 level ice colours are no known star code"), 1);
}

}  // namespace
