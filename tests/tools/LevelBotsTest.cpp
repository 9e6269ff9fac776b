#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BoardMoves.h"
#include "LevelBot.h"
#include "support/BoardText.h"

namespace {

struct Choice {
    const char* what;
    std::vector<std::string> lower;  // the bottom rows of the board
    GridCell smallest;               // the smallest-group bot's tap
    GridCell greedy;                 // the greedy bot's tap
};

GridCell at(int row, int column) {
    return GridCell{row, column};
}

// The bottom rows are rows 10 − n to 9; cells are given as (row, column).
const Choice kChoices[] = {
    {"a pair before a triple and a group of five",
     {"RRRGGBBBBB", "YYPPGGRRRR"},
     at(9, 0),
     at(8, 5)},
    {"of groups all of two, the first in reading order",
     {"GGRYBPGRPP", "RYBYGGRYBR"},
     at(8, 0),
     at(8, 0)},
    {"a group is played while a power star waits",
     {"X.........", "GRRRRRRBYP"},
     at(9, 1),
     at(9, 1)},
    {"the power star once no group is left", {"GH........", "RGYBPRGYBP"}, at(8, 1), at(8, 1)},
};

class LevelBotsChoice : public ::testing::TestWithParam<Choice> {};

TEST_P(LevelBotsChoice, SmallestAndGreedyTapWhereTheyShould) {
    const Choice& c = GetParam();
    const BoardGrid grid = board(bottom(c.lower));
    BotDice dice(1);
    auto smallest = LevelBot::byName("smallest");
    auto greedy = LevelBot::byName("greedy");
    ASSERT_TRUE(smallest && greedy);
    // A tap anywhere in a group plays it, so the group the tap belongs to is what counts.
    const auto groupOf = [&](GridCell cell) {
        for (const BoardMove& m : BoardMoves::list(grid)) {
            BoardGrid a = grid, b = grid;
            const auto alongRow = [] { return true; };
            BoardMoves::play(a, m.cell, alongRow);
            BoardMoves::play(b, cell, alongRow);
            if (a.toText() == b.toText()) return m.cell;
        }
        return GridCell{-1, -1};
    };
    const GridCell s = smallest->choose(grid, dice);
    const GridCell g = greedy->choose(grid, dice);
    EXPECT_EQ(groupOf(s), groupOf(c.smallest)) << c.what << boardText(grid);
    EXPECT_EQ(groupOf(g), groupOf(c.greedy)) << c.what << boardText(grid);
}

INSTANTIATE_TEST_SUITE_P(Boards, LevelBotsChoice, ::testing::ValuesIn(kChoices));

// Through whole boards, iced stars and power stars among them, every tap of the smallest-group
// bot is on a group no larger than any other on the board, and on a power star only when no
// group is left.
TEST(LevelBots, SmallestGroupBotTakesTheSmallestGroupThroughWholeBoards) {
    const auto alongRow = [] { return true; };
    auto bot = LevelBot::byName("smallest");
    BotDice dice(3);
    int taps = 0;
    for (long seed = 1; seed <= 20; ++seed) {
        BoardGrid grid = randomBoard(seed, 3 + seed % 3, 0, 10);
        while (!BoardRules::isEnded(grid)) {
            const std::vector<BoardMove> moves = BoardMoves::list(grid);
            int smallest = 0;
            for (const BoardMove& m : moves) {
                if (!m.power && (smallest == 0 || m.size < smallest)) smallest = m.size;
            }
            const GridCell cell = bot->choose(grid, dice);
            const auto chosen = std::find_if(moves.begin(), moves.end(),
                                             [&](const BoardMove& m) { return m.cell == cell; });
            ASSERT_NE(chosen, moves.end()) << "seed " << seed << boardText(grid);
            if (smallest == 0) {
                EXPECT_TRUE(chosen->power) << "seed " << seed << boardText(grid);
            } else {
                EXPECT_FALSE(chosen->power) << "seed " << seed << boardText(grid);
                EXPECT_EQ(chosen->size, smallest) << "seed " << seed << boardText(grid);
            }
            BoardMoves::play(grid, cell, alongRow);
            ++taps;
        }
    }
    EXPECT_GT(taps, 200);
}

TEST(LevelBots, EveryBotIsFoundByItsName) {
    for (const char* name : {"random", "smallest", "greedy", "lookahead", "expert"}) {
        auto bot = LevelBot::byName(name);
        ASSERT_TRUE(bot) << name;
        EXPECT_EQ(bot->name(), name);
    }
    EXPECT_FALSE(LevelBot::byName("smallest-group"));
}

}  // namespace
