// A level's rules as functions over values: targets, boss levels and hit points, the end
// bonus, the decision when a board ends, the relive test and the beaten share.
#pragma once

// Stateless; nothing here reads the game state or the clock.
class LevelRules {
public:
    // --- Targets and boss levels -----------------------------------------------------------

    // Target score of a target index: 0 up to 0, 1000 for 1, 2500 for 2, and from 3 on each
    // index adds 2000 + 20·(t − 3) to the one before. Targets beyond the 32-bit range (index
    // above 14,000 or so) stay at the largest 32-bit value instead of wrapping negative.
    static int target(int index);
    // The target index of level number n (1-based): n − ⌊n/5⌋, so a boss level shares the
    // index of the level before it.
    static int targetIndex(int levelNumber);
    // The target of level number n (1-based): target(targetIndex(n)).
    static int levelTarget(int levelNumber) { return target(targetIndex(levelNumber)); }
    // Every fifth level number (1-based) is a boss level.
    static bool isBossLevel(int levelNumber) { return levelNumber % 5 == 0; }

    // The boss falls once the values sent to it reach this.
    static constexpr int kBossHitPoints = 1200;
    static bool bossDefeated(int damage) { return damage >= kBossHitPoints; }
    // The share of the boss's hit points left after `damage`, from 1 down to 0.
    static float bossHealthShare(int damage);

    // --- A board's end -----------------------------------------------------------------------

    // End-of-level bonus for the stars left: 2000 − 20·left² for 0 to 9 stars, else 0.
    static int bonus(int left);

    enum class Outcome {
        Pass,     // the next level
        Relive,   // the continue offer
        GameOver  // not a single star was cleared: the game ends
    };
    struct End {
        // Every one of the 100 cells holds a frozen star.
        bool allGrey = false;
        bool boss = false;
        // Boss levels: the boss has fallen.
        bool bossDefeated = false;
        int score = 0;
        // The level's target (levelTarget of the level number).
        int target = 0;
    };
    // A board without a single clear ends the game; otherwise a boss level passes on a fallen
    // boss, any other on a score above its target (equal to it does not pass, although it
    // starts the fireworks); anything else is offered a continue.
    static Outcome decide(const End& end);

    // The continue offer is close (its own sound) when the score reached 80 % of the best but
    // not the best, on a level that is not a boss level.
    static bool reliveIsClose(int score, int best, bool boss);

    // The share of players a score beats, in per cent: 100·(1 − 2.7^(−score / 80000)),
    // truncated. A negative score gives a negative share (−170 at −80,000), held at the
    // smallest int where the curve leaves the int range.
    static int beatenPercent(int score);
};
