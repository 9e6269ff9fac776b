// The game's shared rules, random draws and clock readings.
#pragma once

#include <cstdint>

namespace zv {
class Node;
}

// The rules and the random stream themselves live in rules/ (LevelRules, GameRandom); these are
// the screens' names for them. Stateless apart from the screen class kept from its first use.
// Main thread only.
class GameUtil {
public:
    // --- Levels, targets and bonus ---------------------------------------------------------

    // Target score of a target index: 0 up to 0, 1000 for 1, 2500 for 2, and from 3 on each
    // index adds 2000 + 20·(t − 3) to the one before. Targets beyond the 32-bit range (index
    // above 14,000 or so) stay at the largest 32-bit value instead of wrapping negative.
    static int getTarget(int index);
    // The target index of level number n (1-based): n − ⌊n/5⌋, so a boss level shares the
    // index of the level before it. The level's target is LevelRules::levelTarget(n).
    static int getTargetIndex(int levelNumber);
    // Whether level number n (1-based, the game state's nextLevel) is a boss level: every
    // fifth one.
    static bool bossCome(int levelNumber);
    // Whether the level being played (GAMEDATA's) is a boss level.
    static bool bossCome();
    // End-of-level bonus for the stars left: 2000 − 20·left² for 0 to 9 stars, else 0.
    static int getJiangli(int left);

    // --- Random draws (one process-wide lrand48 stream) ---------------------------------------

    // Seeds from the clock: seconds · 1,000,000 + microseconds, truncated to 32 bits.
    static void initRandSeed();
    // Seeds with a fixed value, for a board that must come out the same for the same second
    // and for reproducible bots and tests.
    static void setRandSeed(long seed);
    // Uniform from a to b, both included; a when they are equal, without a draw. b < a logs
    // "get random fail" and answers 0. The first call seeds from the clock unless the
    // generator was seeded through this class before.
    static int getRandomNum(int a, int b);
    // True when a fresh draw is even.
    static bool getRandomBoolean();
    // True when a draw mod 10 is at most the integer part of p·10 (p widened to double), so
    // 0.6 is true seven times in ten, 0 once in ten, 1 always, and 0.9f (just below 0.9)
    // nine times in ten.
    static bool getRandomBoolean(float p);
    // A chance test in whole per cent: 0 never, 100 always, otherwise getRandomNum(1, 100) <
    // percent (so 65 is true 64 times in 100). Outside 0 to 100 logs "get rate fail" and
    // answers false.
    static bool getRateInt(int percent);

    // --- Clock (zv::Clock, so a headless run can fix it) -----------------------------------------

    // Whole seconds since the epoch.
    static int64_t getNowTime();
    // The epoch second of the last local midnight: now − (h·3600 + m·60 + s) of local time.
    static int64_t getTodayStamp();

    // --- Screen class ---------------------------------------------------------------------------

    // From the design area's height over width, taken on the first call and kept: a phone
    // above 1.5, a tablet below 1.49; from 1.49 to 1.5 neither. (A screen wider than 3:4 shows
    // the tablet's 768 × 1024 design centred, so it is a tablet.)
    static bool isPhone();
    static bool isPad();
    // Forgets the kept ratio so the next call measures again (tests that change the screen).
    static void resetScreenClass();

    // How far the board's centre sits above the design area's: 50 on a phone, 30 otherwise, and
    // less on a screen too short (a 3:4 tablet) to keep the link tip's row free between the
    // board and the score panel above it.
    static float boardLift();

    // A backdrop laid out over the design area (its parent at the design origin) grown to
    // reach both sides of a screen wider than the design: a picture keeps its shape and grows
    // from its anchor, a flat dim is only stretched sideways. Nothing changes on a portrait
    // screen.
    static void carryToScreenSides(zv::Node* backdrop, bool keepShape);
    // How far a full-screen panel moves sideways to wait wholly off screen: the design width
    // on a portrait screen, the whole visible width on a wider one.
    static float offScreenDistance();

    // --- Motion helpers (each runs one timed sequence on the node; nothing without a node) ------
    // While motion is reduced (ReducedMotion) the shakes leave the node as it is and the pulse
    // only sets its end scale.

    // A scale pulse: to a, to b, then to 1.0 on a phone and 0.7 otherwise, 0.1 s each.
    static void shake(zv::Node* node, float a, float b);
    // How much larger a node stands instead of jumping while motion is reduced.
    static constexpr float kStillJumpScale = 1.15f;
    // A short vertical shake of 0.1 s that ends where it began.
    static void shake(zv::Node* node);
    // A longer, stronger vertical shake of 0.6 s that ends where it began.
    // The shake's action carries `tag` (none by default, as an action's), so that its owner
    // can stop it.
    static void shake2(zv::Node* node, int tag = -1);
    // A squash-and-stretch jump of 0.7 s; with repeat, forever, `delay` seconds apart. While
    // motion is reduced the node stands kStillJumpScale larger instead.
    static void jump(zv::Node* node, float height, bool repeat, float delay);
    // The same jump around the base scale `scale`, with a wobble on landing (0.9 s); with
    // repeat, forever, `delay` seconds apart, the jump's steps tagged `tag` when it is not 0.
    // With reduced motion the node only stands enlarged, at kStillJumpScale times `scale`.
    static void jellyJump(zv::Node* node, float height, bool repeat, float delay, int tag,
                          float scale);
};
