// Cost of building one level's board from its record: the seed, the slot colours, the 100
// colour draws and the previous level's leftovers returning as ice, then the bought power
// stars placed when the level starts. Whole levels played on such boards are measured in
// board_rules.cpp.
#include <benchmark/benchmark.h>

#include "rules/BoardGenerator.h"

namespace {

// A previous board that ended with a dozen stars in its bottom-left corner.
Leftovers someLeftovers() {
    Leftovers leftovers;
    leftovers.fill(BoardGenerator::kNoLeftover);
    for (int k = 80; k < 86; ++k) leftovers[k] = k % 5;
    for (int k = 90; k < 96; ++k) leftovers[k] = (k + 2) % 5;
    return leftovers;
}

void generateBoards(benchmark::State& state, const ColourWeights& weights, bool withLeftovers) {
    GenerationInput input;
    input.weights = weights;
    if (withLeftovers) input.leftovers = someLeftovers();
    long second = 1700000000;
    for (auto _ : state) {
        BoardGenerator::seed(second++);
        benchmark::DoNotOptimize(BoardGenerator::generate(input));
    }
}

void BM_GenerateFiveColours(benchmark::State& state) {
    generateBoards(state, {20, 20, 20, 20, 20}, false);
}
BENCHMARK(BM_GenerateFiveColours);

// Three drawn slot colours and the ice of the previous level: the common case after level 1.
void BM_GenerateThreeColoursWithLeftovers(benchmark::State& state) {
    generateBoards(state, {32, 20, 20, 0, 0}, true);
}
BENCHMARK(BM_GenerateThreeColoursWithLeftovers);

void BM_StartPowerStars(benchmark::State& state) {
    GenerationInput input;
    input.weights = {20, 20, 20, 20, 20};
    input.leftovers = someLeftovers();
    BoardGenerator::seed(1);
    const BoardGrid grid = BoardGenerator::generate(input).grid;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            BoardGenerator::startPowerStars(grid, PowerStarChoice{true, true, true}));
    }
}
BENCHMARK(BM_StartPowerStars);

}  // namespace
