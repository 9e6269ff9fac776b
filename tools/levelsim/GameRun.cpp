#include "GameRun.h"

#include <algorithm>

#include "rules/BoardRules.h"
#include "rules/GameRandom.h"
#include "rules/LevelRules.h"

namespace {

// A missile made by a group of 5 to 7 flies along its row 64 times in 100, from the game's
// stream, exactly as the board draws it.
const std::function<bool()> kGameDraw = [] {
    return GameRandom::percent(BoardRules::kRowMissilePercent);
};

}  // namespace

GameRun::GameRun(const std::vector<ColourWeights>& levels, LevelBot& bot, uint64_t seed)
    : levels_(levels), bot_(bot), seed_(seed), dice_(seed ^ 0x5EED5EEDull) {}

long GameRun::boardSeed(uint64_t seed, int levelIndex) {
    uint64_t z = seed * 1000003ull + static_cast<uint64_t>(levelIndex) * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 31)) * 0xBF58476D1CE4E5B9ull;
    return static_cast<long>((z ^ (z >> 29)) & 0x7FFFFFFF);
}

std::vector<LevelResult> GameRun::play(int maxLevels) {
    std::vector<LevelResult> results;
    int score = 0;
    std::optional<Leftovers> leftovers;
    for (int index = 0; index < maxLevels; ++index) {
        results.push_back(playLevel(index, &score, &leftovers));
        if (!results.back().passed) break;
    }
    return results;
}

LevelResult GameRun::playLevel(int levelIndex, int* score, std::optional<Leftovers>* leftovers) {
    LevelResult r;
    r.level = levelIndex + 1;
    r.boss = LevelRules::isBossLevel(r.level);
    const int target = LevelRules::levelTarget(r.level);
    const size_t record = std::min<size_t>(std::min(levelIndex, 99), levels_.size() - 1);

    GenerationInput input;
    input.weights = levels_[record];
    input.leftovers = *leftovers;
    BoardGenerator::seed(boardSeed(seed_, levelIndex));
    BoardGrid grid = BoardGenerator::generate(input).grid;
    for (int k = 0; k < BoardGrid::kCells; ++k) r.iceAtStart += grid.isIce(GridCell::fromIndex(k));

    while (!BoardRules::isEnded(grid)) {
        const MoveGain gain = BoardMoves::play(grid, bot_.choose(grid, dice_), kGameDraw);
        // Boss levels score nothing through the board.
        if (!r.boss) r.points += gain.points;
        r.damage += gain.damage;
    }
    r.left = BoardRules::leftStarNum(grid);
    // The bonus is added on every level, boss levels too, before the level is decided.
    r.bonus = LevelRules::bonus(r.left);
    *score += r.points + r.bonus;
    r.scoreAfter = *score;
    LevelRules::End end;
    // A board on which not a single star was cleared still holds all 100.
    end.allGrey = r.left == BoardGrid::kCells;
    end.boss = r.boss;
    end.bossDefeated = LevelRules::bossDefeated(r.damage);
    end.score = *score;
    end.target = target;
    r.passed = LevelRules::decide(end) == LevelRules::Outcome::Pass;
    *leftovers = BoardGenerator::leftoversOf(grid);
    return r;
}
