#include "LookaheadBot.h"

#include <array>

#include "rules/BoardRules.h"
#include "rules/LevelRules.h"

namespace {

// Thinking never touches the game's stream: a missile in the mind always flies along its row.
const std::function<bool()> kRowInMind = [] { return true; };

// Below this many free stars the rest of the level is played out in full for every move.
constexpr int kEndgameStars = 45;
// How much the best reply counts against the move itself.
constexpr double kReplyWeight = 0.8;
// A group of the colour being saved up is left alone unless it is at least this large.
constexpr int kSavedColourGroup = 8;
constexpr double kSavedColourPenalty = 300;

int freeStars(const BoardGrid& grid, std::array<int, 5>* perColour) {
    int n = 0;
    perColour->fill(0);
    for (int k = 0; k < BoardGrid::kCells; ++k) {
        const GridCell c = GridCell::fromIndex(k);
        if (!grid.hasStar(c) || grid.isIce(c) || grid.isGrey(c)) continue;
        ++n;
        if (StarCode::isPlain(grid.code(c))) ++(*perColour)[grid.code(c)];
    }
    return n;
}

// Greedy to the end: the largest group each time, power stars last; points and bonus.
int greedyRollout(BoardGrid& grid) {
    int points = 0;
    for (;;) {
        const std::vector<BoardMove> moves = BoardMoves::list(grid);
        if (moves.empty()) break;
        const BoardMove* best = &moves.front();
        for (const BoardMove& m : moves) {
            if (!m.power && (best->power || m.size > best->size)) best = &m;
        }
        points += BoardMoves::play(grid, best->cell, kRowInMind).points;
    }
    return points + LevelRules::bonus(BoardRules::leftStarNum(grid));
}

}  // namespace

double LookaheadBot::twoPly(const BoardGrid& grid, const BoardMove& move, int savedColour) const {
    BoardGrid child = grid;
    const int gain = BoardMoves::play(child, move.cell, kRowInMind).points;
    const int reply = BoardMoves::largestGroup(child);
    double value = gain + kReplyWeight * BoardRules::points(reply);
    if (move.code == savedColour && move.size < kSavedColourGroup) value -= kSavedColourPenalty;
    return value;
}

double LookaheadBot::playedOut(const BoardGrid& grid, const BoardMove& move) const {
    BoardGrid child = grid;
    const int gain = BoardMoves::play(child, move.cell, kRowInMind).points;
    return gain + greedyRollout(child);
}

GridCell LookaheadBot::choose(const BoardGrid& grid, BotDice&) {
    const std::vector<BoardMove> moves = BoardMoves::list(grid);
    std::array<int, 5> perColour;
    const int stars = freeStars(grid, &perColour);
    bool anyGroup = false;
    for (const BoardMove& m : moves) anyGroup |= !m.power;

    const BoardMove* best = nullptr;
    double bestValue = 0;
    if ((expert_ && stars <= kEndgameStars) || !anyGroup) {
        for (const BoardMove& m : moves) {
            const double v = playedOut(grid, m);
            if (!best || v > bestValue) best = &m, bestValue = v;
        }
        return best->cell;
    }
    int saved = 0;
    for (int c = 1; c < 5; ++c) {
        if (perColour[c] > perColour[saved]) saved = c;
    }
    for (const BoardMove& m : moves) {
        if (m.power) continue;  // kept for the end
        const double v = twoPly(grid, m, saved);
        if (!best || v > bestValue) best = &m, bestValue = v;
    }
    return best->cell;
}
