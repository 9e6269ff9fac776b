/*
 * Checks board generation by fixing the random seed and comparing the resulting boards, cell by
 * cell or by share of colour. generateWith seeds the shared lrand48 stream and generates at once,
 * so one seed and one input give one board. Where the number of draws matters, a test seeds, runs
 * the code and then calls drawsSince, which reads and restarts that same stream and so has to come
 * after the results are taken. Expected boards are text rows: capitals are free stars, small
 * letters are iced ones and a dot is an empty cell.
 */
#include "rules/BoardGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "rules/BoardRules.h"
#include "state/GameUtil.h"
#include "support/BoardText.h"
#include "support/LogCapture.h"

namespace {

using Cells = std::vector<GridCell>;
const std::string kEmptyRow = "..........";
// Five positive weights put all five colours in play. kThree leaves the last two at zero, so it
// has three slots with shares of 30, 30 and 20 out of 80.
const ColourWeights kFive{20, 20, 20, 20, 20};
const ColourWeights kThree{30, 30, 20, 0, 0};

// Seeding on each call makes the calls independent of their order in a test: draws made by earlier
// code cannot leak into the board.
GeneratedBoard generateWith(long seed, const GenerationInput& input) {
    BoardGenerator::seed(seed);
    return BoardGenerator::generate(input);
}

GenerationInput newBoard(const ColourWeights& weights) {
    GenerationInput input;
    input.weights = weights;
    return input;
}

// How many draws the game's stream has made since it was seeded with `seed`: the position of
// its next value in a fresh stream from that seed.
int drawsSince(long seed) {
    // Reading this value uses up one draw and the stream is then restarted, so a caller must seed
    // again before drawing more. After a seed and three draws, next is the fourth value and the
    // loop meets it at n = 3; with no draw it matches at n = 0.
    const long next = lrand48();
    GameUtil::setRandSeed(seed);
    for (int n = 0; n < 1000; ++n) {
        if (lrand48() == next) return n;
    }
    // No match within 1000 values. The tests expect 0, 3 or the slot count, so -1 fails them.
    return -1;
}

// --- Slot colours and weights ----------------------------------------------------------------

TEST(BoardGeneratorSlots, FiveColoursTakeThePoolInItsOrderWithoutADraw) {
    // The weights are not in sorted order, so a result sorted by weight would fail. With all five
    // colours in use there is nothing to choose, and the stream stays untouched.
    BoardGenerator::seed(11);
    EXPECT_EQ(BoardGenerator::slotColours({5, 1, 9, 3, 7}),
              (std::vector<int>{StarCode::Yellow, StarCode::Purple, StarCode::Green, StarCode::Blue,
                                StarCode::Red}));
    EXPECT_EQ(drawsSince(11), 0);
}

TEST(BoardGeneratorSlots, FewerColoursAreDistinctPoolColoursInRandomOrder) {
    // These records use 1, 2, 3 and 4 slots, which covers each count below five.
    const ColourWeights byCount[] = {{9, 0, 0, 0, 0}, {5, 5, 0, 0, 0}, kThree, {4, 3, 2, 1, 0}};
    for (const ColourWeights& weights : byCount) {
        const int m = BoardGenerator::colourCount(weights);
        std::set<int> firstSlot;
        std::set<std::vector<int>> orders;
        for (long seed = 1; seed <= 200; ++seed) {
            BoardGenerator::seed(seed);
            const std::vector<int> slots = BoardGenerator::slotColours(weights);
            ASSERT_EQ(static_cast<int>(slots.size()), m);
            // Restarting the stream here does no harm, because slots is already filled and the
            // next turn of the loop seeds again.
            EXPECT_EQ(drawsSince(seed), m) << "one draw per slot, m = " << m;
            EXPECT_EQ(std::set<int>(slots.begin(), slots.end()).size(), slots.size());
            for (int c : slots) EXPECT_TRUE(StarCode::isPlain(c));
            firstSlot.insert(slots[0]);
            orders.insert(slots);
        }
        EXPECT_EQ(firstSlot.size(), 5u) << "every colour can lead, m = " << m;
        if (m == 2) {
            // Two different colours out of five, in order, make 5 * 4 = 20 lists, and the 200
            // seeds have to meet them all.
            EXPECT_EQ(orders.size(), 20u) << "every ordered pair of colours occurs";
        }
    }
}

TEST(BoardGeneratorSlots, AThreeColourLevelDrawsItsSlotsByWeight) {
    int perSlot[3] = {};
    int cells = 0;
    for (long seed = 1; seed <= 300; ++seed) {
        const GeneratedBoard b = generateWith(seed, newBoard(kThree));
        ASSERT_EQ(b.slotColours.size(), 3u);
        for (int k = 0; k < BoardGrid::kCells; ++k) {
            const int code = b.grid.code(GridCell::fromIndex(k));
            // The position of the cell's colour in slotColours is its slot, so perSlot counts by
            // weight index whichever colours this seed picked.
            const auto slot = std::find(b.slotColours.begin(), b.slotColours.end(), code);
            ASSERT_NE(slot, b.slotColours.end())
                << "a colour outside the level" << boardText(b.grid);
            ++perSlot[slot - b.slotColours.begin()];
            ++cells;
            EXPECT_FALSE(b.grid.isIce(GridCell::fromIndex(k)));
        }
    }
    // 30 000 cells: one standard deviation of a share is below 0.003.
    EXPECT_NEAR(perSlot[0] / double(cells), 30.0 / 80, 0.015);
    // The expected shares are 0.375, 0.375 and 0.25. The tolerance of 0.015 is about five standard
    // deviations, and the fixed seeds make the outcome the same on each run.
    EXPECT_NEAR(perSlot[1] / double(cells), 30.0 / 80, 0.015);
    EXPECT_NEAR(perSlot[2] / double(cells), 20.0 / 80, 0.015);
}

TEST(BoardGeneratorSlots, ABrokenRecordStillDrawsPlainColoursAndSaysSo) {
    LogCapture log;
    for (const ColourWeights& weights :
         {ColourWeights{0, 0, 0, 0, 0}, ColourWeights{0, 40, 0, 0, 0},
          ColourWeights{-5, 10, 0, 0, 0}, ColourWeights{INT32_MAX, INT32_MAX, 1, 0, 0}}) {
        const GeneratedBoard b = generateWith(3, newBoard(weights));
        for (int k = 0; k < BoardGrid::kCells; ++k) {
            ASSERT_TRUE(StarCode::isPlain(b.grid.code(GridCell::fromIndex(k))));
        }
    }
    // The first three records cause the message: all zeros, a zero before the 40, and a negative
    // first weight. The fourth is a proper leading run, but its sum of 4294967295 does not fit a
    // 32-bit int; it must still give plain colours, without this message.
    EXPECT_EQ(log.count("are not a leading run of positive weights"), 3) << log.joined();
}

// --- Same seed, same board ---------------------------------------------------------------------

TEST(BoardGeneratorSeed, TwoBoardsOfOneLevelWithinOneSecondAreEqual) {
    GenerationInput input = newBoard(kThree);
    // The leftovers are made once and shared by all the calls, so the two boards of a pair have
    // identical input.
    input.leftovers = BoardGenerator::leftoversOf(randomBoard(5, 4, 80));
    for (long second : {1700000000L, 1700000001L}) {
        const GeneratedBoard a = generateWith(second, input);
        const GeneratedBoard b = generateWith(second, input);
        EXPECT_EQ(a.grid, b.grid);
        EXPECT_EQ(a.slotColours, b.slotColours);
    }
    // Without this check the equalities above would also hold for a generator that ignored its
    // seed.
    EXPECT_NE(generateWith(1700000000L, input).grid, generateWith(1700000001L, input).grid);
}

// --- Returning ice -----------------------------------------------------------------------------

TEST(BoardGeneratorLeftovers, FrozenStarsComeBackIcedInTheirOwnColour) {
    // The previous board as it ended: a blue and a red in the bottom-left corner, a green that
    // was still iced, and a lonely purple higher up.
    const BoardGrid ended = board({kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                                   kEmptyRow, "P.........", "g.........", "BR........"});
    // A single positive weight gives every drawn cell the same colour, so the expected board can
    // be built from slotColours[0] without knowing which colour the seed chose.
    GenerationInput input = newBoard({50, 0, 0, 0, 0});
    input.leftovers = BoardGenerator::leftoversOf(ended);
    const GeneratedBoard b = generateWith(8, input);
    ASSERT_EQ(b.slotColours.size(), 1u);
    const char drawn = BoardGrid::symbolFor(b.slotColours[0], false);
    std::vector<std::string> rows(10, std::string(10, drawn));
    // The free stars and the already iced green alike return as small letters, in the cells where
    // they stood.
    rows[7][0] = 'p';
    rows[8][0] = 'g';
    rows[9][0] = 'b';
    rows[9][1] = 'r';
    EXPECT_TRUE(boardIs(b.grid, rows));
    for (int k = 0; k < BoardGrid::kCells; ++k) {
        // A cell's index is row * 10 + column, so (7,0), (8,0), (9,0) and (9,1) give 70, 80, 90
        // and 91. The other cells must be marked as newly drawn.
        EXPECT_EQ(b.fromPrevious[k], k == 70 || k == 80 || k == 90 || k == 91) << "cell " << k;
    }
}

TEST(BoardGeneratorLeftovers, FrozenPowerStarsComeBackIcedAsTheirOwnKind) {
    // A row missile, a column missile and a bomb star were left when the board ended.
    const BoardGrid ended = board({kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                                   kEmptyRow, kEmptyRow, "H.........", "VX........"});
    GenerationInput input = newBoard({50, 0, 0, 0, 0});
    input.leftovers = BoardGenerator::leftoversOf(ended);
    LogCapture log;
    const GeneratedBoard b = generateWith(8, input);
    const char drawn = BoardGrid::symbolFor(b.slotColours[0], false);
    std::vector<std::string> rows(10, std::string(10, drawn));
    // The code survives the carry-over and ice is added to it: H becomes h, V becomes v and X
    // becomes x.
    rows[8][0] = 'h';
    rows[9][0] = 'v';
    rows[9][1] = 'x';
    EXPECT_TRUE(boardIs(b.grid, rows));
    EXPECT_EQ(log.count("frozen stars"), 0) << log.joined();
}

TEST(BoardGeneratorLeftovers, AnEmptyRestoredCellStaysEmptyAndTheStreamIsUnchanged) {
    const BoardGrid saved = board({"GG........", kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                                   kEmptyRow, kEmptyRow, kEmptyRow, "RR........", "BBy......."});
    Leftovers leftovers;
    // All entries are cleared before two are set. The index is the cell index, so 0 is (0,0) and 5
    // is (0,5).
    leftovers.fill(BoardGenerator::kNoLeftover);
    leftovers[0] = StarCode::Purple;
    leftovers[5] = StarCode::Purple;  // over an empty cell of the saved board
    GenerationInput input = newBoard(kThree);
    input.restore = true;
    input.savedColours = BoardBlobs::encodeColors(saved);
    input.savedIce = BoardBlobs::encodeIce(saved);
    input.leftovers = leftovers;
    const GeneratedBoard b = generateWith(21, input);
    // Cell 0 held a free green and becomes an iced purple, so a leftover wins over a saved star.
    // Cell 5 was empty and stays so: on a restore a leftover can replace a star but does not
    // create one. The saved ice at (9,2) is kept as well.
    EXPECT_TRUE(boardIs(b.grid, {"pG........", kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                                 kEmptyRow, kEmptyRow, kEmptyRow, "RR........", "BBy......."}));
    EXPECT_FALSE(b.fromPrevious[5]);
    // A restore still draws the slot colours, and nothing else.
    EXPECT_EQ(drawsSince(21), 3);
}

TEST(BoardGeneratorLeftovers, AResumeWithoutASavedBoardDrawsANewOne) {
    LogCapture log;
    GenerationInput input = newBoard(kFive);
    input.restore = true;
    // The blob is built with 99, one short of the 100 cells, and is treated as no saved board at
    // all.
    input.savedColours = BoardBlobs::Blob(99, 0);
    const GeneratedBoard b = generateWith(4, input);
    EXPECT_EQ(b.grid.starCount(), 100);
    // The fallback must draw just what a plain new level draws from seed 4, so the failed resume
    // may not use up a value of the stream first.
    EXPECT_EQ(b.grid, generateWith(4, newBoard(kFive)).grid);
    EXPECT_EQ(log.count("no saved board to resume; drawing a new one"), 1) << log.joined();
}

// --- Relive ice --------------------------------------------------------------------------------

TEST(BoardGeneratorRelive, AContinuedLevelGetsBackTheIceItStartedWith) {
    // The level as it started: three iced stars, one of them purple.
    const BoardGrid started = board({"p.........", kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                                     kEmptyRow, kEmptyRow, kEmptyRow, ".....y....", "........gb"});
    GenerationInput input = newBoard(kFive);
    input.relive = true;
    input.levelIce = BoardBlobs::encodeLevelIce(started);
    input.levelIceColours = BoardBlobs::encodeLevelIceColors(started);
    // The same seed and weights run with and without the relive data. Cells 0, 85, 98 and 99 take
    // their code and ice from the starting board; elsewhere the two runs must agree, so laying the
    // ice on top may not shift the draws.
    const GeneratedBoard b = generateWith(99, input);
    const BoardGrid drawn = generateWith(99, newBoard(kFive)).grid;
    for (int k = 0; k < BoardGrid::kCells; ++k) {
        const GridCell c = GridCell::fromIndex(k);
        if (started.hasStar(c)) {
            EXPECT_EQ(b.grid.code(c), started.code(c)) << "cell " << k;
            EXPECT_TRUE(b.grid.isIce(c)) << "cell " << k;
        } else {
            EXPECT_EQ(b.grid.code(c), drawn.code(c)) << "cell " << k;
            EXPECT_FALSE(b.grid.isIce(c)) << "cell " << k;
        }
    }
    EXPECT_EQ(b.grid.code(GridCell{0, 0}), StarCode::Purple);
}

// --- The first level ---------------------------------------------------------------------------

TEST(BoardGeneratorTutorial, TheLayoutOverwritesItsCellsAndKeepsTheDrawnRest) {
    const std::vector<std::string> layout = {
        "RRG.......", "PP........", kEmptyRow,    ".BBB......", "RGGGR.....",
        ".RGGGR....", "..PPP.RBRB", ".....BYYYY", ".....BYYYY", "......PPRR",
    };
    // A dot in the layout means that no star is fixed there, not that the cell ends up empty.
    // Those cells keep the colour drawn from the same seed, which is why the finished board has
    // 100 stars.
    const BoardGrid fixed = board(layout);
    for (long seed : {1L, 2L, 3L}) {
        const BoardGrid drawn = generateWith(seed, newBoard(kFive)).grid;
        GenerationInput input = newBoard(kFive);
        input.tutorial = true;
        const BoardGrid first = generateWith(seed, input).grid;
        for (int k = 0; k < BoardGrid::kCells; ++k) {
            const GridCell c = GridCell::fromIndex(k);
            EXPECT_EQ(first.code(c), fixed.hasStar(c) ? fixed.code(c) : drawn.code(c))
                << "cell " << k << boardText(first);
        }
        EXPECT_EQ(first.starCount(), 100);
    }
}

// The guide's steps, played through the rules on tutorial boards drawn from many seeds: the
// guide can only point at the right cell if the groups come out exactly as it expects.
TEST(BoardGeneratorTutorial, TheGuidedTapsWorkOutWhateverWasDrawnAround) {
    // With the direction fixed to a row, the group of six leaves a row missile whichever green is
    // tapped.
    const bool alwaysRow = true;
    for (long seed = 1; seed <= 40; ++seed) {
        for (GridCell green : BoardGenerator::guideStars(2)) {
            for (GridCell yellow : BoardGenerator::guideStars(3)) {
                GenerationInput input = newBoard(kFive);
                input.tutorial = true;
                // The taps change the grid, so each of the 6 * 8 combinations per seed needs a
                // freshly generated board.
                BoardGrid grid = generateWith(seed, input).grid;

                ClearResult pair =
                    BoardRules::tap(grid, BoardGenerator::guideStars(1)[0], alwaysRow);
                // Exactly 2 shows that the fixed cells around (0,0) and (0,1) keep drawn reds out
                // of the pair. Both cells are at the top of their columns, so nothing falls and
                // the greens stay where guideStars(2) has them.
                ASSERT_EQ(pair.counted, 2) << boardText(grid);
                BoardRules::compact(grid);

                ClearResult six = BoardRules::tap(grid, green, alwaysRow);
                ASSERT_EQ(six.counted, 6) << boardText(grid);
                BoardRules::compact(grid);
                // The missile stands in the tapped cell while the other five greens go. Below
                // (4,2) and (4,3) the layout has greens, so a missile made there drops to row 5.
                // Below (4,1) is a red, so it stays, as do missiles made in row 5.
                const bool lower = green == GridCell{4, 2} || green == GridCell{4, 3};
                const GridCell missile{green.i + (lower ? 1 : 0), green.j};
                ASSERT_EQ(grid.code(missile), StarCode::RowMissile) << boardText(grid);
                BoardRules::tap(grid, missile, alwaysRow);
                BoardRules::compact(grid);

                ClearResult eight = BoardRules::tap(grid, yellow, alwaysRow);
                ASSERT_EQ(eight.counted, 8) << boardText(grid);
                BoardRules::compact(grid);
                // Clearing has so far happened above row 7, so the yellows have not moved. A bomb
                // star made in row 7 falls to row 8 because the yellow below it went too; one made
                // in row 8 rests on row 9.
                const GridCell bomb{yellow.i == 7 ? 8 : yellow.i, yellow.j};
                ASSERT_EQ(grid.code(bomb), StarCode::BombStar) << boardText(grid);
            }
        }
    }
}

TEST(BoardGeneratorTutorial, GuideListsAreTheLayoutsGroups) {
    EXPECT_EQ(BoardGenerator::guideStars(1), (Cells{{0, 0}, {0, 1}}));
    EXPECT_EQ(BoardGenerator::guideStars(2).size(), 6u);
    EXPECT_EQ(BoardGenerator::guideStars(3).size(), 8u);
    // Steps outside 1 to 3 give an empty list, so taking element 0 is valid for those three steps
    // alone.
    EXPECT_TRUE(BoardGenerator::guideStars(0).empty());
    EXPECT_TRUE(BoardGenerator::guideStars(4).empty());
}

// --- Level-start power stars -------------------------------------------------------------------

TEST(BoardGeneratorPowerStars, AllThreeBoughtMakeThreeDifferentPlainStarsPowerStars) {
    for (long seed = 1; seed <= 200; ++seed) {
        // Five free plain stars among grey, iced and power stars.
        const BoardGrid grid = board({"#g.p.....G", kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                                      kEmptyRow, kEmptyRow, kEmptyRow, "H.........", "RBY#bx...."});
        BoardGenerator::seed(seed);
        const std::vector<PlacedPowerStar> placed =
            BoardGenerator::startPowerStars(grid, PowerStarChoice{true, true, true});
        ASSERT_EQ(placed.size(), 3u);
        EXPECT_EQ(placed[0].code, StarCode::RowMissile);
        EXPECT_EQ(placed[1].code, StarCode::ColumnMissile);
        EXPECT_EQ(placed[2].code, StarCode::BombStar);
        std::set<int> cells;
        // The candidates are G at (0,9) and R, B and Y at (9,0) to (9,2); grey, iced and power
        // stars must be passed over.
        for (const PlacedPowerStar& p : placed) {
            cells.insert(p.cell.index());
            EXPECT_TRUE(StarCode::isPlain(grid.code(p.cell)) && !grid.isIce(p.cell))
                << "picked " << p.cell.i << "," << p.cell.j;
        }
        // Three different indices mean that a cell taken by one kind is no longer offered to the
        // next.
        EXPECT_EQ(cells.size(), 3u);
        BoardGrid after = grid;
        BoardGenerator::applyPowerStars(after, placed);
        // The board already held H and the iced x, so three more make 5. The list from
        // powerStarCells therefore includes iced power stars.
        EXPECT_EQ(BoardRules::powerStarCells(after).size(), 5u);
    }
}

TEST(BoardGeneratorPowerStars, EveryKindDrawsWhetherBoughtOrNot) {
    const BoardGrid grid = generateWith(1, newBoard(kFive)).grid;
    for (int mask = 0; mask < 8; ++mask) {
        // Bits 0, 1 and 2 buy the row missile, the column missile and the bomb star. Mask 5 buys
        // the first and the last, so two are placed.
        BoardGenerator::seed(77);
        const std::vector<PlacedPowerStar> placed = BoardGenerator::startPowerStars(
            grid, PowerStarChoice{(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0});
        // Even mask 0 makes three draws, so what was bought does not shift the later values of the
        // stream for a given seed.
        EXPECT_EQ(drawsSince(77), 3) << "mask " << mask;
        EXPECT_EQ(placed.size(), static_cast<size_t>(__builtin_popcount(mask)));
    }
}

TEST(BoardGeneratorPowerStars, ABoardWithOneFreePlainStarGetsOneAndDrawsNothing) {
    const BoardGrid grid = board({"#g.......H", kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow,
                                  kEmptyRow, kEmptyRow, kEmptyRow, kEmptyRow, "rbY#......"});
    BoardGenerator::seed(5);
    const std::vector<PlacedPowerStar> placed =
        BoardGenerator::startPowerStars(grid, PowerStarChoice{true, true, true});
    // One free plain star: the row missile takes it without a draw, the others find none.
    ASSERT_EQ(placed.size(), 1u);
    // Y at (9,2) is the sole candidate, and the row missile gets it as the first kind in order.
    // The list can thus be shorter than the number of kinds bought.
    EXPECT_EQ(placed[0], (PlacedPowerStar{GridCell{9, 2}, StarCode::RowMissile}));
    EXPECT_EQ(drawsSince(5), 0);
}

}  // namespace
