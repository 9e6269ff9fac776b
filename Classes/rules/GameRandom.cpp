#include "rules/GameRandom.h"

#include <cstdint>
#include <cstdlib>

#include "platform/base/Clock.h"
#include "platform/base/Log.h"

namespace {
// Set by any seeding through GameRandom, so that between()'s own first-use seeding never
// replaces a seed chosen on purpose.
bool seeded = false;
}  // namespace

void GameRandom::seedFromClock() {
    int64_t seconds;
    int32_t micros;
    zv::Clock::nowPrecise(&seconds, &micros);
    const uint64_t wide = static_cast<uint64_t>(seconds) * 1000000u + static_cast<uint64_t>(micros);
    seed(static_cast<long>(static_cast<uint32_t>(wide)));
}

void GameRandom::seed(long value) {
    srand48(value);
    seeded = true;
}

int GameRandom::between(int a, int b) {
    if (!seeded) seedFromClock();
    if (b < a) {
        zv::log("get random fail");
        return 0;
    }
    if (a == b) return a;
    const int64_t span = static_cast<int64_t>(b) - a + 1;
    return static_cast<int>(a + lrand48() % span);
}

bool GameRandom::coin() {
    return lrand48() % 2 == 0;
}

bool GameRandom::chance(float p) {
    const double scaled = static_cast<double>(p) * 10;
    const long r = lrand48() % 10;
    // Out-of-range chances are settled before the integer cast, which they would overflow.
    if (!(scaled > -1.0)) return false;
    if (scaled >= 10.0) return true;
    return r <= static_cast<int>(scaled);
}

bool GameRandom::percent(int percent) {
    if (percent < 0 || percent > 100) {
        zv::log("get rate fail");
        return false;
    }
    if (percent == 0) return false;
    if (percent == 100) return true;
    return between(1, 100) < percent;
}
