// The game's one random stream (lrand48): every draw of the board, the bots and the screens.
#pragma once

// Process-wide; main thread only. Everything that must come out the same for the same seed
// (a board drawn within one second, a bot's game) draws here, in a fixed order.
class GameRandom {
public:
    // Seeds from the clock: seconds · 1,000,000 + microseconds, truncated to 32 bits.
    static void seedFromClock();
    // Seeds with a fixed value, for a board that must come out the same for the same second
    // and for reproducible bots and tests.
    static void seed(long value);
    // Uniform from a to b, both included; a when they are equal, without a draw. b < a logs
    // "get random fail" and answers 0. The first call seeds from the clock unless the stream
    // was seeded through this class before.
    static int between(int a, int b);
    // True when a fresh draw is even.
    static bool coin();
    // True when a draw mod 10 is at most the integer part of p·10 (p widened to double), so
    // 0.6 is true seven times in ten, 0 once in ten, 1 always, and 0.9f (just below 0.9)
    // nine times in ten.
    static bool chance(float p);
    // A chance test in whole per cent: 0 never, 100 always, otherwise between(1, 100) <
    // percent (so 65 is true 64 times in 100). Outside 0 to 100 logs "get rate fail" and
    // answers false.
    static bool percent(int percent);
};
