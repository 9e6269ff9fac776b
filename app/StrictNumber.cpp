/*
 * Parses whole strings as integers or decimals within the caller's range, writing the result only
 * on success.
 */
#include "StrictNumber.h"

#include <cstdlib>

namespace {
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
}  // namespace

bool StrictNumber::parseInt(const std::string& text, int64_t lo, int64_t hi, int64_t* out) {
    size_t at = 0;
    // With lo at 0 or above a minus is not skipped here, so the digit loop refuses it.
    bool negative = !text.empty() && text[0] == '-' && lo < 0;
    if (negative) at = 1;
    if (at == text.size()) return false;
    if (!negative && hi < 0) return false;
    // Accumulated as a magnitude that is refused before it passes the bound, so no number of
    // digits can wrap it.
    uint64_t bound = negative ? static_cast<uint64_t>(-(lo + 1)) + 1 : static_cast<uint64_t>(hi);
    uint64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        if (!isDigit(text[at])) return false;
        uint64_t digit = static_cast<uint64_t>(text[at] - '0');
        // The first test keeps bound - digit from wrapping below zero. With bound 9, the text 12
        // stops at its 2, since 1 > (9 - 2) / 10 = 0.
        if (digit > bound || magnitude > (bound - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
    }
    // Subtracting 1 before the cast and again after it lets a magnitude of 2^63 become the lowest
    // int64_t without overflow.
    int64_t value = negative ? (magnitude == 0 ? 0 : -static_cast<int64_t>(magnitude - 1) - 1)
                             : static_cast<int64_t>(magnitude);
    if (value < lo || value > hi) return false;
    *out = value;
    return true;
}

bool StrictNumber::parseDecimal(const std::string& text, double lo, double hi, double* out) {
    size_t at = !text.empty() && text[0] == '-' && lo < 0 ? 1 : 0;
    int digits = 0, points = 0;
    for (size_t k = at; k < text.size(); ++k) {
        if (isDigit(text[k]))
            ++digits;
        else if (text[k] == '.' && ++points == 1)
            continue;
        else
            return false;
    }
    // Refuses a lone point or minus; .5 and 5. both pass.
    if (digits == 0) return false;
    double value = std::strtod(text.c_str(), nullptr);
    if (!(value >= lo && value <= hi)) return false;
    *out = value;
    return true;
}
