#include "platform/base/Clock.h"

#include <sys/time.h>

#include <cmath>

namespace zv {
namespace {
struct FixedClock {
    bool fixed = false;
    int64_t startSeconds = 0;
    // Frames are counted apart from other advances so that 60 frames of 1/60 s make one
    // second exactly, whatever rounding the frame length would carry in microseconds.
    int64_t frames = 0;
    int64_t extraMicros = 0;
    int64_t elapsedMicros() const { return frames * 1000000 / 60 + extraMicros; }
};
FixedClock& state() {
    static FixedClock s;
    return s;
}
}  // namespace

int64_t Clock::now() {
    int64_t s;
    int32_t us;
    nowPrecise(&s, &us);
    return s;
}

void Clock::nowPrecise(int64_t* seconds, int32_t* micros) {
    const FixedClock& f = state();
    if (f.fixed) {
        int64_t elapsed = f.elapsedMicros();
        *seconds = f.startSeconds + elapsed / 1000000;
        *micros = static_cast<int32_t>(elapsed % 1000000);
        return;
    }
    timeval tv{};
    gettimeofday(&tv, nullptr);
    *seconds = tv.tv_sec;
    *micros = static_cast<int32_t>(tv.tv_usec);
}

std::tm Clock::localTime(int64_t epochSeconds) {
    time_t t = static_cast<time_t>(epochSeconds);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

void Clock::startAt(int64_t epochSeconds) {
    state().fixed = true;
    state().startSeconds = epochSeconds;
    state().frames = 0;
    state().extraMicros = 0;
}

void Clock::useRealTime() {
    state() = FixedClock{};
}

bool Clock::isFixed() {
    return state().fixed;
}

// A fixed clock stops at this many seconds after its start (some 300 years, far past any
// stored time) so that its frame count times a million microseconds stays within 64 bits.
constexpr int64_t kMaxElapsedSeconds = 10000000000;

void Clock::advance(double seconds) {
    if (!state().fixed || !(seconds > 0)) return;
    FixedClock& f = state();
    double room = static_cast<double>(kMaxElapsedSeconds * 1000000 - f.elapsedMicros());
    double micros = seconds * 1e6;
    f.extraMicros += static_cast<int64_t>(micros < room ? std::llround(micros) : room);
}

void Clock::advanceFrames(int64_t frames) {
    if (!state().fixed || frames <= 0) return;
    FixedClock& f = state();
    int64_t room = (kMaxElapsedSeconds * 1000000 - f.elapsedMicros()) * 60 / 1000000;
    f.frames += frames < room ? frames : room;
}

}  // namespace zv
