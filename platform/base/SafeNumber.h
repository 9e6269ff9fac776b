// Number conversions and sums that stay defined for any input: read values checked against
// the range of their target, counts and scores that stop at a bound instead of wrapping.
#pragma once

#include <cmath>
#include <climits>
#include <cstdint>

namespace zv {

class SafeNumber {
public:
    // True and `out` set (truncated toward zero) when `value` is finite and within [lo, hi];
    // false and `out` untouched otherwise. A cast of an out-of-range double is undefined.
    static bool toInt(double value, int lo, int hi, int* out) {
        if (!std::isfinite(value) || value < lo || value > hi) return false;
        *out = static_cast<int>(value);
        return true;
    }

    // `value` brought into [lo, hi].
    static int32_t clamp(int64_t value, int32_t lo, int32_t hi) {
        return value < lo ? lo : value > hi ? hi : static_cast<int32_t>(value);
    }

    // a + b, brought into [lo, hi]; the sum is taken in 64 bits, so it never wraps.
    static int32_t add(int32_t a, int64_t b, int32_t lo, int32_t hi) {
        if (b > INT32_MAX) b = INT32_MAX;
        if (b < INT32_MIN) b = INT32_MIN;
        return clamp(static_cast<int64_t>(a) + b, lo, hi);
    }
};

}  // namespace zv
