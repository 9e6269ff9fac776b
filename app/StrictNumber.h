// The runner's numbers from the command line and scripts: plain decimal text within a stated
// range, or nothing. No exponents, signs where none belong, hexadecimal or wrapped values.
#pragma once

#include <cstdint>
#include <string>

class StrictNumber {
public:
    // Decimal digits only (a leading '-' only when `lo` is negative), with the value in
    // [lo, hi]. False, with `out` untouched, for anything else.
    static bool parseInt(const std::string& text, int64_t lo, int64_t hi, int64_t* out);
    // Digits with at most one '.', a leading '-' only when `lo` is negative, at least one digit,
    // and the value in [lo, hi].
    static bool parseDecimal(const std::string& text, double lo, double hi, double* out);
};
