/*
 * Runs tables of inputs through the LevelRules functions and needs no scene or stored state. Many
 * rows sit in pairs on either side of an edge, so a comparison turned from strict to inclusive
 * fails a row. The checks in the loops do not stop them, so one run reports each bad row with its
 * inputs.
 */
#include "rules/LevelRules.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using Outcome = LevelRules::Outcome;

// A failed check prints a word instead of a raw enum value. The comparison is by text, so a new
// enumerator would fall to the default and pass for "game over".
const char* nameOf(Outcome o) {
    switch (o) {
        case Outcome::Pass:
            return "pass";
        case Outcome::Relive:
            return "relive";
        default:
            return "game over";
    }
}

}  // namespace

TEST(LevelRulesTarget, ALevelsTargetIsItsIndexsTargetABossLevelSharingTheOneBefore) {
    struct Case {
        int levelNumber, target;
    } cases[] = {{1, 1000}, {2, 2500},  {3, 4500},   {4, 6520},  {5, 6520},
                 {6, 8560}, {9, 14800}, {10, 14800}, {11, 16920}};
    for (const Case& c : cases) {
        EXPECT_EQ(LevelRules::levelTarget(c.levelNumber), c.target) << "level " << c.levelNumber;
        EXPECT_EQ(LevelRules::levelTarget(c.levelNumber),
                  LevelRules::target(LevelRules::targetIndex(c.levelNumber)));
    }
}

// The rows fix the precedence: a board with no star cleared ends the game even with the boss down,
// then a boss level looks only at the boss, and only after that does the score count. It must
// exceed the target, so 1001 of 1000 passes and 1000 does not.
TEST(LevelRulesDecide, PassReliveOrGameOverFromTheEndedBoard) {
    struct Case {
        const char* what;
        LevelRules::End end;
        Outcome outcome;
    };
    // {allGrey, boss, bossDefeated, score, target}
    const Case cases[] = {
        {"above the target", {false, false, false, 1001, 1000}, Outcome::Pass},
        {"at the target: the fireworks, but no pass",
         {false, false, false, 1000, 1000},
         Outcome::Relive},
        {"below the target", {false, false, false, 10, 1000}, Outcome::Relive},
        {"a fallen boss, whatever the score", {false, true, true, 0, 1000}, Outcome::Pass},
        {"a standing boss, whatever the score", {false, true, false, 99999, 1000}, Outcome::Relive},
        {"not a star cleared", {true, false, false, 99999, 1000}, Outcome::GameOver},
        {"not a star cleared on a boss level", {true, true, true, 0, 0}, Outcome::GameOver},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(nameOf(LevelRules::decide(c.end)), nameOf(c.outcome)) << c.what;
    }
}

TEST(LevelRulesBoss, FallsAtItsHitPointsAndItsBarShrinksToNothing) {
    EXPECT_FALSE(LevelRules::bossDefeated(LevelRules::kBossHitPoints - 1));
    EXPECT_TRUE(LevelRules::bossDefeated(LevelRules::kBossHitPoints));
    EXPECT_EQ(LevelRules::kBossHitPoints, 1200);
    EXPECT_FLOAT_EQ(LevelRules::bossHealthShare(0), 1.0f);
    // The argument is the damage dealt: 1 - 300 / 1200 = 0.75. Damage past the hit points holds
    // the share at 0 instead of taking it negative.
    EXPECT_FLOAT_EQ(LevelRules::bossHealthShare(300), 0.75f);
    EXPECT_FLOAT_EQ(LevelRules::bossHealthShare(5000), 0.0f);
    EXPECT_TRUE(LevelRules::isBossLevel(5));
    EXPECT_FALSE(LevelRules::isBossLevel(6));
    EXPECT_EQ(LevelRules::levelTarget(5), LevelRules::levelTarget(4)) << "a boss shares the index";
}

// The lower end is included and the best itself is not: 800 of 1000 is close, 1000 of 1000 is not,
// and neither is 0 of 0. A boss level is not close even at 900.
TEST(LevelRulesRelive, TheOfferIsCloseFromEightyPerCentOfTheBestUpToIt) {
    struct Case {
        int score, best;
        bool boss, close;
    } cases[] = {
        {800, 1000, false, true},   {799, 1000, false, false}, {999, 1000, false, true},
        {1000, 1000, false, false}, {900, 1000, true, false},  {0, 0, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelRules::reliveIsClose(c.score, c.best, c.boss), c.close)
            << c.score << " of " << c.best << (c.boss ? " on a boss level" : "");
    }
}

TEST(LevelRulesBeaten, TheShareFollowsItsCurveAndGoesNegativeBelowZero) {
    // The game's tip and the game-over screen show the same number; below 0 it is the tip's
    // curve, negative, and held at the smallest int where the curve leaves the int range.
    const std::pair<int, int> cases[] = {
        {0, 0},        {10000, 11}, {80000, 62},    {200000, 91},       {1000000, 99},
        {2000000, 99}, {-1, 0},     {-80000, -170}, {INT_MIN, INT_MIN},
    };
    for (auto [score, percent] : cases)
        EXPECT_EQ(LevelRules::beatenPercent(score), percent) << score;
}

// Nine stars left give 2000 - 20 * 81 = 380. For -1 the formula alone would give 1980, so a
// negative count has to be turned away before it.
TEST(LevelRulesBonus, TwoThousandLessTwentyPerStarSquaredBelowTenStars) {
    const std::pair<int, int> cases[] = {{0, 2000}, {1, 1980}, {9, 380}, {10, 0}, {-1, 0}};
    for (auto [left, bonus] : cases) EXPECT_EQ(LevelRules::bonus(left), bonus) << left;
}
