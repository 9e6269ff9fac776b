// Costs of the board's grid rules: one tap's search, clear and compaction on full boards, and
// whole levels played by the rules alone, as the balancing bots and soak tests play them.
#include <benchmark/benchmark.h>

#include <vector>

#include "rules/BoardRules.h"
#include "rules/GameRandom.h"

namespace {

// A new level's board: five colours drawn evenly, and the previous level's leftovers back as
// iced stars of their own colour in their cells.
BoardGrid drawBoard(const BoardGrid* previous) {
    BoardGrid grid;
    for (int k = 0; k < BoardGrid::kCells; ++k) {
        const GridCell c = GridCell::fromIndex(k);
        const int drawn = GameRandom::between(0, 4);
        if (previous && previous->hasStar(c)) {
            grid.put(c, previous->code(c), true);
        } else {
            grid.put(c, drawn);
        }
    }
    return grid;
}

std::vector<BoardGrid> fullBoards(int count) {
    GameRandom::seed(1);
    std::vector<BoardGrid> boards;
    for (int n = 0; n < count; ++n) boards.push_back(drawBoard(nullptr));
    return boards;
}

// Every move a player has: one cell per clearable group and every free power star.
std::vector<GridCell> playableCells(const BoardGrid& grid) {
    std::vector<GridCell> cells;
    bool seen[BoardGrid::kCells] = {};
    for (int k = 0; k < BoardGrid::kCells; ++k) {
        const GridCell c = GridCell::fromIndex(k);
        if (seen[k] || !grid.hasStar(c) || grid.isIce(c) || grid.isGrey(c)) continue;
        if (grid.isPowerStar(c)) {
            cells.push_back(c);
            continue;
        }
        const std::vector<GridCell> group = BoardRules::findGroup(grid, c);
        for (GridCell g : group) seen[g.index()] = true;
        if (group.size() > 1) cells.push_back(c);
    }
    return cells;
}

struct LevelOutcome {
    int taps = 0;
    int points = 0;
    int left = 0;
};

LevelOutcome playLevel(BoardGrid& grid) {
    LevelOutcome out;
    while (!BoardRules::isEnded(grid)) {
        const std::vector<GridCell> cells = playableCells(grid);
        const GridCell pick = cells[GameRandom::between(0, static_cast<int>(cells.size()) - 1)];
        const bool row = BoardRules::tapDrawsMissile(grid, pick) &&
                         GameRandom::percent(BoardRules::kRowMissilePercent);
        ClearResult r = BoardRules::tap(grid, pick, row);
        ++out.taps;
        out.points += r.points;
        const std::vector<StarMove> moves = BoardRules::compact(grid);
        for (const ClearResult& blast : BoardRules::fireChain(grid, r.chain, moves))
            out.points += blast.points;
    }
    out.left = BoardRules::leftStarNum(grid);
    return out;
}

void BM_GroupSearch(benchmark::State& state) {
    const std::vector<BoardGrid> boards = fullBoards(64);
    size_t n = 0;
    for (auto _ : state) {
        const BoardGrid& grid = boards[n % boards.size()];
        benchmark::DoNotOptimize(BoardRules::findGroup(grid, GridCell::fromIndex(n % 100)));
        ++n;
    }
}
BENCHMARK(BM_GroupSearch);

// The rules' share of one tap: the group, its clearing and the compaction after it.
void BM_TapClearCompact(benchmark::State& state) {
    const std::vector<BoardGrid> boards = fullBoards(64);
    std::vector<GridCell> taps;
    for (const BoardGrid& grid : boards) taps.push_back(BoardRules::findHint(grid).front());
    size_t n = 0;
    for (auto _ : state) {
        BoardGrid grid = boards[n % boards.size()];
        const std::vector<GridCell> group = BoardRules::findGroup(grid, taps[n % taps.size()]);
        ClearResult r = BoardRules::clearGroup(
            grid, group, BoardRules::powerStarFor(static_cast<int>(group.size()), true));
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(BoardRules::compact(grid));
        ++n;
    }
}
BENCHMARK(BM_TapClearCompact);

void BM_EndTestAndHint(benchmark::State& state) {
    const std::vector<BoardGrid> boards = fullBoards(64);
    size_t n = 0;
    for (auto _ : state) {
        const BoardGrid& grid = boards[n++ % boards.size()];
        benchmark::DoNotOptimize(BoardRules::isEnded(grid));
        benchmark::DoNotOptimize(BoardRules::findHint(grid));
    }
}
BENCHMARK(BM_EndTestAndHint);

// Levels played back to back on one core, each new board carrying the leftovers of the last
// one as ice, with random moves until no move is left.
void BM_RandomLevels(benchmark::State& state) {
    GameRandom::seed(2);
    BoardGrid previous;
    bool first = true;
    int64_t levels = 0, taps = 0, left = 0;
    for (auto _ : state) {
        BoardGrid grid = drawBoard(first ? nullptr : &previous);
        LevelOutcome out = playLevel(grid);
        taps += out.taps;
        left += out.left;
        ++levels;
        // Long runs of leftovers would freeze the board; start afresh now and then.
        previous = grid;
        first = levels % 10 == 0;
    }
    state.counters["levels/s"] =
        benchmark::Counter(static_cast<double>(levels), benchmark::Counter::kIsRate);
    state.counters["taps/level"] = static_cast<double>(taps) / levels;
    state.counters["left/level"] = static_cast<double>(left) / levels;
}
BENCHMARK(BM_RandomLevels);

}  // namespace
