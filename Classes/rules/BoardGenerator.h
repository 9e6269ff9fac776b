// A new level's board as functions over a grid: colour draws, returning and relive ice, the
// first-level tutorial layout and the level-start power stars, in the board's draw order.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "rules/BoardBlobs.h"
#include "rules/BoardGrid.h"
#include "rules/PowerStarChoice.h"

// A level record's colour weights, slot 1 first. A weight of 0 takes its slot out; the loader
// guarantees that the positive weights fill the leading slots and that one at least is positive.
using ColourWeights = std::array<int, 5>;

// The previous board's frozen stars: entry k (cell 10·i + j) is the colour that the grey star
// in that cell remembers (its perColor), or BoardGenerator::kNoLeftover for a cell without one.
using Leftovers = std::array<int, BoardGrid::kCells>;

// A plain star that the level start turns into a bought power star.
struct PlacedPowerStar {
    GridCell cell;
    int code = BoardGrid::kEmpty;  // StarCode::RowMissile, ColumnMissile or BombStar
    bool operator==(const PlacedPowerStar& o) const { return cell == o.cell && code == o.code; }
};

// Everything one board's generation reads besides the random stream.
struct GenerationInput {
    ColourWeights weights{};
    // A resumed game: the saved colour and ice blobs. A colour blob that cannot be used (not
    // 100 bytes) gives a newly drawn board instead, with a log line, so a resume never starts
    // on an empty board.
    bool restore = false;
    BoardBlobs::Blob savedColours;
    BoardBlobs::Blob savedIce;
    // The first level of a new player: the tutorial layout over the drawn colours (new boards
    // only).
    bool tutorial = false;
    // A continued level: the ice it started with, from the level-ice blobs.
    bool relive = false;
    BoardBlobs::Blob levelIce;
    BoardBlobs::Blob levelIceColours;
    // The previous level's frozen stars; nothing when there is no previous board.
    std::optional<Leftovers> leftovers;
};

struct GeneratedBoard {
    BoardGrid grid;
    // The colour of each slot, slot 1 first: one per positive weight.
    std::vector<int> slotColours;
    // Cells whose iced star came back from the previous board. The board hides them (unless
    // restoring) while the previous board's grey stars still stand in their place.
    std::array<bool, BoardGrid::kCells> fromPrevious{};
};

// Stateless. Every draw goes through GameRandom::between, the game's one lrand48 stream, in
// the order the board makes them, so StarMatrix and the balancing bots calling these functions
// after the same seed get the same boards:
//   seed(seconds);  slotColours (m draws, none when all five weights are positive);
//   100 colour draws, cell 0 to 99 (none when restoring);  later, at the level's start,
//   startPowerStars (three draws, fewer on a board with at most one plain free star).
class BoardGenerator {
public:
    // The colours slots are taken from, in this order: yellow, purple, green, blue, red.
    static constexpr std::array<int, 5> kColourPool{StarCode::Yellow, StarCode::Purple,
                                                    StarCode::Green, StarCode::Blue, StarCode::Red};
    // A leftover entry for a cell without a frozen star (perColor's "none" is 10, which a grey
    // star never remembers).
    static constexpr int kNoLeftover = -1;

    // --- Seeding -------------------------------------------------------------------------------

    // Seeds the stream for a board. The board seeds with the clock in whole seconds, so two
    // boards of one level built within one second are equal.
    static void seed(long seconds);
    // seed() with the game's clock (zv::Clock, in whole seconds cut to 32 bits); answers the seed
    // used.
    static long seedFromClock();

    // --- Colours -------------------------------------------------------------------------------

    // m: how many weights are positive.
    static int colourCount(const ColourWeights& weights);
    // The slot colours: with m = 5 the pool in its order and no draw; otherwise m draws, each
    // taking pool[between(0, size − 1)] out of what is left of the pool.
    static std::vector<int> slotColours(const ColourWeights& weights);
    // One star's colour: r = between(1, total of the weights); the colour of the first
    // slot whose running sum reaches r. A broken record (no reachable slot, negative weights,
    // a total beyond 32 bits) still answers a plain colour: the last slot colour, or yellow
    // when there is none. Weights without a positive one make no draw.
    static int getStarColor(const ColourWeights& weights, const std::vector<int>& slotColours);
    // A full board of 100 colour draws, cell 0 to 99, no ice.
    static BoardGrid drawGrid(const ColourWeights& weights, const std::vector<int>& slotColours);

    // --- Overlays on a drawn board -------------------------------------------------------------

    // The first level's fixed cells, which make the guided taps work out: a red pair, six
    // greens enclosed so that they leave a missile, eight yellows that leave a bomb star.
    static void applyTutorialLayout(BoardGrid& grid);
    // The cells the guide accepts at its steps 0, 1 and 2 (list 1, 2 and 3); empty otherwise.
    static std::vector<GridCell> guideStars(int list);
    // A continued level gets back the ice it started with (BoardBlobs::applyLevelIce).
    static void applyReliveIce(BoardGrid& grid, const BoardBlobs::Blob& levelIce,
                               const BoardBlobs::Blob& levelIceColours);
    // Every star left on a board when it ends is frozen remembering its code, iced ones too.
    static Leftovers leftoversOf(const BoardGrid& endedBoard);
    // The previous level's frozen stars come back as iced stars of their remembered kind in
    // their cells, whatever colour was drawn there: a plain colour, or a power star left
    // frozen; an empty cell (a restored or relive board may have some) stays empty. Answers
    // the cells that took a leftover. A remembered value that is no star (grey) cannot come
    // from a frozen board; such a cell is iced with its drawn colour and logged.
    static std::array<bool, BoardGrid::kCells> returnLeftovers(BoardGrid& grid,
                                                               const Leftovers& leftovers);

    // --- The whole generation ------------------------------------------------------------------

    // After seed(): slot colours; the colours and ice (restored, or drawn then the tutorial);
    // the relive ice; the previous board's leftovers. The level-ice record of the new board
    // is BoardBlobs::encodeLevelIce / encodeLevelIceColors of the result.
    static GeneratedBoard generate(const GenerationInput& input);

    // --- Level start -----------------------------------------------------------------------------

    // The bought power stars, placed when the level's start panel closes: for row, column and
    // bomb in turn, one plain (code 0 to 4) star that is not iced is drawn from those of the
    // board as it then is, row by row, with between(0, count − 1); the draw is made
    // whether or not that kind was bought, and only a bought kind changes the star. So the
    // placed stars are distinct. Answers the placed stars in that order; the grid is not
    // changed (applyPowerStars does it).
    static std::vector<PlacedPowerStar> startPowerStars(const BoardGrid& grid,
                                                        const PowerStarChoice& bought);
    static void applyPowerStars(BoardGrid& grid, const std::vector<PlacedPowerStar>& placed);
};
