// The game's wall clock and local time.
#pragma once

#include <cstdint>
#include <ctime>

namespace zv {

// Real time by default. A headless run fixes the clock at a start second; from then on it
// advances only with the frames the director runs and with explicit advance() calls, so a
// scripted run reads the same times on every machine.
class Clock {
public:
    // Seconds since the epoch.
    static int64_t now();
    // Seconds and microseconds since the epoch, for seeding.
    static void nowPrecise(int64_t* seconds, int32_t* micros);
    // Local time of a moment, following TZ.
    static std::tm localTime(int64_t epochSeconds);

    // Fixes the clock at the given second (fixed mode).
    static void startAt(int64_t epochSeconds);
    // Returns to the real clock.
    static void useRealTime();
    static bool isFixed();
    // Moves a fixed clock forward; ignored on the real clock.
    static void advance(double seconds);
    // Moves a fixed clock forward by whole frames of 1/60 s, kept exactly (60 frames make one
    // second with no rounding drift).
    static void advanceFrames(int64_t frames);
};

}  // namespace zv
