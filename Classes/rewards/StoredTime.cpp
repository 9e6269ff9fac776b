/*
 * Converts second counts to and from decimal text; parse reads back what format writes, except
 * that a leading minus sign makes the result 0.
 */
#include "rewards/StoredTime.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <limits>

#include "platform/base/Log.h"

int64_t StoredTime::parse(const std::string& text, const char* what) {
    constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        const int digit = c - '0';
        // Tested before multiplying, since signed overflow is undefined: 922337203685477580 may be
        // followed by 7 but not by 8.
        if (value > (kLargest - digit) / 10) {
            zv::logf("%s: the stored time \"%.40s\" is out of range; read as never", what,
                     text.c_str());
            return 0;
        }
        value = value * 10 + digit;
    }
    return value;
}

std::string StoredTime::format(int64_t seconds) {
    char text[24];
    std::snprintf(text, sizeof text, "%" PRId64, seconds);
    return text;
}
